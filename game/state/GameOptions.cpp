/*
 * Carries the player's options between the preference store and the systems they control. Load
 * starts from the defaults and replaces each one only with a stored value that passes its check,
 * so a bad entry costs just that option. Save writes the same keys back, and Apply hands over
 * volumes, quality and key map. The window mode is applied separately, so a caller can leave the
 * window as it is.
 */
#include "game/state/GameOptions.h"

#include <algorithm>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"
#include "engine/input/DrivingInput.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/services/PlayerPrefs.h"
#include "game/traffic/QualityLevel.h"

namespace taxi {

using engine::PlayerPrefs;

namespace {

// Must not occur inside a key name, since ReadKeys splits at it what Save joined.
constexpr char kKeySeparator = '\t';

// A value outside the range is replaced by the fallback, not moved to the nearest limit: with
// range 0 .. 1 and fallback 0, a stored 2 reads as 0.
int ReadInt(const char* key, int fallback, int lowest, int highest) {
  if (!PlayerPrefs::HasKey(key)) return fallback;
  const int value = PlayerPrefs::GetInt(key, fallback);
  if (value < lowest || value > highest) {
    engine::Log::Warning(std::string("options: ") + key + " " + std::to_string(value) +
                         " is out of range; keeping " + std::to_string(fallback));
    return fallback;
  }
  return value;
}

// The stored keyboard keys of an action, or none when the entry is missing or names a key no
// keyboard has.
std::vector<std::string> ReadKeys(const std::string& key) {
  if (!PlayerPrefs::HasKey(key)) return {};
  const std::string stored = PlayerPrefs::GetString(key);
  std::vector<std::string> names;
  size_t from = 0;
  // For a, tab, b the start goes 0, 2, 4 and the loop ends. The <= also sends an empty last piece
  // through the check instead of dropping it.
  while (from <= stored.size()) {
    size_t to = stored.find(kKeySeparator, from);
    if (to == std::string::npos) to = stored.size();
    std::string name = engine::Input::NormalizeKeyName(stored.substr(from, to - from));
    // One unusable name rejects the whole list, so an action never ends up with only part of its
    // stored keys.
    if (!engine::Input::IsKeyName(name) || engine::Input::IsGamepadName(name) ||
        engine::Input::IsMouseName(name)) {
      engine::Log::Warning("options: " + key + " names no keyboard key; keeping the default");
      return {};
    }
    names.push_back(std::move(name));
    from = to + 1;
  }
  return names;
}

}  // namespace

GameOptions::GameOptions() : quality(QualityLevel::Configured()) {}

// The action's text is part of the stored key, so changing what ToString returns would orphan
// saved bindings.
std::string GameOptions::KeysKey(engine::DrivingAction action) {
  return kKeysPrefix + std::string(engine::ToString(action));
}

GameOptions GameOptions::Load() {
  GameOptions options;
  options.musicVolume = ReadInt(kMusicVolumeKey, kFullVolume, 0, kFullVolume);
  options.effectsVolume = ReadInt(kEffectsVolumeKey, kFullVolume, 0, kFullVolume);
  options.fullscreen = ReadInt(kFullscreenKey, 0, 0, 1) == 1;
  options.quality =
      ReadInt(kQualityKey, options.quality, QualityLevel::kLowest, QualityLevel::kHighest);
  for (engine::DrivingAction action : engine::kDrivingActions) {
    std::vector<std::string> stored = ReadKeys(KeysKey(action));
    // An empty list leaves the action's default keys untouched.
    if (stored.empty()) continue;
    std::vector<std::string>& keys = options.keys.keys(action);
    // The gamepad's buttons are not the player's to change here; they stay behind the keys.
    std::erase_if(keys, [](const std::string& k) { return !engine::Input::IsGamepadName(k); });
    keys.insert(keys.begin(), stored.begin(), stored.end());
  }
  return options;
}

void GameOptions::Save() const {
  PlayerPrefs::SetInt(kMusicVolumeKey, musicVolume);
  PlayerPrefs::SetInt(kEffectsVolumeKey, effectsVolume);
  PlayerPrefs::SetInt(kFullscreenKey, fullscreen ? 1 : 0);
  PlayerPrefs::SetInt(kQualityKey, quality);
  for (engine::DrivingAction action : engine::kDrivingActions) {
    std::string joined;
    for (const std::string& key : keys.keys(action)) {
      // Gamepad names are left out because ReadKeys would reject the entire entry on the next
      // load.
      if (engine::Input::IsGamepadName(key)) continue;
      if (!joined.empty()) joined += kKeySeparator;
      joined += key;
    }
    PlayerPrefs::SetString(KeysKey(action), joined);
  }
}

void GameOptions::Apply() const {
  // The cast keeps the division in floating point, so half of kFullVolume gives 0.5.
  engine::AudioMixer::SetVolume(engine::AudioGroup::Music,
                                static_cast<float>(musicVolume) / kFullVolume);
  engine::AudioMixer::SetVolume(engine::AudioGroup::Effects,
                                static_cast<float>(effectsVolume) / kFullVolume);
  QualityLevel::Choose(quality);
  engine::DrivingInput::SetKeyMap(keys);
}

// Requests windowed mode as well when fullscreen is false, which is why Controller_StaticValues
// calls it at startup only for a stored fullscreen.
void GameOptions::ApplyWindow() const {
  engine::Screen::fullScreenRequest = fullscreen;
}

}  // namespace taxi
