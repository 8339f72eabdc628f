/*
 * Looks layer names up in one table shared by the whole program and turns them into layer numbers
 * and bit masks. Lookups, renames and resets work on that same table, so a rename shows in the
 * next lookup, while masks built earlier keep their bits.
 */
#include "engine/physics/LayerMask.h"

#include <array>

namespace engine {
namespace {

using LayerNames = std::array<std::string, LayerMask::kLayerCount>;

LayerNames BuiltInNames() {
  LayerNames names;
  names[0] = "Default";
  names[1] = "TransparentFX";
  names[2] = "Ignore Raycast";
  names[4] = "Water";
  names[5] = "UI";
  return names;
}

LayerNames& Names() {
  static LayerNames names = BuiltInNames();
  return names;
}

}  // namespace

int LayerMask::GetMask(std::initializer_list<std::string_view> layerNames) {
  int mask = 0;
  for (std::string_view name : layerNames) {
    int layer = NameToLayer(name);
    if (layer >= 0) mask |= 1 << layer;
  }
  return mask;
}

int LayerMask::NameToLayer(std::string_view layerName) {
  // Unnamed layers hold empty strings, so an empty name would otherwise match the first of them,
  // layer 3 in the built-in table.
  if (layerName.empty()) return -1;
  const LayerNames& names = Names();
  for (int i = 0; i < kLayerCount; ++i) {
    if (names[i] == layerName) return i;
  }
  return -1;
}

std::string LayerMask::LayerToName(int layer) {
  if (layer < 0 || layer >= kLayerCount) return {};
  return Names()[layer];
}

void LayerMask::SetLayerName(int layer, std::string name) {
  if (layer < 0 || layer >= kLayerCount) return;
  Names()[layer] = std::move(name);
}

void LayerMask::ResetLayerNames() {
  Names() = BuiltInNames();
}

}  // namespace engine
