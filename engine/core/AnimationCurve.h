#pragma once

#include <initializer_list>
#include <vector>

namespace engine {

// One point of a key curve. Tangents are always flat.
struct Keyframe {
  float time = 0, value = 0;

  constexpr Keyframe() = default;
  constexpr Keyframe(float time_, float value_) : time(time_), value(value_) {}
  constexpr bool operator==(const Keyframe&) const = default;
};

// A tuning curve (torque over rpm, grip over slip, ...) through keys with flat tangents: between
// neighbouring keys the value eases with 3u^2 - 2u^3, and it holds the end values outside them.
class AnimationCurve {
 public:
  AnimationCurve() = default;
  AnimationCurve(std::initializer_list<Keyframe> keys);
  explicit AnimationCurve(std::vector<Keyframe> keys);

  // Sorted by time; keys at equal times keep their order and the later one wins. Code that edits
  // this directly must keep it sorted.
  std::vector<Keyframe> keys;

  // Inserts after any keys at the same time; returns the new key's index.
  int AddKey(float time, float value);
  int AddKey(Keyframe key) { return AddKey(key.time, key.value); }
  int length() const { return static_cast<int>(keys.size()); }
  // 0 for an empty curve.
  float Evaluate(float time) const;

  bool operator==(const AnimationCurve&) const = default;
};

}  // namespace engine
