#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/UIAnimationClip.h"

namespace engine {

// Plays named clips on an object and its children: position, scale, alpha and active keys,
// linearly blended between keys. Clips run on real time by default, so pause screens animate.
class UIAnimation : public Behaviour {
  TAXI_COMPONENT(UIAnimation)

 public:
  std::vector<UIAnimationClip> clips;
  std::string playAutomatically;  // a clip started when the object starts; empty for none
  bool ignoreTimeScale = true;

  // Starts the clip from its beginning (again, if it plays); false, with a log line naming
  // it, when there is no clip of that name.
  bool Play(std::string_view name);
  void Stop(std::string_view name);
  void Stop();
  bool IsPlaying(std::string_view name) const;
  bool isPlaying() const { return !playing_.empty(); }
  // Applies the clip's values at `time` seconds without playing it.
  void Sample(std::string_view name, float time);
  const UIAnimationClip* FindClip(std::string_view name) const;

  void Reflect(Reflector& r) override;
  void Start() override;
  void Update() override;
  void OnDisable() override;

 private:
  struct PlayingClip {
    std::string name;
    float time = 0;  // s
  };
  void Apply(const UIAnimationClip& clip, float time);

  std::vector<PlayingClip> playing_;
};

}  // namespace engine
