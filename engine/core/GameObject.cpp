/*
 * Keeps a scene object's own state and tells its world about renames, activation changes and added
 * components, so the world can react to them. Questions about the hierarchy are answered by
 * walking the transform's parents on each call, with no cached result to keep current. The static
 * searches start from World::current() and skip destroyed or inactive objects when they match by
 * tag.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Behaviour.h"
#include "engine/core/World.h"

namespace engine {

GameObject::GameObject(World& world, std::string name)
    : world_(&world), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::SetName(std::string name) {
  // Runs before the assignment, so the world can still read the old name from the object while it
  // receives the new one.
  world_->OnRenamed(*this, name);
  name_ = std::move(name);
}

void GameObject::SetLayer(int layer) {
  // Out-of-range layers are clamped to 0..31: -3 becomes 0 and 40 becomes 31.
  layer_ = layer < 0 ? 0 : (layer > 31 ? 31 : layer);
}

bool GameObject::activeInHierarchy() const {
  for (const Transform* t = &transform_; t; t = t->parent()) {
    if (!t->gameObject().activeSelf_) return false;
  }
  return true;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  // Stored before the world is told, so activeInHierarchy() already gives the new answer during
  // the notification.
  activeSelf_ = active;
  world_->OnActivationChanged(*this);
}

std::string GameObject::path() const {
  std::string result = name_;
  for (const Transform* t = transform_.parent(); t; t = t->parent()) {
    result = t->gameObject().name() + "/" + result;
  }
  return result;
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
  component->gameObject_ = this;
  components_.push_back(std::move(component));
  // The raw pointer is taken before the world is told: a callback that adds another component may
  // reallocate the vector, but the component itself stays where it is.
  Component* added = components_.back().get();
  world_->OnComponentAdded(*added);
  return added;
}

Component* GameObject::GetComponentByTypeName(std::string_view typeName) const {
  for (const auto& c : components_) {
    if (c->typeName() == typeName && !c->destroyed()) return c.get();
  }
  return nullptr;
}

bool GameObject::SendMessage(std::string_view method, GameObject* argument) {
  bool called = false;
  // Indexing with a fresh size() stays valid when a handler adds components; those are visited
  // too.
  for (size_t i = 0; i < components_.size(); ++i) {
    if (Behaviour* b = components_[i]->AsBehaviour(); b && !b->destroyed()) {
      // CallHandler stands left of || so that it still runs after an earlier behaviour has handled
      // the message.
      called = b->CallHandler(method, argument) || called;
    }
  }
  return called;
}

GameObject* GameObject::Find(std::string_view nameOrPath) {
  return World::current().Find(nameOrPath);
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
  GameObject* found = nullptr;
  World::current().ForEachObject([&](GameObject& object) {
    // The walk goes on after a match, so !found is what keeps the first one.
    if (!found && !object.destroyed() && object.activeInHierarchy() && object.CompareTag(tag)) {
      found = &object;
    }
  });
  return found;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
  std::vector<GameObject*> found;
  World::current().ForEachObject([&](GameObject& object) {
    if (!object.destroyed() && object.activeInHierarchy() && object.CompareTag(tag)) {
      found.push_back(&object);
    }
  });
  return found;
}

}  // namespace engine
