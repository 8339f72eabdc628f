#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/core/Subsystem.h"
#include "engine/ui/InputLayer.h"
#include "engine/ui/Rect.h"

namespace engine {

// The store's own confirmation of a purchase, drawn over the game: the product, its price and
// BUY / CANCEL (Return / Backspace or the back key). While it is up it owns all input.
// Part of the frame: add it after the subsystem that hands the pointer to the UI.
class PurchaseDialog : public Subsystem {
 public:
  // Shows the dialog; `answer` hears true (buy) or false (cancel) once, from a later frame.
  void Ask(std::string product, std::string price, std::function<void(bool)> answer);
  bool showing() const { return question_.has_value(); }

  void PollInput() override;
  void EndGUI() override;

  // Screen px, from the top-left corner.
  static Rect WindowRect();
  static Rect BuyRect();
  static Rect CancelRect();

 private:
  struct Question {
    std::string product;
    std::string price;
    std::function<void(bool)> answer;
  };
  void Answer(bool buy);

  std::optional<Question> question_;
  InputLayer input_{nullptr, InputLayer::kOverEverything};
  bool pressedOnBuy_ = false;
  bool pressedOnCancel_ = false;
};

}  // namespace engine
