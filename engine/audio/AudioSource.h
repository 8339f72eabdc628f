#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Component.h"

namespace engine {

// A positional sound source on a scene object. The state below is kept whether or not a
// sound device is open, so headless runs and tests read it the same way; the audio system
// hands it to the sound device once a frame.
class AudioSource : public Component {
  TAXI_COMPONENT(AudioSource)

 public:
  struct OneShot {
    std::shared_ptr<AudioClip> clip;
    float volume = 1;  // 0..1, the source's volume times the call's scale
  };

  AudioSource();
  ~AudioSource() override;

  std::shared_ptr<AudioClip> clip;
  bool loop = false;
  bool playOnAwake = false;  // plays whenever the source becomes live
  bool mute = false;
  float minDistance = 1;    // m, full volume inside
  float maxDistance = 500;  // m, no further fading beyond
  float spatialBlend = 0;   // 0 = 2D, 1 = fully positional
  float dopplerLevel = 1;   // 0 = no pitch shift from motion
  AudioGroup group = AudioGroup::Effects;

  float volume() const { return volume_; }
  void SetVolume(float volume);  // kept within 0..1
  float pitch() const { return pitch_; }
  void SetPitch(float pitch);
  // What the device plays: the volume through the group's mixer control, 0 while muted.
  float mixedVolume() const;
  float mixedVolume(const OneShot& shot) const;

  // Starts the clip from its beginning; without a clip the source stays silent.
  void Play();
  void Stop();
  void Pause();
  // Plays `oneShot` once over whatever the source plays; overlapping shots are allowed.
  void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1);
  bool isPlaying() const { return playing_; }
  bool isPaused() const { return paused_; }
  float time() const { return time_; }  // s into the clip

  void Reflect(Reflector& r) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  // Advances the play position (the audio system calls this once a frame).
  void Advance(float seconds);
  int oneShotsPlayed() const { return oneShots_; }

  // For the audio system: a stable identity, a count that changes with every Play, and the
  // one-shots asked for since the last call.
  std::uint64_t id() const { return id_; }
  int playSerial() const { return playSerial_; }
  std::vector<OneShot> TakePendingOneShots();
  // Every source that is live (active and enabled), in the order they became live.
  static const std::vector<AudioSource*>& LiveSources();

 private:
  // A frame rarely starts more; the oldest are dropped when nothing drains the queue.
  static constexpr size_t kMaxPendingOneShots = 16;

  std::uint64_t id_;
  float volume_ = 1;
  float pitch_ = 1;
  bool playing_ = false;
  bool paused_ = false;
  float time_ = 0;
  int oneShots_ = 0;
  int playSerial_ = 0;
  std::vector<OneShot> pendingOneShots_;
};

}  // namespace engine
