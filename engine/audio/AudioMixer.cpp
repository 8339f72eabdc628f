/*
 * Holds one process-wide volume per group, indexed by the enum's value and clamped on writing, not
 * on reading.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>

namespace engine {

float AudioMixer::volume(AudioGroup group) {
  return volumes_[static_cast<size_t>(group)];
}

void AudioMixer::SetVolume(AudioGroup group, float volume) {
  volumes_[static_cast<size_t>(group)] = std::clamp(volume, 0.0f, 1.0f);
}

void AudioMixer::Reset() {
  volumes_ = {1, 1};
}

}  // namespace engine
