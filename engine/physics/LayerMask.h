#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

// Bit masks over the 32 object layers, and the project's table of layer names. The table
// starts with the built-in names; the project settings fill in the rest (e.g. "CAR").
struct LayerMask {
  static constexpr int kLayerCount = 32;
  static constexpr int kIgnoreRaycastLayer = 2;
  static constexpr int kAllLayers = -1;
  // What a cast hits when given no mask: everything but "Ignore Raycast".
  static constexpr int kDefaultRaycastLayers = ~(1 << kIgnoreRaycastLayer);

  int value = 0;

  // Mask with the bits of the named layers; unknown names add nothing.
  static int GetMask(std::initializer_list<std::string_view> layerNames);
  // Layer index of a name, -1 when no layer has it.
  static int NameToLayer(std::string_view layerName);
  // Empty for an unnamed or out-of-range layer.
  static std::string LayerToName(int layer);
  static void SetLayerName(int layer, std::string name);
  // Back to the built-in names only.
  static void ResetLayerNames();
};

}  // namespace engine
