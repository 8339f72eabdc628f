/*
 * Keeps two process-wide tables, one of factories by type name and one of class-level reflect
 * functions, which the registration macros fill during static initialisation.
 */
#include "engine/core/ComponentRegistry.h"

#include <map>

namespace engine {
namespace {

// A function-local static is built on first use, so registrations from other source files find it
// ready whatever their initialisation order.
std::map<std::string, ComponentRegistry::Factory, std::less<>>& Factories() {
  static std::map<std::string, ComponentRegistry::Factory, std::less<>> factories;
  return factories;
}

std::vector<std::pair<std::string, ComponentRegistry::StaticReflect>>& StaticsList() {
  static std::vector<std::pair<std::string, ComponentRegistry::StaticReflect>> list;
  return list;
}

}  // namespace

bool ComponentRegistry::Register(std::string_view typeName, Factory factory) {
  // Registering a name again replaces the earlier factory.
  Factories()[std::string(typeName)] = std::move(factory);
  return true;
}

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view typeName) {
  auto it = Factories().find(typeName);
  return it == Factories().end() ? nullptr : it->second();
}

bool ComponentRegistry::Has(std::string_view typeName) {
  return Factories().find(typeName) != Factories().end();
}

bool ComponentRegistry::RegisterStatics(std::string_view className, StaticReflect reflect) {
  StaticsList().emplace_back(std::string(className), reflect);
  return true;
}

std::vector<std::pair<std::string, ComponentRegistry::StaticReflect>> ComponentRegistry::Statics() {
  return StaticsList();
}

}  // namespace engine
