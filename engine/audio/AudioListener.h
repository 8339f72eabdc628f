#pragma once

#include "engine/core/Component.h"

namespace engine {

// Where the player hears from (usually on the main camera), and the volume of all sound.
class AudioListener : public Component {
  TAXI_COMPONENT(AudioListener)

 public:
  // 0 = silent, 1 = full; the game's sound setting and pause write it.
  static inline float volume = 1;

  void OnEnable() override;
  void OnDisable() override;
  ~AudioListener() override;

  // The listener that became live last, or null (sound is then heard from the origin).
  static AudioListener* current();
};

}  // namespace engine
