#pragma once

#include "engine/core/Behaviour.h"
#include "engine/ui/InputLayer.h"

namespace engine {

// Makes the object it sits on (a prompt, panel or dim) an input layer while it is live: it
// owns the keys, the pointer and the back key over the whole screen, and only the buttons
// below it take presses. Its order is the sorting order of the UI root above it.
class InputOwner : public Behaviour {
  TAXI_COMPONENT(InputOwner)

 public:
  const InputLayer& input() const { return layer_; }
  // The input layer of the owner on `panel`; a layer that never owns input when the panel
  // has none (or there is no panel).
  static const InputLayer& LayerOf(const GameObject* panel);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  InputLayer layer_;
};

}  // namespace engine
