#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/HandlerBinding.h"
#include "engine/core/Vector2.h"
#include "engine/ui/Rect.h"

namespace engine {

// A pressable area. The pointer (through the UIRoot above it) or code calls Press, Release
// and Click; each runs its bound handlers, which scene data names as {target, method,
// argument}. A binding without an argument hands over the button's own object.
class UIButton : public Behaviour {
  TAXI_COMPONENT(UIButton)

 public:
  std::vector<HandlerBinding> onPress;
  std::vector<HandlerBinding> onRelease;
  std::vector<HandlerBinding> onClick;
  // Size of the hit area in UI units; zero takes the size of the widget on the same object.
  Vector2 hitSize = Vector2::zero();
  // UI units round the origin; above zero, only the part of the hit area inside this circle
  // counts (round and quarter-round buttons).
  float hitRadius = 0;

  bool hitAreaEnabled() const { return hitAreaEnabled_; }
  void SetHitAreaEnabled(bool enabled);

  // Each runs the handlers and returns true, or does nothing and returns false when the hit
  // area is disabled or the button is not live.
  bool Press();
  bool Release();
  bool Click();
  bool isPressed() const { return pressed_; }

  // The hit area in the button's own units, y up, around its origin.
  Rect hitRect() const;
  // Whether a point in the button's own units lies in its hit area.
  bool Hits(Vector2 local) const;
  // Depth of the widget on the same object: which of two overlapping buttons is on top.
  int depth() const;

  void Reflect(Reflector& r) override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  bool CanReceive() const;
  void Run(const std::vector<HandlerBinding>& bindings);

  bool hitAreaEnabled_ = true;
  bool pressed_ = false;
};

}  // namespace engine
