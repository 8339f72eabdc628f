/*
 * Turns every kind of copy into one build from JSON: a template hands over its stored node, while
 * a live object is first described as a node by SceneLoader. All four overloads then meet in
 * InstantiateNode, which builds under the current world and applies the name and placement.
 */
#include "engine/core/Instantiate.h"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneLoadError.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"

namespace engine {

using nlohmann::json;

namespace {

// A null position or rotation leaves that part as the node describes it. Only SceneLoadError
// becomes a null result; other exceptions reach the caller.
GameObject* InstantiateNode(const json& node, const std::string& file, const std::string& name,
                            const Vector3* position, const Quaternion* rotation,
                            Transform* parent) {
  try {
    return SceneLoader::BuildObject(World::current(), node, file, parent, [&](GameObject& copy) {
      // The suffix is added to whatever name the original has now, so copying "Coin(Clone)" gives
      // "Coin(Clone)(Clone)".
      copy.SetName(name + "(Clone)");
      if (position) copy.transform().SetPosition(*position);
      if (rotation) copy.transform().SetRotation(*rotation);
    });
  } catch (const SceneLoadError& e) {
    Log::Error(std::string("Instantiate failed: ") + e.what());
    return nullptr;
  }
}

}  // namespace

GameObject* Instantiate(const Template& original, Transform* parent) {
  return InstantiateNode(*original.root, original.file,
                         original.root->value("name", std::string("GameObject")), nullptr, nullptr,
                         parent);
}

GameObject* Instantiate(const Template& original, Vector3 position, Quaternion rotation,
                        Transform* parent) {
  // The pointers refer to this function's own parameters, which outlive the call.
  return InstantiateNode(*original.root, original.file,
                         original.root->value("name", std::string("GameObject")), &position,
                         &rotation, parent);
}

GameObject* Instantiate(const GameObject& original, Transform* parent) {
  // A live object has no file to pass, so its path labels the build instead.
  return InstantiateNode(SceneLoader::Describe(original), "copy of " + original.path(),
                         original.name(), nullptr, nullptr, parent);
}

GameObject* Instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                        Transform* parent) {
  return InstantiateNode(SceneLoader::Describe(original), "copy of " + original.path(),
                         original.name(), &position, &rotation, parent);
}

}  // namespace engine
