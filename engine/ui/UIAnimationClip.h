#pragma once

#include <string>
#include <vector>

#include "engine/core/Reflector.h"
#include "engine/core/Vector3.h"

namespace engine {

enum class AnimatedProperty { Position, Scale, Alpha, Active };  // local position and scale

// One key: a value at a time. Alpha reads value.x; Active is on when value.x > 0.5 and holds
// until the next key.
struct UIAnimationKey {
  float time = 0;  // s from the clip's start
  Vector3 value;

  void Reflect(Reflector& r) {
    r.Field("time", time);
    r.Field("value", value);
  }
};

// Keys of one property of one object: the animated object itself (empty path) or a
// descendant by a path of names ("Label").
struct UIAnimationTrack {
  std::string path;
  AnimatedProperty property = AnimatedProperty::Position;
  std::vector<UIAnimationKey> keys;  // in time order

  void Reflect(Reflector& r) {
    r.Field("path", path);
    r.Field("property", property);
    r.Field("keys", keys);
  }
};

// A named animation: pop-ups sliding in, the message line fading out.
struct UIAnimationClip {
  std::string name;
  bool loop = false;
  std::vector<UIAnimationTrack> tracks;

  // The time of the last key of any track, in s.
  float length() const {
    float last = 0;
    for (const UIAnimationTrack& track : tracks) {
      if (!track.keys.empty() && track.keys.back().time > last) last = track.keys.back().time;
    }
    return last;
  }

  void Reflect(Reflector& r) {
    r.Field("name", name);
    r.Field("loop", loop);
    r.Field("tracks", tracks);
  }
};

}  // namespace engine
