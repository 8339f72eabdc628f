#pragma once

#include "engine/audio/AudioBackend.h"

namespace engine {

// Headless runs and machines without a sound device: the sources keep their state, and
// nothing is heard.
class NullAudioBackend : public AudioBackend {
 public:
  std::string_view name() const override { return "null"; }
  void BeginFrame(const AudioPose&, float) override {}
  void Sync(const AudioSource&, const AudioPose&) override {}
  void PlayOneShot(const AudioSource&, const AudioSource::OneShot&, const AudioPose&) override {}
  void EndFrame() override {}
};

}  // namespace engine
