#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/core/Subsystem.h"
#include "engine/ui/Rect.h"

namespace engine {

// The store's own confirmation of a purchase, drawn over the game: the product, its price and
// BUY / CANCEL (Return / Backspace). While it is up the game's UI gets no pointer presses.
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
  bool pressedOnBuy_ = false;
  bool pressedOnCancel_ = false;
};

}  // namespace engine
