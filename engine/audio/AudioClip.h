#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Asset.h"

namespace engine {

// A sound loaded from a WAV or OGG file below assets/sounds.
struct AudioClip : Asset {
  int channels = 1;
  int sampleRate = 44100;        // Hz
  std::vector<int16_t> samples;  // interleaved
  float length() const {         // s
    return sampleRate > 0 && channels > 0
               ? static_cast<float>(samples.size()) / static_cast<float>(sampleRate * channels)
               : 0.0f;
  }

  static std::shared_ptr<AudioClip> LoadResource(const std::string& fullPath);
  static std::string_view ResourceKind() { return "audio clip"; }
};

}  // namespace engine
