#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/HandlerBinding.h"
#include "engine/core/Vector3.h"

namespace engine {

enum class TweenProperty { Position, Scale, Alpha };  // local position, local scale, alpha
enum class TweenStyle { Once, Loop, PingPong };

// Moves one property of its object from `from` to `to` over `duration` seconds (alpha uses
// from.x and to.x). UI screens run it on real time, so it plays while the game is paused.
class Tween : public Behaviour {
  TAXI_COMPONENT(Tween)

 public:
  TweenProperty property = TweenProperty::Position;
  TweenStyle style = TweenStyle::Once;
  Vector3 from;
  Vector3 to;
  float duration = 1;  // s
  float delay = 0;     // s before it starts moving
  bool ignoreTimeScale = true;
  std::vector<HandlerBinding> onFinished;

  // Adds a tween from the object's current value to `to` and starts it.
  static Tween* Begin(GameObject& object, TweenProperty property, Vector3 to, float duration);

  void PlayForward();
  void PlayReverse();
  void ResetToBeginning();
  bool isPlaying() const { return playing_; }
  // 0 at `from` .. 1 at `to`.
  float factor() const { return factor_; }
  void Sample(float factor);

  void Reflect(Reflector& r) override;
  void Awake() override;
  void Update() override;

 private:
  Vector3 Current() const;

  bool playing_ = false;
  bool forward_ = true;
  float elapsed_ = 0;  // s since the (delayed) start
  float factor_ = 0;
};

}  // namespace engine
