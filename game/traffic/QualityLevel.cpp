/*
 * Reads the setting afresh on each call and limits it, so 9 comes back as 5.
 */
#include "game/traffic/QualityLevel.h"

#include "engine/core/Mathf.h"
#include "engine/services/Settings.h"

namespace taxi {

int QualityLevel::Current() {
  const int level = engine::Settings::Current().GetInt(kSettingKey, kDefault);
  return engine::Mathf::Clamp(level, kLowest, kHighest);
}

}  // namespace taxi
