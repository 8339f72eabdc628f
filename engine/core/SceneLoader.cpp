/*
 * Turns scene JSON into live objects in a World, and live objects back into JSON. BuildPending and
 * BuildObject both go through BuildBatch, which opens a batch in the world, has BuildNode create
 * each root with its components and children, and then runs the steps queued in the shared
 * BuildContext. A node that names a template is first merged with it by ExpandTemplate, while
 * NodeSource remembers which file each part came from, so that an error blames the right one. An
 * exception while nodes are built or queued steps run discards the batch's roots. DescribeNode
 * goes the other way and writes nodes that BuildObject can read.
 */
#include "engine/core/SceneLoader.h"

#include <cmath>
#include <limits>
#include <map>
#include <optional>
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
  // Filled through FieldReader at any depth and run by BuildBatch after the last node is built, so
  // a step may look up an object that stands later in the file.
  std::vector<std::function<void()>> deferred;
};

// Deepest nesting of objects, counted through template instances. The game's scenes nest about
// five levels; the bound also ends a template that contains itself.
constexpr int kMaxObjectDepth = 200;

// BuildNode rejects a node with a key outside this set, so a misspelt key is an error instead of a
// silent default. A new object key has to be added here as well as read there.
const std::set<std::string> kObjectKeys = {"name",       "tag",      "layer",    "active",
                                           "persistent", "position", "rotation", "scale",
                                           "components", "children", "template", "fields"};

// Paths join names with slashes: "Wheel" under "Car" gives "Car/Wheel", and a root, whose parent
// path is empty, is just "Car".
std::string ChildPath(const std::string& parentPath, const std::string& name) {
  return parentPath.empty() ? name : parentPath + "/" + name;
}

// Where each part of an object node was written: a template instance takes its components and
// children from the template's file, the keys it sets itself from the file that holds it.
struct NodeSource {
  std::string file;
  std::string templateFile;       // empty for a plain node
  std::set<std::string> ownKeys;  // keys the instance sets over the template's root
  std::map<std::size_t, std::set<std::string>> patchedFields;  // component index -> fields
  std::size_t templateChildren = 0;

  // Returns a reference into this NodeSource, so the result must not outlive it. Key "fields"
  // never enters ownKeys; patched fields are tracked by component in patchedFields instead.
  const std::string& FileOfKey(const std::string& key) const {
    return templateFile.empty() || ownKeys.count(key) ? file : templateFile;
  }
  // The instance's children are appended after the template's, so the index alone tells them
  // apart. With 2 template children and 1 added, indexes 0 and 1 belong to the template's file and
  // index 2 to the instance's.
  const std::string& FileOfChild(std::size_t index) const {
    return templateFile.empty() || index >= templateChildren ? file : templateFile;
  }
};

// A template instance: the template's root node with the instance's keys laid over it.
json ExpandTemplate(const json& node, const std::string& objectPath, NodeSource& source) {
  if (!node["template"].is_string()) {
    throw SceneLoadError(source.file, objectPath, "\"template\" must be a path");
  }
  std::string path = node["template"].get<std::string>();
  std::shared_ptr<Template> tmpl = Resources::Load<Template>(path);
  if (!tmpl) throw SceneLoadError(source.file, objectPath, "unknown template '" + path + "'");
  source.templateFile = tmpl->file;
  // A deep copy, because the template's root is const and shared; the instance's changes must not
  // reach other instances.
  json merged = *tmpl->root;
  if (merged.contains("children")) {
    if (!merged["children"].is_array()) {
      throw SceneLoadError(tmpl->file, objectPath, "\"children\" must be a list");
    }
    // Must be counted before the loop below appends the instance's own children, or FileOfChild
    // would blame the template for them.
    source.templateChildren = merged["children"].size();
  }
  if (merged.contains("components") && !merged["components"].is_array()) {
    throw SceneLoadError(tmpl->file, objectPath, "\"components\" must be a list");
  }
  // Three rules of merging: children are added to the template's, "fields" patches single
  // component fields, and any other key replaces the template's value whole, including
  // "components". The JSON object iterates in sorted key order, so a replaced "components" list is
  // in place before "fields" patches it.
  for (auto it = node.begin(); it != node.end(); ++it) {
    if (it.key() == "template") continue;
    if (it.key() == "children") {
      if (!it.value().is_array()) {
        throw SceneLoadError(source.file, objectPath, "\"children\" must be a list");
      }
      // If the template has no children, the null value created by the lookup becomes an array on
      // the first push_back.
      for (const json& child : it.value()) merged["children"].push_back(child);
    } else if (it.key() == "fields") {
      if (!it.value().is_object()) {
        throw SceneLoadError(source.file, objectPath,
                             "\"fields\" must be {\"ComponentType\": {...}}");
      }
      for (auto f = it.value().begin(); f != it.value().end(); ++f) {
        if (!f.value().is_object()) {
          throw SceneLoadError(source.file, objectPath,
                               "\"fields\" of '" + f.key() + "' must be {...}");
        }
        bool found = false;
        json& components = merged["components"];
        // Only the first component of the named type is patched; a second one of the same type
        // keeps the template's values. If the template has no components, the list is null with
        // size 0 and the search ends in the error below.
        for (std::size_t i = 0; i < components.size(); ++i) {
          json& component = components[i];
          const json* type =
              component.is_object() && component.contains("type") ? &component["type"] : nullptr;
          if (type && type->is_string() && type->get<std::string>() == f.key()) {
            for (auto field = f.value().begin(); field != f.value().end(); ++field) {
              component[field.key()] = field.value();
              // Recorded under the component's index, which BuildNode uses again to credit these
              // fields to the instance's file. The list must therefore keep its order between here
              // and there.
              source.patchedFields[i].insert(field.key());
            }
            found = true;
            break;
          }
        }
        if (!found) {
          throw SceneLoadError(source.file, objectPath,
                               "template '" + path + "' has no component '" + f.key() + "'");
        }
      }
    } else {
      merged[it.key()] = it.value();
      source.ownKeys.insert(it.key());
    }
  }
  return merged;
}

// An absent key gives the fallback, but a present key of the wrong type throws, even if it is
// null. T selects the check: string, boolean, or else an integer.
template <class T>
T ReadValue(const NodeSource& source, const json& node, const char* key,
            const std::string& objectPath, T fallback) {
  auto it = node.find(key);
  if (it == node.end()) return fallback;
  bool ok;
  if constexpr (std::is_same_v<T, std::string>) {
    ok = it->is_string();
  } else if constexpr (std::is_same_v<T, bool>) {
    ok = it->is_boolean();
  } else {
    // Integers must lie in 0 to 31: 8 passes, while 32, -1 and 8.0 are rejected, the last because
    // it is stored as a float. An unsigned value too big for int64 turns negative in the
    // conversion and fails too.
    ok = it->is_number_integer() && it->template get<std::int64_t>() >= 0 &&
         it->template get<std::int64_t>() <= 31;
  }
  if (!ok) {
    throw SceneLoadError(source.FileOfKey(key), objectPath,
                         std::string("bad value for \"") + key + "\"");
  }
  return it->template get<T>();
}

// The range check comes before any narrowing to float: 1e39 is a finite double but lies above the
// largest float, about 3.4e38, so it is refused. An empty list passes, which is why callers check
// the size themselves.
bool FiniteFloats(const json& v) {
  for (const json& number : v) {
    if (!number.is_number() || !std::isfinite(number.get<double>()) ||
        std::fabs(number.get<double>()) > std::numeric_limits<float>::max()) {
      return false;
    }
  }
  return true;
}

Vector3 ReadVector(const NodeSource& source, const json& node, const char* key,
                   const std::string& objectPath, Vector3 fallback) {
  auto it = node.find(key);
  if (it == node.end()) return fallback;
  const json& v = *it;
  if (!v.is_array() || v.size() != 3 || !FiniteFloats(v)) {
    throw SceneLoadError(source.FileOfKey(key), objectPath,
                         std::string("\"") + key + "\" must be [x, y, z]");
  }
  return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}

// The element count chooses the form: three numbers are Euler degrees, four are the quaternion's
// x, y, z, w as written. Four numbers need not have unit length, since Transform::SetLocalRotation
// normalizes them: [0, 0, 0, 2] is stored as (0, 0, 0, 1).
Quaternion ReadRotation(const NodeSource& source, const json& node, const std::string& objectPath) {
  auto it = node.find("rotation");
  if (it == node.end()) return Quaternion::identity();
  const json& v = *it;
  if (!v.is_array() || (v.size() != 3 && v.size() != 4) || !FiniteFloats(v)) {
    throw SceneLoadError(source.FileOfKey("rotation"), objectPath,
                         "\"rotation\" must be Euler degrees [x, y, z] or [x, y, z, w]");
  }
  if (v.size() == 3)
    return Quaternion::Euler(v[0].get<float>(), v[1].get<float>(), v[2].get<float>());
  return Quaternion{v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v[3].get<float>()};
}

// Builds one object and, by recursion, everything below it. `created` receives only this object;
// children are built with nullptr there, so the list holds just the batch's roots. Throws on bad
// data and leaves the cleanup to BuildBatch.
GameObject* BuildNode(BuildContext& ctx, const json& input, const std::string& file,
                      Transform* parent, const std::string& parentPath, int depth,
                      std::vector<GameObject*>* created) {
  if (!input.is_object()) throw SceneLoadError(file, parentPath, "an object must be {...}");
  NodeSource source{file, "", {}, {}, 0};
  // A provisional name, so that errors from the template step have a path to show. A name of the
  // wrong type is passed over here and reported by ReadValue below.
  auto nameIt = input.find("name");
  std::string name = nameIt != input.end() && nameIt->is_string() ? nameIt->get<std::string>()
                                                                  : std::string("GameObject");
  std::string objectPath = ChildPath(parentPath, name);
  // Tested before the template is expanded, so a template that has itself among its children stops
  // here instead of recursing until the stack runs out. Roots start at depth 1, so level 200 is
  // still built and 201 throws.
  if (depth > kMaxObjectDepth) {
    throw SceneLoadError(file, parentPath,
                         "objects nest deeper than " + std::to_string(kMaxObjectDepth) +
                             " levels (a template that contains itself?)");
  }
  // Only a template instance needs a node of its own; a plain node is read where it lies, so
  // that a deep tree is not copied once per level.
  std::optional<json> expanded;
  if (input.contains("template")) expanded = ExpandTemplate(input, objectPath, source);
  const json& node = expanded ? *expanded : input;
  // Read again from the merged node, because an instance without a name of its own takes the
  // template's. The object path has to follow.
  name = ReadValue<std::string>(source, node, "name", objectPath, "GameObject");
  objectPath = ChildPath(parentPath, name);
  for (auto it = node.begin(); it != node.end(); ++it) {
    if (!kObjectKeys.count(it.key())) {
      throw SceneLoadError(source.FileOfKey(it.key()), objectPath,
                           "unknown key '" + it.key() + "'");
    }
  }

  // The keys are already checked, but values are still to be read, so later lines can throw with
  // the object in the world. It is put into `created` at once so that DiscardBatch gets it in that
  // case.
  GameObject* object = ctx.world.CreateObject(name, parent);
  if (created) created->push_back(object);
  object->SetTag(ReadValue<std::string>(source, node, "tag", objectPath, "Untagged"));
  object->SetLayer(ReadValue<int>(source, node, "layer", objectPath, 0));
  object->SetActive(ReadValue<bool>(source, node, "active", objectPath, true));
  if (ReadValue<bool>(source, node, "persistent", objectPath, false)) {
    ctx.world.DontDestroyOnLoad(*object);
  }
  Transform& t = object->transform();
  t.SetLocalPosition(ReadVector(source, node, "position", objectPath, Vector3::zero()));
  t.SetLocalRotation(ReadRotation(source, node, objectPath));
  t.SetLocalScale(ReadVector(source, node, "scale", objectPath, Vector3::one()));

  if (auto components = node.find("components"); components != node.end()) {
    if (!components->is_array()) {
      throw SceneLoadError(source.FileOfKey("components"), objectPath,
                           "\"components\" must be a list");
    }
    for (std::size_t i = 0; i < components->size(); ++i) {
      const json& description = (*components)[i];
      const std::string& componentFile = source.FileOfKey("components");
      if (!description.is_object() || !description.contains("type") ||
          !description["type"].is_string()) {
        throw SceneLoadError(componentFile, objectPath, "a component needs a \"type\"");
      }
      std::string type = description["type"].get<std::string>();
      std::unique_ptr<Component> made = ComponentRegistry::Create(type);
      if (!made)
        throw SceneLoadError(componentFile, objectPath, "unknown component type '" + type + "'");
      // Ownership moves to the object here, which leaves `made` empty; the returned pointer is the
      // one to use from now on.
      Component* component = object->AddComponent(std::move(made));
      if (auto enabled = description.find("enabled"); enabled != description.end()) {
        if (!enabled->is_boolean()) {
          throw SceneLoadError(componentFile, objectPath, "bad value for \"enabled\"");
        }
        component->SetEnabled(enabled->get<bool>());
      }
      FieldReader reader(description, *object, componentFile, type, ctx.deferred);
      // Patched fields came from the instance, so the reader is told to name that file for them;
      // the component's other fields keep componentFile.
      if (auto patched = source.patchedFields.find(i); patched != source.patchedFields.end()) {
        reader.AttributeFields(patched->second, source.file);
      }
      component->Reflect(reader);
      // These two keys are read above and not by Reflect, so they are listed to keep them from
      // counting as unused.
      reader.CheckAllUsed({"type", "enabled"});
    }
  }
  if (auto children = node.find("children"); children != node.end()) {
    if (!children->is_array()) {
      throw SceneLoadError(source.FileOfKey("children"), objectPath, "\"children\" must be a list");
    }
    for (std::size_t i = 0; i < children->size(); ++i) {
      BuildNode(ctx, (*children)[i], source.FileOfChild(i), &object->transform(), objectPath,
                depth + 1, nullptr);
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
    for (const json* node : nodes) BuildNode(ctx, *node, file, parent, parentPath, 1, &created);
    // Needs the whole set of nodes built, and stays inside the try so that a failing step also
    // discards the batch.
    for (auto& resolve : ctx.deferred) resolve();
  } catch (const json::exception&) {
    // A shape no check above expected; still the file's fault, not the game's.
    world.DiscardBatch(created);
    throw SceneLoadError(file, "", "a value has the wrong type");
  } catch (...) {
    // Errors thrown by the checks above, SceneLoadError among them, arrive here and go on
    // unchanged, with their file and object path intact.
    world.DiscardBatch(created);
    throw;
  }
  // Runs after the queued steps and before EndBatch, so the hook sees complete objects whose Awake
  // has not run yet.
  if (beforeAwake) {
    for (GameObject* object : created) beforeAwake(*object);
  }
  if (finish) world.EndBatch(created);
  return created;
}

// Recurses with the same subtreeRoot all the way down, so every FieldWriter knows both the object
// being written and the top of the description. "persistent" is not written, so an object rebuilt
// from the node gets the default, false.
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
    // Destroyed components, and destroyed children below, can still be in the lists; skipping them
    // keeps them out of a copy.
    if (c->destroyed()) continue;
    FieldWriter writer(&object, &subtreeRoot);
    c->Reflect(writer);
    json description = writer.result();
    description["type"] = std::string(c->typeName());
    // Written only when off, since BuildNode leaves a component's enabled state alone if the key
    // is absent.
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
  // Used in messages only; Resources is asked for the path without "assets/".
  std::string file = "assets/" + relative;
  std::optional<std::string> text = Resources::ReadText(relative);
  if (!text) throw SceneLoadError(file, "", "no such scene '" + sceneName + "'");
  json doc = ParseJsonFile(*text, file);
  // Only the outer shape is checked here. The nodes themselves are checked while they are built,
  // so a file that reads well can still fail in BuildPending.
  if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
    throw SceneLoadError(file, "", "a scene file is {\"objects\": [...]}");
  }
  return SceneFile{file, std::make_shared<const json>(std::move(doc))};
}

std::vector<GameObject*> SceneLoader::BuildPending(World& world, const SceneFile& scene) {
  std::vector<const json*> nodes;
  // The pointers lead into scene.doc, which the caller's SceneFile keeps alive during the call. An
  // empty "objects" list gives an empty result.
  for (const json& node : (*scene.doc)["objects"]) nodes.push_back(&node);
  return BuildBatch(world, scene.file, nodes, nullptr, {}, false);
}

GameObject* SceneLoader::BuildObject(World& world, const json& node, const std::string& file,
                                     Transform* parent,
                                     const std::function<void(GameObject&)>& beforeAwake) {
  // One node yields exactly one root or an exception, so front() always has an element.
  return BuildBatch(world, file, {&node}, parent, beforeAwake, true).front();
}

json SceneLoader::Describe(const GameObject& object) {
  return DescribeNode(object, object);
}

}  // namespace engine
