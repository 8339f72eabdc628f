#pragma once

#include <AL/al.h>
#include <AL/alc.h>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

// Plays the sources through OpenAL Soft. Positions are handed to OpenAL relative to the
// listener, so each source's spatial blend and Doppler level can scale its own offset and
// motion.
class OpenALAudioBackend : public AudioBackend {
 public:
  // Null (with a log line) when no sound device opens.
  static std::unique_ptr<OpenALAudioBackend> Open();
  ~OpenALAudioBackend() override;
  OpenALAudioBackend(const OpenALAudioBackend&) = delete;
  OpenALAudioBackend& operator=(const OpenALAudioBackend&) = delete;

  std::string_view name() const override { return "openal"; }
  void BeginFrame(const AudioPose& listener, float listenerVolume) override;
  void Sync(const AudioSource& source, const AudioPose& pose) override;
  void PlayOneShot(const AudioSource& source, const AudioSource::OneShot& shot,
                   const AudioPose& pose) override;
  void EndFrame() override;

 private:
  struct Voice {
    ALuint source = 0;
    std::shared_ptr<AudioClip> clip;
    int playSerial = 0;
    bool synced = false;
  };
  // Overlapping one-shots beyond this are not started.
  static constexpr size_t kMaxOneShotVoices = 32;

  OpenALAudioBackend(ALCdevice* device, ALCcontext* context);
  ALuint BufferFor(const std::shared_ptr<AudioClip>& clip);
  void Place(ALuint source, const AudioSource& settings, const AudioPose& pose) const;

  ALCdevice* device_;
  ALCcontext* context_;
  AudioPose listener_;
  // Clips stay alive while their buffer exists, so a freed clip's address is never reused.
  std::map<std::shared_ptr<AudioClip>, ALuint> buffers_;
  std::map<std::uint64_t, Voice> voices_;
  std::vector<ALuint> oneShotVoices_;
};

}  // namespace engine
