#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace engine {

class GameObject;
class Transform;
class World;

struct SceneFile {
  std::string file;  // path for messages, "assets/scenes/NAME.json"
  std::shared_ptr<const nlohmann::json> doc;
};

// Builds scene objects from scene data. An object node:
//   { "name": "Car", "tag": "Player", "layer": 8, "active": true, "persistent": false,
//     "position": [x, y, z], "rotation": [x, y, z] (Euler degrees) or [x, y, z, w],
//     "scale": [x, y, z], "components": [ { "type": "Rigidbody", "mass": 2000 }, ... ],
//     "children": [ ... ] }
// or a template instance { "template": "templates/Taxi", "name": ..., "position": ...,
//   "fields": { "ComponentType": { "field": value } } }, which overrides the template's root.
// A build is all or nothing: on any error nothing of it stays in the world.
class SceneLoader {
 public:
  // Reads and parses assets/scenes/NAME.json; throws SceneLoadError.
  static SceneFile Read(const std::string& sceneName);
  // Builds the scene's root objects; their Awake and OnEnable wait for
  // World::EndBatch(roots), so the caller can first remove the previous scene.
  static std::vector<GameObject*> BuildPending(World& world, const SceneFile& scene);
  // Builds one object node (a template's root or a copy of an object) below `parent`.
  // `beforeAwake` may rename or place the copy before its callbacks run.
  static GameObject* BuildObject(World& world, const nlohmann::json& node, const std::string& file,
                                 Transform* parent,
                                 const std::function<void(GameObject&)>& beforeAwake = {});
  // The node that rebuilds `object` and its children (fields as they are now).
  static nlohmann::json Describe(const GameObject& object);
};

}  // namespace engine
