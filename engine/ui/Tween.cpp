/*
 * Animates an object's position, scale or alpha by turning elapsed time into a factor between
 * `from` and `to`. The play methods set direction and restart the clock, Update advances it and
 * shapes the factor by style, and Sample writes the value to the object. The clock starts at minus
 * the delay, and nothing is written until it reaches zero.
 */
#include "engine/ui/Tween.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Reflector.h"
#include "engine/core/Time.h"
#include "engine/ui/UIPanel.h"

namespace engine {

TAXI_REGISTER_COMPONENT(Tween);

Tween* Tween::Begin(GameObject& object, TweenProperty property, Vector3 to, float duration) {
  Tween* tween = object.AddComponent<Tween>();
  tween->property = property;
  // Current reads whichever property is selected, so `property` has to be set first.
  tween->from = tween->Current();
  tween->to = to;
  tween->duration = duration;
  tween->PlayForward();
  return tween;
}

Vector3 Tween::Current() const {
  switch (property) {
    case TweenProperty::Position:
      return transform().localPosition();
    case TweenProperty::Scale:
      return transform().localScale();
    case TweenProperty::Alpha:
      return {UIPanel::GetAlpha(gameObject()), 0, 0};
  }
  return {};
}

void Tween::PlayForward() {
  forward_ = true;
  playing_ = true;
  elapsed_ = -delay;
}

void Tween::PlayReverse() {
  forward_ = false;
  playing_ = true;
  elapsed_ = -delay;
}

// Jumps to the start for the current direction, which is `to` when playing in reverse. Whether it
// is playing does not change.
void Tween::ResetToBeginning() {
  elapsed_ = -delay;
  Sample(forward_ ? 0.0f : 1.0f);
}

// The factor is not clamped here, so a caller can overshoot the end values.
void Tween::Sample(float factor) {
  factor_ = factor;
  Vector3 value = Vector3::LerpUnclamped(from, to, factor);
  switch (property) {
    case TweenProperty::Position:
      transform().SetLocalPosition(value);
      break;
    case TweenProperty::Scale:
      transform().SetLocalScale(value);
      break;
    case TweenProperty::Alpha:
      UIPanel::SetAlpha(gameObject(), value.x);
      break;
  }
}

void Tween::Awake() {
  // Scene data can start a tween playing; its delay counts from the start.
  if (playing_) elapsed_ = -delay;
}

void Tween::Update() {
  if (!playing_) return;
  elapsed_ += ignoreTimeScale ? Time::unscaledDeltaTime : Time::deltaTime;
  if (elapsed_ < 0) return;
  // With delay 0.5 and duration 2, 1.5 s after the start elapsed_ is 1 and t is 0.5. A duration of
  // zero or less goes straight to 1 instead of dividing.
  float t = duration > 0 ? elapsed_ / duration : 1.0f;
  bool finished = false;
  if (style == TweenStyle::Once) {
    finished = t >= 1;
    t = Mathf::Clamp01(t);
  } else if (style == TweenStyle::Loop) {
    t = Mathf::Repeat(t, 1);
  } else {
    t = Mathf::PingPong(t, 1);
  }
  Sample(forward_ ? t : 1 - t);
  if (finished) {
    // Cleared before the handlers run, so one that calls PlayForward or PlayReverse keeps the
    // tween playing. Loop and PingPong do not get here.
    playing_ = false;
    for (const HandlerBinding& call : onFinished) call.Invoke();
  }
}

void Tween::Reflect(Reflector& r) {
  r.Field("property", property);
  r.Field("style", style);
  r.Field("from", from);
  r.Field("to", to);
  r.Field("duration", duration);
  r.Field("delay", delay);
  r.Field("ignoreTimeScale", ignoreTimeScale);
  r.Field("playing", playing_);
  r.Field("onFinished", onFinished);
}

}  // namespace engine
