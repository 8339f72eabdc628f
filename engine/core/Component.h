#pragma once

#include <cstddef>
#include <string_view>

namespace engine {

class Behaviour;
class GameObject;
class Reflector;
class Transform;

// Declares a component's type name, used by scene files and messages.
#define TAXI_COMPONENT(Type)                           \
 public:                                               \
  static constexpr std::string_view StaticTypeName() { \
    return #Type;                                      \
  }                                                    \
  std::string_view typeName() const override {         \
    return StaticTypeName();                           \
  }                                                    \
                                                       \
 private:

// Something attached to a scene object. Lifecycle hooks run while the object is active in
// the hierarchy and the component is enabled ("live"); engine components (bodies, colliders,
// cameras, sources) use them to join and leave their systems.
class Component {
 public:
  virtual ~Component() = default;
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  virtual std::string_view typeName() const = 0;
  // This component as a behaviour, or nullptr; cheaper than a cast where the frame asks it.
  virtual Behaviour* AsBehaviour() { return nullptr; }
  // Lists fields, handlers and named routines for scene data and calls by name.
  virtual void Reflect(Reflector&) {}

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void Start() {}
  virtual void OnDestroy() {}

  GameObject& gameObject() const { return *gameObject_; }
  Transform& transform() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Active in the hierarchy and enabled.
  bool isActiveAndEnabled() const;
  bool started() const { return started_; }
  bool destroyed() const { return destroyRequested_; }

 private:
  friend class World;
  friend class GameObject;
  GameObject* gameObject_ = nullptr;
  // Places in the world's component, behaviour and waiting-to-start lists, so that forgetting
  // one is not a search.
  std::size_t componentSlot_ = 0, behaviourSlot_ = 0, startSlot_ = 0;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool live_ = false;  // OnEnable has run and OnDisable has not
  bool destroyRequested_ = false;
};

}  // namespace engine
