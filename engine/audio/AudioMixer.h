#pragma once

#include <array>

namespace engine {

// Which volume control of the mixer a source plays through.
enum class AudioGroup { Effects, Music };

// The player's volume per group, laid over every source's own volume; the listener's volume
// still scales everything.
class AudioMixer {
 public:
  static float volume(AudioGroup group);                  // 0..1
  static void SetVolume(AudioGroup group, float volume);  // kept within 0..1
  // Both groups at full volume; tests start from here.
  static void Reset();

 private:
  static inline std::array<float, 2> volumes_ = {1, 1};
};

}  // namespace engine
