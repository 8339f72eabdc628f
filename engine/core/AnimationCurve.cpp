#include "engine/core/AnimationCurve.h"

#include <algorithm>
#include <iterator>

namespace engine {

namespace {
bool EarlierThan(const Keyframe& a, const Keyframe& b) {
  return a.time < b.time;
}
}  // namespace

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> initialKeys)
    : AnimationCurve(std::vector<Keyframe>(initialKeys)) {}

AnimationCurve::AnimationCurve(std::vector<Keyframe> initialKeys) : keys(std::move(initialKeys)) {
  std::stable_sort(keys.begin(), keys.end(), EarlierThan);
}

int AnimationCurve::AddKey(float time, float value) {
  Keyframe key{time, value};
  auto at = keys.insert(std::upper_bound(keys.begin(), keys.end(), key, EarlierThan), key);
  return static_cast<int>(std::distance(keys.begin(), at));
}

float AnimationCurve::Evaluate(float time) const {
  if (keys.empty()) return 0;
  // First key strictly after `time`: at a run of keys with equal times this lands past the run,
  // so the last of them wins, and next->time > previous->time keeps the division safe.
  auto next = std::upper_bound(keys.begin(), keys.end(), Keyframe{time, 0}, EarlierThan);
  if (next == keys.begin()) return keys.front().value;
  if (next == keys.end()) return keys.back().value;
  const Keyframe& previous = *std::prev(next);
  float u = (time - previous.time) / (next->time - previous.time);
  return previous.value + (next->value - previous.value) * (u * u * (3.0f - 2.0f * u));
}

}  // namespace engine
