#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/HandlerBinding.h"

namespace engine {

// A scroll position from 0 (start) to 1 (end) for a list that does not fit its panel; the
// handlers run whenever the value changes.
class UIScrollBar : public Component {
  TAXI_COMPONENT(UIScrollBar)

 public:
  float barSize = 0.25f;  // the visible part of the list, 0..1
  std::vector<HandlerBinding> onChange;

  float value() const { return value_; }
  void SetValue(float value);  // kept within 0..1

  void Reflect(Reflector& r) override;

 private:
  float value_ = 0;
};

}  // namespace engine
