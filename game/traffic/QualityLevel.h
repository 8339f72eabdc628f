#pragma once

#include <optional>

namespace taxi {

// The device's graphics quality, 0 (lowest) to 5 (highest): the player's choice on the options
// page once made, else the setting "graphics.qualityLevel". Scenery that costs frames (bird
// flocks, image effects) asks it.
struct QualityLevel {
  static constexpr const char* kSettingKey = "graphics.qualityLevel";
  static constexpr int kDefault = 5;  // desktops run the full scenery
  static constexpr int kLowest = 0;
  static constexpr int kHighest = 5;
  // Levels at or below this one skip the costly scenery.
  static constexpr int kLowEnd = 2;

  // The level in force, clamped to kLowest..kHighest.
  static int Current();
  // The configured level, before any choice of the player.
  static int Configured();
  // The player's level, or none to go back to the configured one.
  static void Choose(std::optional<int> level);

 private:
  static inline std::optional<int> chosen_;
};

}  // namespace taxi
