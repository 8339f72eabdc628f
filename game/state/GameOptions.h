#pragma once

#include <array>
#include <string>

#include "engine/input/DrivingAction.h"
#include "engine/input/DrivingKeyMap.h"

namespace taxi {

// What the player sets on the options page: music and effects volume, fullscreen, graphics
// quality and the driving keys. Kept in the saved progress under keys of their own; a key that
// is missing (a new player) or unreadable keeps today's default.
class GameOptions {
 public:
  static constexpr const char* kMusicVolumeKey = "options.musicVolume";      // int, %
  static constexpr const char* kEffectsVolumeKey = "options.effectsVolume";  // int, %
  static constexpr const char* kFullscreenKey = "options.fullscreen";        // int, 1 = on
  static constexpr const char* kQualityKey = "options.quality";              // int, 0..5
  // + an action's name: its keyboard keys, separated by tabs (key names hold spaces and commas).
  static constexpr const char* kKeysPrefix = "options.keys.";
  static constexpr int kFullVolume = 100;  // %
  // The driving actions the page rebinds; the pause keys change only by a swap.
  static constexpr std::array<engine::DrivingAction, 5> kRebindable = {
      engine::DrivingAction::Accelerate, engine::DrivingAction::Brake, engine::DrivingAction::Left,
      engine::DrivingAction::Right, engine::DrivingAction::HandBrake};

  int musicVolume = kFullVolume;    // %, over the level each scene gives the music
  int effectsVolume = kFullVolume;  // %, over every other sound
  bool fullscreen = false;
  int quality;  // 0..5, the configured level until the player picks one
  engine::DrivingKeyMap keys;

  GameOptions();
  static GameOptions Load();
  void Save() const;
  // Volumes on the mixer, the quality level and the key map, at once.
  void Apply() const;
  // Asks the window for fullscreen or a window.
  void ApplyWindow() const;

  static std::string KeysKey(engine::DrivingAction action);
};

}  // namespace taxi
