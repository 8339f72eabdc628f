#pragma once

#include "engine/core/Component.h"

namespace engine {
class GameObject;
}

namespace engine {

// Fades a whole branch of the UI: every widget on this object and below it is drawn with its
// alpha multiplied by this one (pop-ups and screens fade in and out through it).
class UIPanel : public Component {
  TAXI_COMPONENT(UIPanel)

 public:
  float alpha = 1;  // 0 invisible .. 1 opaque

  // The alpha that tweens and animations drive on an object: its widget's own alpha, or else
  // the alpha of its panel (one is added when the object has neither).
  static float GetAlpha(GameObject& object);
  static void SetAlpha(GameObject& object, float alpha);

  void Reflect(Reflector& r) override;
};

}  // namespace engine
