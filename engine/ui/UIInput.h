#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/HandlerBinding.h"

namespace engine {

class UILabel;

// A one-line text field (the player's name). Clicking it selects it; typed text goes to the
// selected field through Insert and Backspace, and Submit (Enter) runs its handlers. The text
// shows on the label of the same object or its first child label.
class UIInput : public Component {
  TAXI_COMPONENT(UIInput)

 public:
  int characterLimit = 0;   // 0: no limit
  std::string placeholder;  // shown on the label while the value is empty
  std::vector<HandlerBinding> onSubmit;

  const std::string& value() const { return value_; }
  void SetValue(std::string value);
  void Insert(std::string_view text);
  void Backspace();
  void Submit();

  void Select();
  void Deselect();
  bool isSelected() const { return selection() == this; }
  // The field that receives typing; null when none is selected.
  static UIInput* selection();

  void Reflect(Reflector& r) override;
  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Show();

  std::string value_;
};

}  // namespace engine
