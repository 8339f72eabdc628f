#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

class Reflector;

// Component types by name, for scene files; and the class-level fields of game classes,
// for state dumps.
class ComponentRegistry {
 public:
  using Factory = std::function<std::unique_ptr<Component>()>;
  using StaticReflect = void (*)(Reflector&);

  static bool Register(std::string_view typeName, Factory factory);
  // Null for an unknown type name.
  static std::unique_ptr<Component> Create(std::string_view typeName);
  static bool Has(std::string_view typeName);

  static bool RegisterStatics(std::string_view className, StaticReflect reflect);
  static std::vector<std::pair<std::string, StaticReflect>> Statics();
};

}  // namespace engine

// In a component's .cpp: makes the type known to scene files by its class name.
#define TAXI_REGISTER_COMPONENT(Type)                                                            \
  [[maybe_unused]] static const bool Type##_registered_ = ::engine::ComponentRegistry::Register( \
      Type::StaticTypeName(),                                                                    \
      [] { return std::unique_ptr<::engine::Component>(std::make_unique<Type>()); })

// In a game class's .cpp: lists its class-level fields for state dumps.
#define TAXI_REGISTER_STATICS(Type, reflectFunction)              \
  [[maybe_unused]] static const bool Type##_statics_registered_ = \
      ::engine::ComponentRegistry::RegisterStatics(#Type, reflectFunction)
