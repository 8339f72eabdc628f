#pragma once

#include <string_view>

#include "engine/audio/AudioSource.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"

namespace engine {

// Where something that makes or hears sound is this frame, in world space.
struct AudioPose {
  Vector3 position;
  Quaternion rotation = Quaternion::identity();
  Vector3 velocity;  // m/s, for the Doppler shift
};

// What the audio system drives once a frame: a sound device, or nothing at all.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual std::string_view name() const = 0;

  // One frame: the listener first, then every live source, then the end of the frame, which
  // lets go of sources that were not synced.
  virtual void BeginFrame(const AudioPose& listener, float listenerVolume) = 0;
  virtual void Sync(const AudioSource& source, const AudioPose& pose) = 0;
  virtual void PlayOneShot(const AudioSource& source, const AudioSource::OneShot& shot,
                           const AudioPose& pose) = 0;
  virtual void EndFrame() = 0;
};

}  // namespace engine
