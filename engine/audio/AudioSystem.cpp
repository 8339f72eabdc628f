#include "engine/audio/AudioSystem.h"

#include <utility>

#include "engine/audio/AudioListener.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/OpenALAudioBackend.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {

// Listeners and sources share the position memory; a listener's key cannot clash with a
// source id, which counts up from 1.
constexpr std::uint64_t kListenerKey = 0;

}  // namespace

AudioSystem::AudioSystem(bool headless) {
  if (!headless) {
    if (auto device = OpenALAudioBackend::Open()) {
      backend_ = std::move(device);
      hasDevice_ = true;
    }
  }
  if (!backend_) backend_ = std::make_unique<NullAudioBackend>();
}

AudioSystem::~AudioSystem() = default;

void AudioSystem::UpdateAudio() {
  Update(Time::unscaledDeltaTime);
}

AudioPose AudioSystem::PoseOf(std::uint64_t id, const Transform& transform, float seconds) {
  AudioPose pose;
  pose.position = transform.position();
  pose.rotation = transform.rotation();
  if (auto last = lastPositions_.find(id); last != lastPositions_.end() && seconds > 0) {
    pose.velocity = (pose.position - last->second) / seconds;
  }
  seenPositions_[id] = pose.position;
  return pose;
}

void AudioSystem::Update(float seconds) {
  seenPositions_.clear();
  AudioPose listener;
  if (AudioListener* heard = AudioListener::current()) {
    listener = PoseOf(kListenerKey, heard->transform(), seconds);
  }
  backend_->BeginFrame(listener, AudioListener::volume);
  for (AudioSource* source : AudioSource::LiveSources()) {
    const AudioPose pose = PoseOf(source->id(), source->transform(), seconds);
    backend_->Sync(*source, pose);
    for (const AudioSource::OneShot& shot : source->TakePendingOneShots()) {
      backend_->PlayOneShot(*source, shot, pose);
    }
    source->Advance(seconds);
  }
  backend_->EndFrame();
  // Only what was seen this frame is remembered, so a source that returns starts at rest.
  lastPositions_ = std::move(seenPositions_);
  seenPositions_ = {};
}

}  // namespace engine
