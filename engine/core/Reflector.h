#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/core/AnimationCurve.h"
#include "engine/core/Color.h"
#include "engine/core/HandlerBinding.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/core/Vector4.h"

namespace engine {

class Component;
class GameObject;
class Reflector;
class Routine;
class Transform;

// A nested settings record: a struct with `void Reflect(Reflector&)`.
struct RecordRef {
  std::function<void(Reflector&)> reflect;
};

// A list of records; `resize` sets the count, `element(i, r)` reflects entry i.
struct RecordListRef {
  std::function<size_t()> size;
  std::function<void(size_t)> resize;
  std::function<void(size_t, Reflector&)> element;
};

// A reference to a component of a scene object, chosen by the field's type.
struct ComponentRef {
  std::function<Component*()> get;
  std::function<bool(GameObject*)> set;  // false when the object lacks a component of the type
  std::string_view typeName;
};

// An asset loaded by its path below assets/ (texture, clip, mesh, shader...).
struct AssetRef {
  std::function<std::string()> path;
  std::function<bool(const std::string&)> load;  // false when the asset cannot be loaded
};

// An enumeration stored as its integer value.
struct EnumRef {
  std::function<int()> get;
  std::function<void(int)> set;
};

using FieldRef =
    std::variant<bool*, int*, std::uint8_t*, float*, double*, std::string*, Vector2*, Vector3*,
                 Vector4*, Quaternion*, Color*, AnimationCurve*, GameObject**, Transform**,
                 std::vector<bool>*, std::vector<int>*, std::vector<float>*,
                 std::vector<std::string>*, std::vector<Vector3>*, std::vector<AnimationCurve>*,
                 std::vector<GameObject*>*, std::vector<Transform*>*, std::vector<HandlerBinding>*,
                 RecordRef, RecordListRef, ComponentRef, AssetRef, EnumRef>;

using HandlerFunction = std::function<void(GameObject* argument)>;
using RoutineFactory = std::function<Routine()>;

template <class T>
concept ReflectedRecord = requires(T& t, Reflector& r) {
  t.Reflect(r);
};

template <class T>
concept LoadableAsset = requires(const std::string& path) {
  { T::LoadResource(path) } -> std::convertible_to<std::shared_ptr<T>>;
  { T::ResourceKind() } -> std::convertible_to<std::string_view>;
};

// Explicit reflection. Each behaviour (and each settings record) lists its fields, handlers
// and named routines in `Reflect`; visitors subclass this to set fields from scene data, to
// write them out, or to find a handler by name.
class Reflector {
 public:
  virtual ~Reflector() = default;

  template <class T>
  void Field(std::string_view name, T& value) {
    if constexpr (std::is_enum_v<T>) {
      OnField(name, EnumRef{[&value] { return static_cast<int>(value); },
                            [&value](int v) { value = static_cast<T>(v); }});
    } else if constexpr (ReflectedRecord<T>) {
      OnField(name, RecordRef{[&value](Reflector& r) { value.Reflect(r); }});
    } else {
      OnField(name, FieldRef{&value});
    }
  }

  template <ReflectedRecord T>
  void Field(std::string_view name, std::vector<T>& list) {
    OnField(name,
            RecordListRef{[&list] { return list.size(); }, [&list](size_t n) { list.resize(n); },
                          [&list](size_t i, Reflector& r) { list[i].Reflect(r); }});
  }

  template <class T>
  requires std::is_base_of_v<Component, T>
  void Field(std::string_view name, T*& component) {
    OnField(name, ComponentRef{[&component]() -> Component* { return component; },
                               [&component](GameObject* object) {
                                 component = object ? FindComponent<T>(object) : nullptr;
                                 return object == nullptr || component != nullptr;
                               },
                               T::StaticTypeName()});
  }

  template <LoadableAsset T>
  void Field(std::string_view name, std::shared_ptr<T>& asset) {
    OnField(name, AssetRef{[&asset] { return asset ? asset->resourcePath : std::string(); },
                           [&asset](const std::string& path) {
                             asset = LoadAsset<T>(path);
                             return asset != nullptr;
                           }});
  }

  // A public operation that buttons, invokes and input scripts call by name.
  void Handler(std::string_view name, std::function<void()> handler) {
    OnHandler(name, [handler = std::move(handler)](GameObject*) { handler(); });
  }
  // A button handler that takes the button's object argument.
  void HandlerWithObject(std::string_view name, HandlerFunction handler) {
    OnHandler(name, std::move(handler));
  }
  // A routine that can be started by name.
  void NamedRoutine(std::string_view name, RoutineFactory factory) {
    OnRoutine(name, std::move(factory));
  }

 protected:
  virtual void OnField(std::string_view /*name*/, FieldRef /*field*/) {}
  virtual void OnHandler(std::string_view /*name*/, HandlerFunction /*handler*/) {}
  virtual void OnRoutine(std::string_view /*name*/, RoutineFactory /*factory*/) {}

 private:
  template <class T>
  static T* FindComponent(GameObject* object);
  template <class T>
  static std::shared_ptr<T> LoadAsset(const std::string& path);
};

}  // namespace engine

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"

namespace engine {

template <class T>
T* Reflector::FindComponent(GameObject* object) {
  return object->GetComponent<T>();
}

template <class T>
std::shared_ptr<T> Reflector::LoadAsset(const std::string& path) {
  return Resources::Load<T>(path);
}

}  // namespace engine
