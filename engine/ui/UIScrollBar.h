#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/HandlerBinding.h"

namespace engine {

class GameObject;

// A scroll position from 0 (start) to 1 (end) for a list that does not fit its panel; the
// handlers run whenever the value changes. The bar's own widget is its vertical track; the
// thumb's widget takes the visible share of it and slides from its top (0) to its bottom (1).
class UIScrollBar : public Component {
  TAXI_COMPONENT(UIScrollBar)

 public:
  float barSize = 0.25f;  // the visible part of the list, 0..1
  GameObject* thumb = nullptr;
  std::vector<HandlerBinding> onChange;

  float value() const { return value_; }
  void SetValue(float value);  // kept within 0..1

  void Reflect(Reflector& r) override;
  void Start() override;

 private:
  void PlaceThumb();

  float value_ = 0;
};

}  // namespace engine
