/*
 * Resolves the quality level on every call, from the held choice or else the setting.
 */
#include "game/traffic/QualityLevel.h"

#include "engine/core/Mathf.h"
#include "engine/services/Settings.h"

namespace taxi {

int QualityLevel::Current() {
  return chosen_ ? engine::Mathf::Clamp(*chosen_, kLowest, kHighest) : Configured();
}

int QualityLevel::Configured() {
  const int level = engine::Settings::Current().GetInt(kSettingKey, kDefault);
  return engine::Mathf::Clamp(level, kLowest, kHighest);
}

// Stored as given; Current() clamps it, so 9 reads as 5.
void QualityLevel::Choose(std::optional<int> level) {
  chosen_ = level;
}

}  // namespace taxi
