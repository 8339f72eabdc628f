/*
 * Keeps the playback state of sound sources and a shared list of the enabled ones, without
 * producing sound itself. Play and Stop set the flags and position, and Advance moves the position
 * on by elapsed time and pitch until the clip loops or stops. One-shots take a separate path: they
 * queue up until TakePendingOneShots empties the queue, and leave the clip's own playback alone.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Reflector.h"

namespace engine {

TAXI_REGISTER_COMPONENT(AudioSource);

namespace {

std::vector<AudioSource*>& Live() {
  static std::vector<AudioSource*> live;
  return live;
}

void Forget(AudioSource* source) {
  auto& live = Live();
  live.erase(std::remove(live.begin(), live.end(), source), live.end());
}

// Ids start at 1 and are not reused, so 0 is never a source's id.
std::uint64_t NextId() {
  static std::uint64_t next = 0;
  return ++next;
}

}  // namespace

AudioSource::AudioSource() : id_(NextId()) {}

AudioSource::~AudioSource() {
  Forget(this);
}

const std::vector<AudioSource*>& AudioSource::LiveSources() {
  return Live();
}

void AudioSource::SetVolume(float volume) {
  volume_ = std::clamp(volume, 0.0f, 1.0f);
}

void AudioSource::SetPitch(float pitch) {
  pitch_ = pitch;
}

// Restarts from the beginning even when already playing; the serial goes up each time, which tells
// a restart from continued play.
void AudioSource::Play() {
  time_ = 0;
  paused_ = false;
  playing_ = clip != nullptr && !clip->samples.empty();
  if (playing_) ++playSerial_;
}

void AudioSource::Stop() {
  playing_ = false;
  paused_ = false;
  time_ = 0;
}

void AudioSource::Pause() {
  if (!playing_) return;
  playing_ = false;
  paused_ = true;
}

// Fixes the source's volume at the time of the call: 0.5 with a scale of 0.5 queues 0.25. A full
// queue drops its oldest entry, though `oneShots_` still counts it.
void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
  if (!oneShot || oneShot->samples.empty()) return;
  ++oneShots_;
  if (pendingOneShots_.size() >= kMaxPendingOneShots) {
    pendingOneShots_.erase(pendingOneShots_.begin());
  }
  pendingOneShots_.push_back({oneShot, std::clamp(volume_ * volumeScale, 0.0f, 1.0f)});
}

std::vector<AudioSource::OneShot> AudioSource::TakePendingOneShots() {
  return std::exchange(pendingOneShots_, {});
}

float AudioSource::mixedVolume() const {
  return mute ? 0.0f : volume_ * AudioMixer::volume(group);
}

// Mute and group volume apply on reading, so they also affect shots already queued.
float AudioSource::mixedVolume(const OneShot& shot) const {
  return mute ? 0.0f : shot.volume * AudioMixer::volume(group);
}

void AudioSource::Reflect(Reflector& r) {
  r.Field("clip", clip);
  r.Field("loop", loop);
  r.Field("playOnAwake", playOnAwake);
  r.Field("mute", mute);
  r.Field("volume", volume_);
  r.Field("pitch", pitch_);
  r.Field("minDistance", minDistance);
  r.Field("maxDistance", maxDistance);
  r.Field("spatialBlend", spatialBlend);
  r.Field("dopplerLevel", dopplerLevel);
}

// Scene data may hold any number; the limit holds from the first frame on.
void AudioSource::Awake() {
  volume_ = std::clamp(volume_, 0.0f, 1.0f);
}

void AudioSource::OnEnable() {
  Live().push_back(this);
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
  Forget(this);
  playing_ = false;
  paused_ = false;
  pendingOneShots_.clear();
}

// Negative pitch counts as 0, so time never runs backwards. A looping 2 s clip that reaches 2.1 s
// carries on at 0.1 s.
void AudioSource::Advance(float seconds) {
  if (!playing_ || !clip) return;
  time_ += seconds * std::max(pitch_, 0.0f);
  float length = clip->length();
  if (time_ >= length) {
    if (loop && length > 0) {
      time_ = std::fmod(time_, length);
    } else {
      Stop();
    }
  }
}

}  // namespace engine
