#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

class World;

// A scene object: name, tag, layer, active flag, a transform and its components.
// Objects are made and destroyed through the World (or Instantiate / Destroy).
class GameObject {
 public:
  GameObject(World& world, std::string name);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  const std::string& name() const { return name_; }
  void SetName(std::string name);
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void SetLayer(int layer);

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void SetActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  World& world() const { return *world_; }
  // Names from the root down, joined by "/": "UI Root/GamePlay/Timer".
  std::string path() const;
  bool destroyed() const { return destroyRequested_; }

  // Adds a component; Awake (and OnEnable) run at once when the object is active.
  Component* AddComponent(std::unique_ptr<Component> component);
  template <class T>
  T* AddComponent() {
    return static_cast<T*>(AddComponent(std::make_unique<T>()));
  }
  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed()) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> found;
    for (const auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed()) found.push_back(t);
    }
    return found;
  }
  // Searches this object, then its descendants depth first.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : transform_.children()) {
      if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) {
    std::vector<T*> found;
    CollectInChildren<T>(found, includeInactive);
    return found;
  }
  template <class T>
  T* GetComponentInParent() {
    for (Transform* t = &transform_; t; t = t->parent()) {
      if (T* c = t->gameObject().GetComponent<T>()) return c;
    }
    return nullptr;
  }
  Component* GetComponentByTypeName(std::string_view typeName) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Calls the handler `method` on every behaviour of this object that has it; false if none.
  bool SendMessage(std::string_view method, GameObject* argument = nullptr);

  // Lookups in the current world: a name, or a path from a root ("UI Root/GamePlay").
  // Inactive objects are found too.
  static GameObject* Find(std::string_view nameOrPath);
  static GameObject* FindWithTag(std::string_view tag);
  static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

 private:
  friend class World;
  template <class T>
  void CollectInChildren(std::vector<T*>& found, bool includeInactive) {
    if (!includeInactive && !activeInHierarchy()) return;
    for (T* t : GetComponents<T>()) found.push_back(t);
    for (Transform* child : transform_.children()) {
      child->gameObject().CollectInChildren<T>(found, includeInactive);
    }
  }

  World* world_;
  std::size_t objectSlot_ = 0;  // place in the world's list of objects
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool destroyRequested_ = false;
  bool persistent_ = false;  // survives scene loads
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine
