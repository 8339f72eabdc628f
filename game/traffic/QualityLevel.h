#pragma once

namespace taxi {

// The device's graphics quality, 0 (lowest) to 5 (highest), from the setting
// "graphics.qualityLevel". Scenery that costs frames (bird flocks, image effects) asks it.
struct QualityLevel {
  static constexpr const char* kSettingKey = "graphics.qualityLevel";
  static constexpr int kDefault = 5;  // desktops run the full scenery
  static constexpr int kLowest = 0;
  static constexpr int kHighest = 5;
  // Levels at or below this one skip the costly scenery.
  static constexpr int kLowEnd = 2;

  // The configured level, clamped to kLowest..kHighest.
  static int Current();
};

}  // namespace taxi
