#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string_view>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Subsystem.h"

namespace engine {

// Plays every live audio source once a frame, last in the frame.
// Headless, or when no sound device opens, it runs the null backend: the sources advance and
// keep their state exactly as with a device.
class AudioSystem : public Subsystem {
 public:
  explicit AudioSystem(bool headless);
  ~AudioSystem() override;
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  void UpdateAudio() override;
  // Advances and plays `seconds` of real time; UpdateAudio calls it with the frame time.
  void Update(float seconds);

  bool hasDevice() const { return hasDevice_; }
  std::string_view backendName() const { return backend_->name(); }

 private:
  // Velocity from the move since the last frame (zero on the first frame it is seen).
  AudioPose PoseOf(std::uint64_t id, const Transform& transform, float seconds);

  std::unique_ptr<AudioBackend> backend_;
  bool hasDevice_ = false;
  std::map<std::uint64_t, Vector3> lastPositions_;
  std::map<std::uint64_t, Vector3> seenPositions_;
};

}  // namespace engine
