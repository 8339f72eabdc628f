/*
 * Holds at most one question with its callback, draws it and turns input into its answer. Ask
 * stores the question and shows the input layer, PollInput looks for a click or key while that
 * layer owns the input, and Answer closes the dialog and calls back. A layer shown during a frame
 * owns input only from the next one, so the press that led to Ask cannot also answer it.
 */
#include "engine/ui/PurchaseDialog.h"

#include "engine/render/Screen.h"
#include "engine/ui/GUI.h"
#include "engine/ui/UIPointer.h"

namespace engine {
namespace {

constexpr float kWidth = 520, kHeight = 260;  // px
constexpr float kButtonWidth = 180, kButtonHeight = 56;

}  // namespace

Rect PurchaseDialog::WindowRect() {
  return {(static_cast<float>(Screen::width) - kWidth) / 2,
          (static_cast<float>(Screen::height) - kHeight) / 2, kWidth, kHeight};
}

// On a 1920 x 1080 screen the window spans x 700 to 1220 and y 410 to 670, so BUY starts at (980,
// 590). CANCEL spans x 760 to 940, which leaves 40 px between them.
Rect PurchaseDialog::BuyRect() {
  Rect w = WindowRect();
  return {w.x + kWidth / 2 + 20, w.yMax() - kButtonHeight - 24, kButtonWidth, kButtonHeight};
}

Rect PurchaseDialog::CancelRect() {
  Rect w = WindowRect();
  return {w.x + kWidth / 2 - 20 - kButtonWidth, w.yMax() - kButtonHeight - 24, kButtonWidth,
          kButtonHeight};
}

void PurchaseDialog::Ask(std::string product, std::string price, std::function<void(bool)> answer) {
  if (question_) {
    // One question at a time: a second one is turned down at once by the store's rules.
    if (answer) answer(false);
    return;
  }
  question_ = Question{std::move(product), std::move(price), std::move(answer)};
  input_.Show();
  // A press begun on the previous question must not count towards this one.
  pressedOnBuy_ = pressedOnCancel_ = false;
}

void PurchaseDialog::Answer(bool buy) {
  // The callback is taken out and the dialog closed before it runs, so it may call Ask again.
  // Otherwise that Ask would be refused as a second question.
  std::function<void(bool)> answer = std::move(question_->answer);
  question_.reset();
  input_.Hide();
  if (answer) answer(buy);
}

void PurchaseDialog::PollInput() {
  if (!question_ || !input_.ownsInput()) return;
  const UIPointer& pointer = UIPointer::current();
  // Each press sets both flags afresh, and a click needs its press and release on the same button:
  // pressing BUY and letting go over CANCEL answers nothing.
  if (pointer.pressedThisFrame) {
    pressedOnBuy_ = BuyRect().Contains(pointer.position);
    pressedOnCancel_ = CancelRect().Contains(pointer.position);
  }
  const bool click = pointer.releasedThisFrame && !pointer.dragged();
  const bool releasedOnBuy = click && pressedOnBuy_ && BuyRect().Contains(pointer.position);
  const bool releasedOnCancel =
      click && pressedOnCancel_ && CancelRect().Contains(pointer.position);
  if (releasedOnBuy || input_.confirmPressed()) {
    Answer(true);
  } else if (releasedOnCancel || input_.GetKeyDown("backspace") || input_.backPressed()) {
    Answer(false);
  }
}

void PurchaseDialog::EndGUI() {
  if (!question_ || !GUI::recording()) return;
  // The styles here are copies, so changing them leaves the shared skin as it was.
  GUIStyle sheet = GUI::skin().box;
  sheet.backgroundColor = {0, 0, 0, 0.55f};
  GUI::Box({0, 0, static_cast<float>(Screen::width), static_cast<float>(Screen::height)}, {},
           sheet);
  GUIStyle window = GUI::skin().box;
  window.backgroundColor = {0.96f, 0.96f, 0.97f, 1};
  GUI::Box(WindowRect(), {}, window);
  Rect w = WindowRect();
  GUIStyle heading = GUI::skin().label;
  heading.textColor = {0.1f, 0.1f, 0.12f, 1};
  heading.fontSize = 26;
  heading.alignment = TextAlignment::Center;
  GUI::Label({w.x, w.y + 24, w.width, 34}, "Confirm your purchase", heading);
  GUIStyle body = heading;
  body.fontSize = 20;
  GUI::Label({w.x, w.y + 78, w.width, 28}, question_->product, body);
  body.fontSize = 30;
  GUI::Label({w.x, w.y + 116, w.width, 40}, question_->price, body);
  GUIStyle buy = GUI::skin().button;
  buy.backgroundColor = {0.1f, 0.55f, 0.25f, 1};
  // Only a picture of the button; PollInput tests clicks against the same rectangle.
  GUI::Box(BuyRect(), "BUY", buy);
  GUIStyle cancel = GUI::skin().button;
  cancel.backgroundColor = {0.45f, 0.45f, 0.5f, 1};
  GUI::Box(CancelRect(), "CANCEL", cancel);
}

}  // namespace engine
