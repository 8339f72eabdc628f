/*
 * Advances named clips on an object and writes their key values onto transforms, alphas and active
 * flags. Play puts a clip in playing_ and shows its first moment at once; Update then moves each
 * entry's clock, applies the clip at that time and drops clips that reached their end. Everything
 * visible goes through Apply, which Sample also uses without touching playing_. Entries refer to
 * clips by name and are looked up again each frame, so a clip removed from the list simply stops
 * having effect.
 */
#include "engine/ui/UIAnimation.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/ui/UIPanel.h"

namespace engine {

TAXI_REGISTER_COMPONENT(UIAnimation);

namespace {

// Needs at least one key, which Apply ensures, and keys in time order. Times outside the keys
// clamp to the first or last value. With keys at 0 s and 2 s, time 0.5 blends at (0.5 - 0) / 2 =
// 0.25. Two keys at the same time make a jump: that exact time still gives the earlier value.
Vector3 ValueAt(const std::vector<UIAnimationKey>& keys, float time) {
  if (time <= keys.front().time) return keys.front().value;
  for (size_t i = 1; i < keys.size(); ++i) {
    if (time <= keys[i].time) {
      const UIAnimationKey& a = keys[i - 1];
      const UIAnimationKey& b = keys[i];
      float span = b.time - a.time;
      return Vector3::Lerp(a.value, b.value, span > 0 ? (time - a.time) / span : 1.0f);
    }
  }
  return keys.back().value;
}

// Active keys switch, they do not blend: the last key at or before `time` holds.
Vector3 HeldValueAt(const std::vector<UIAnimationKey>& keys, float time) {
  Vector3 value = keys.front().value;
  for (const UIAnimationKey& key : keys) {
    if (key.time <= time) value = key.value;
  }
  return value;
}

}  // namespace

// The first clip wins when names repeat. The pointer leads into clips, so it must not be kept
// across a change to that vector.
const UIAnimationClip* UIAnimation::FindClip(std::string_view name) const {
  auto it = std::find_if(clips.begin(), clips.end(),
                         [name](const UIAnimationClip& c) { return c.name == name; });
  return it == clips.end() ? nullptr : &*it;
}

bool UIAnimation::Play(std::string_view name) {
  const UIAnimationClip* clip = FindClip(name);
  if (!clip) {
    Log::Error("missing animation '" + std::string(name) + "' on '" + gameObject().path() + "'");
    return false;
  }
  // Removing the old entry first keeps at most one entry per name, so a replay restarts the clip
  // instead of running it twice.
  Stop(name);
  // Added before Apply, so that a Stop set off by the clip's first values finds the entry and
  // removes it.
  playing_.push_back({std::string(name), 0});
  Apply(*clip, 0);
  return true;
}

void UIAnimation::Stop(std::string_view name) {
  playing_.erase(std::remove_if(playing_.begin(), playing_.end(),
                                [name](const PlayingClip& p) { return p.name == name; }),
                 playing_.end());
}

void UIAnimation::Stop() {
  playing_.clear();
}

bool UIAnimation::IsPlaying(std::string_view name) const {
  return std::any_of(playing_.begin(), playing_.end(),
                     [name](const PlayingClip& p) { return p.name == name; });
}

void UIAnimation::Sample(std::string_view name, float time) {
  if (const UIAnimationClip* clip = FindClip(name)) Apply(*clip, time);
}

void UIAnimation::Apply(const UIAnimationClip& clip, float time) {
  for (const UIAnimationTrack& track : clip.tracks) {
    // Both value functions read keys.front(), so an empty track must not reach them.
    if (track.keys.empty()) continue;
    Transform* target = track.path.empty() ? &transform() : transform().Find(track.path);
    // A path that leads to no object skips this track only; the clip's other tracks still apply.
    if (!target) continue;
    Vector3 value = track.property == AnimatedProperty::Active ? HeldValueAt(track.keys, time)
                                                               : ValueAt(track.keys, time);
    switch (track.property) {
      case AnimatedProperty::Position:
        target->SetLocalPosition(value);
        break;
      case AnimatedProperty::Scale:
        target->SetLocalScale(value);
        break;
      case AnimatedProperty::Alpha:
        UIPanel::SetAlpha(target->gameObject(), value.x);
        break;
      case AnimatedProperty::Active:
        target->gameObject().SetActive(value.x > 0.5f);
        break;
    }
  }
}

void UIAnimation::Start() {
  if (!playAutomatically.empty()) Play(playAutomatically);
}

void UIAnimation::Update() {
  const float step = ignoreTimeScale ? Time::unscaledDeltaTime : Time::deltaTime;
  // Applying a clip may switch objects on or off (and so call Play or Stop); work on a copy.
  std::vector<PlayingClip> running = playing_;
  for (PlayingClip& state : running) {
    const UIAnimationClip* clip = FindClip(state.name);
    // An earlier clip in this loop may have stopped this one; the copy still lists it, so playing_
    // is asked again.
    if (!clip || !IsPlaying(state.name)) continue;
    state.time += step;
    float length = clip->length();
    bool finished = !clip->loop && state.time >= length;
    // The stored time keeps growing and only the sampled time wraps: at 2.5 s a 2 s loop shows 0.5
    // s. A loop whose keys all lie at 0 has no length to wrap by.
    float time = clip->loop && length > 0 ? Mathf::Repeat(state.time, length) : state.time;
    // A finished clip is applied at exactly its length, so a long frame still leaves it on its
    // last keys.
    Apply(*clip, finished ? length : time);
    // The new time is written back by name, because Apply may have changed playing_ and positions
    // in the copy need not match.
    for (PlayingClip& kept : playing_) {
      if (kept.name == state.name) kept.time = state.time;
    }
    if (finished) Stop(state.name);
  }
}

void UIAnimation::OnDisable() {
  playing_.clear();
}

void UIAnimation::Reflect(Reflector& r) {
  r.Field("clips", clips);
  r.Field("playAutomatically", playAutomatically);
  r.Field("ignoreTimeScale", ignoreTimeScale);
}

}  // namespace engine
