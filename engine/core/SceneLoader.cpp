#include "engine/core/SceneLoader.h"

#include <set>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldReader.h"
#include "engine/core/FieldWriter.h"
#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneLoadError.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"

namespace engine {

using nlohmann::json;

namespace {

struct BuildContext {
  World& world;
  std::string file;
  std::vector<std::function<void()>> deferred;
};

const std::set<std::string> kObjectKeys = {"name",       "tag",      "layer",    "active",
                                           "persistent", "position", "rotation", "scale",
                                           "components", "children", "template", "fields"};

std::string ChildPath(const std::string& parentPath, const std::string& name) {
  return parentPath.empty() ? name : parentPath + "/" + name;
}

// A template instance: the template's root node with the instance's keys laid over it.
json ExpandTemplate(BuildContext& ctx, const json& node, const std::string& objectPath) {
  if (!node["template"].is_string()) {
    throw SceneLoadError(ctx.file, objectPath, "\"template\" must be a path");
  }
  std::string path = node["template"].get<std::string>();
  std::shared_ptr<Template> tmpl = Resources::Load<Template>(path);
  if (!tmpl) throw SceneLoadError(ctx.file, objectPath, "unknown template '" + path + "'");
  json merged = *tmpl->root;
  for (auto it = node.begin(); it != node.end(); ++it) {
    if (it.key() == "template") continue;
    if (it.key() == "children") {
      for (const json& child : it.value()) merged["children"].push_back(child);
    } else if (it.key() == "fields") {
      for (auto f = it.value().begin(); f != it.value().end(); ++f) {
        bool found = false;
        for (json& component : merged["components"]) {
          if (component.value("type", "") == f.key()) {
            component.merge_patch(f.value());
            found = true;
            break;
          }
        }
        if (!found) {
          throw SceneLoadError(ctx.file, objectPath,
                               "template '" + path + "' has no component '" + f.key() + "'");
        }
      }
    } else {
      merged[it.key()] = it.value();
    }
  }
  return merged;
}

template <class T>
T ReadValue(BuildContext& ctx, const json& node, const char* key, const std::string& objectPath,
            T fallback) {
  if (!node.contains(key)) return fallback;
  try {
    return node[key].get<T>();
  } catch (const json::exception&) {
    throw SceneLoadError(ctx.file, objectPath, std::string("bad value for \"") + key + "\"");
  }
}

Vector3 ReadVector(BuildContext& ctx, const json& node, const char* key,
                   const std::string& objectPath, Vector3 fallback) {
  if (!node.contains(key)) return fallback;
  const json& v = node[key];
  if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() ||
      !v[2].is_number()) {
    throw SceneLoadError(ctx.file, objectPath, std::string("\"") + key + "\" must be [x, y, z]");
  }
  return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}

Quaternion ReadRotation(BuildContext& ctx, const json& node, const std::string& objectPath) {
  if (!node.contains("rotation")) return Quaternion::identity();
  const json& v = node["rotation"];
  bool numbers = v.is_array() && (v.size() == 3 || v.size() == 4);
  for (size_t i = 0; numbers && i < v.size(); ++i) numbers = v[i].is_number();
  if (!numbers) {
    throw SceneLoadError(ctx.file, objectPath,
                         "\"rotation\" must be Euler degrees [x, y, z] or [x, y, z, w]");
  }
  if (v.size() == 3)
    return Quaternion::Euler(v[0].get<float>(), v[1].get<float>(), v[2].get<float>());
  return Quaternion{v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v[3].get<float>()};
}

GameObject* BuildNode(BuildContext& ctx, const json& input, Transform* parent,
                      const std::string& parentPath, std::vector<GameObject*>* created) {
  if (!input.is_object()) throw SceneLoadError(ctx.file, parentPath, "an object must be {...}");
  std::string name = input.value("name", std::string("GameObject"));
  std::string objectPath = ChildPath(parentPath, name);
  json node = input.contains("template") ? ExpandTemplate(ctx, input, objectPath) : input;
  name = ReadValue<std::string>(ctx, node, "name", objectPath, "GameObject");
  objectPath = ChildPath(parentPath, name);
  for (auto it = node.begin(); it != node.end(); ++it) {
    if (!kObjectKeys.count(it.key())) {
      throw SceneLoadError(ctx.file, objectPath, "unknown key '" + it.key() + "'");
    }
  }

  GameObject* object = ctx.world.CreateObject(name, parent);
  if (created) created->push_back(object);
  object->SetTag(ReadValue<std::string>(ctx, node, "tag", objectPath, "Untagged"));
  object->SetLayer(ReadValue<int>(ctx, node, "layer", objectPath, 0));
  object->SetActive(ReadValue<bool>(ctx, node, "active", objectPath, true));
  if (ReadValue<bool>(ctx, node, "persistent", objectPath, false)) {
    ctx.world.DontDestroyOnLoad(*object);
  }
  Transform& t = object->transform();
  t.SetLocalPosition(ReadVector(ctx, node, "position", objectPath, Vector3::zero()));
  t.SetLocalRotation(ReadRotation(ctx, node, objectPath));
  t.SetLocalScale(ReadVector(ctx, node, "scale", objectPath, Vector3::one()));

  if (node.contains("components")) {
    if (!node["components"].is_array()) {
      throw SceneLoadError(ctx.file, objectPath, "\"components\" must be a list");
    }
    for (const json& description : node["components"]) {
      if (!description.is_object() || !description.contains("type") ||
          !description["type"].is_string()) {
        throw SceneLoadError(ctx.file, objectPath, "a component needs a \"type\"");
      }
      std::string type = description["type"].get<std::string>();
      std::unique_ptr<Component> made = ComponentRegistry::Create(type);
      if (!made)
        throw SceneLoadError(ctx.file, objectPath, "unknown component type '" + type + "'");
      Component* component = object->AddComponent(std::move(made));
      if (description.contains("enabled")) {
        component->SetEnabled(ReadValue<bool>(ctx, description, "enabled", objectPath, true));
      }
      FieldReader reader(description, *object, ctx.file, type, ctx.deferred);
      component->Reflect(reader);
      reader.CheckAllUsed({"type", "enabled"});
    }
  }
  if (node.contains("children")) {
    if (!node["children"].is_array()) {
      throw SceneLoadError(ctx.file, objectPath, "\"children\" must be a list");
    }
    for (const json& child : node["children"]) {
      BuildNode(ctx, child, &object->transform(), objectPath, nullptr);
    }
  }
  return object;
}

// Builds nodes as one batch: fields and references first, then Awake and OnEnable.
std::vector<GameObject*> BuildBatch(World& world, const std::string& file,
                                    const std::vector<const json*>& nodes, Transform* parent,
                                    const std::function<void(GameObject&)>& beforeAwake,
                                    bool finish) {
  BuildContext ctx{world, file, {}};
  std::vector<GameObject*> created;
  world.BeginBatch();
  try {
    std::string parentPath = parent ? parent->gameObject().path() : "";
    for (const json* node : nodes) BuildNode(ctx, *node, parent, parentPath, &created);
    for (auto& resolve : ctx.deferred) resolve();
  } catch (...) {
    world.DiscardBatch(created);
    throw;
  }
  if (beforeAwake) {
    for (GameObject* object : created) beforeAwake(*object);
  }
  if (finish) world.EndBatch(created);
  return created;
}

json DescribeNode(const GameObject& object, const GameObject& subtreeRoot) {
  const Transform& t = object.transform();
  json node = {{"name", object.name()},
               {"tag", object.tag()},
               {"layer", object.layer()},
               {"active", object.activeSelf()},
               {"position", ToJson(t.localPosition())},
               {"rotation", ToJson(t.localRotation())},
               {"scale", ToJson(t.localScale())}};
  json components = json::array();
  for (const auto& c : object.components()) {
    if (c->destroyed()) continue;
    FieldWriter writer(&object, &subtreeRoot);
    c->Reflect(writer);
    json description = writer.result();
    description["type"] = std::string(c->typeName());
    if (!c->enabled()) description["enabled"] = false;
    components.push_back(description);
  }
  node["components"] = components;
  json children = json::array();
  for (const Transform* child : t.children()) {
    if (!child->gameObject().destroyed()) {
      children.push_back(DescribeNode(child->gameObject(), subtreeRoot));
    }
  }
  node["children"] = children;
  return node;
}

}  // namespace

SceneFile SceneLoader::Read(const std::string& sceneName) {
  std::string relative = "scenes/" + sceneName + ".json";
  std::string file = "assets/" + relative;
  std::optional<std::string> text = Resources::ReadText(relative);
  if (!text) throw SceneLoadError(file, "", "no such scene '" + sceneName + "'");
  json doc = ParseJsonFile(*text, file);
  if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
    throw SceneLoadError(file, "", "a scene file is {\"objects\": [...]}");
  }
  return SceneFile{file, std::make_shared<const json>(std::move(doc))};
}

std::vector<GameObject*> SceneLoader::BuildPending(World& world, const SceneFile& scene) {
  std::vector<const json*> nodes;
  for (const json& node : (*scene.doc)["objects"]) nodes.push_back(&node);
  return BuildBatch(world, scene.file, nodes, nullptr, {}, false);
}

GameObject* SceneLoader::BuildObject(World& world, const json& node, const std::string& file,
                                     Transform* parent,
                                     const std::function<void(GameObject&)>& beforeAwake) {
  return BuildBatch(world, file, {&node}, parent, beforeAwake, true).front();
}

json SceneLoader::Describe(const GameObject& object) {
  return DescribeNode(object, object);
}

}  // namespace engine
