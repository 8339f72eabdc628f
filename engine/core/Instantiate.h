#pragma once

#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"

namespace engine {

class GameObject;
class Transform;
struct Template;

// Copies a template, or an existing object with its children, into the scene. The copy is
// named after the original with "(Clone)" appended; Awake and OnEnable run before it returns.
// Null (with a log line) when the template cannot be built.
GameObject* Instantiate(const Template& original, Transform* parent = nullptr);
GameObject* Instantiate(const Template& original, Vector3 position, Quaternion rotation,
                        Transform* parent = nullptr);
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
GameObject* Instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                        Transform* parent = nullptr);

}  // namespace engine
