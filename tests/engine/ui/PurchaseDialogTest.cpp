/*
 * Checks that the purchase dialog is answered by mouse, keys and gamepad, and that the game below
 * gets no click while it shows. Each test asks a question through the fixture, sends input through
 * world frames, and reads the answer that the callback stored. An empty answer means the question
 * is still open.
 */
#include <gtest/gtest.h>

#include <optional>

#include "engine/input/Input.h"
#include "engine/input/InputFrame.h"
#include "engine/ui/PurchaseDialog.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UISprite.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace engine {
namespace {

using uitest::UiFixture;
using Edge = UiFixture::Edge;

// The store's dialog over a UI whose whole screen is one button of the game.
class PurchaseDialogTest : public ::testing::Test, public UiFixture {
 protected:
  PurchaseDialogTest() {
    Input::Reset();
    world.AddSubsystem(dialog);
    GameObject* go = world.CreateObject("Under", &rootObject->transform());
    auto* sprite = go->AddComponent<UISprite>();
    sprite->width = 1280;
    sprite->height = 720;
    auto* button = go->AddComponent<UIButton>();
    button->onClick = {{rootObject, "Clicked_Play", nullptr}};
  }
  ~PurchaseDialogTest() override {
    // The dialog is a member and is destroyed before the UiFixture base, so it is taken out of the
    // world while both still exist.
    world.RemoveSubsystem(dialog);
    Input::Reset();
  }
  void Ask() {
    // Clears the previous answer, so that an old one cannot pass for the answer to the new
    // question.
    answer.reset();
    dialog.Ask("com.example.coins", "$ 0.99", [this](bool buy) { answer = buy; });
  }
  void Click(Vector2 at) {
    PointerFrame(at, Edge::Press);
    PointerFrame(at, Edge::Release);
  }
  void KeyFrame(const char* key) {
    InputFrame::Close();
    Input::InjectKey(key, true);
    world.Frame(1 / 60.0f);
    InputFrame::Close();
    // The release gets no frame of its own here; the next frame that runs sees the key up.
    Input::InjectKey(key, false);
  }
  PurchaseDialog dialog;
  std::optional<bool> answer;
};

TEST_F(PurchaseDialogTest, MouseAnswersAndTheGameBelowGetsNoClick) {
  Ask();
  Click(PurchaseDialog::WindowRect().center());
  EXPECT_FALSE(answer) << "the window itself is no answer";
  Click(PurchaseDialog::BuyRect().center());
  EXPECT_EQ(answer, true);
  EXPECT_TRUE(receiver->calls.empty()) << "the game waited while the store asked";
  Ask();
  Click(PurchaseDialog::CancelRect().center());
  EXPECT_EQ(answer, false);
  EXPECT_FALSE(dialog.showing());
  // The same point that meant Buy before now falls through to the game's full-screen button.
  Click(PurchaseDialog::BuyRect().center());
  EXPECT_EQ(receiver->calls.size(), 1u) << "with the dialog gone the game's button works";
}

TEST_F(PurchaseDialogTest, KeysAnswerAndASecondQuestionIsTurnedDown) {
  Ask();
  std::optional<bool> second;
  // The first question is still open, so the second is answered false at once and does not replace
  // it. The backspace that follows still answers the first.
  dialog.Ask("other", "$ 1", [&](bool buy) { second = buy; });
  EXPECT_EQ(second, false);
  KeyFrame("backspace");
  EXPECT_EQ(answer, false);
  Ask();
  KeyFrame("return");
  EXPECT_EQ(answer, true);
}

TEST_F(PurchaseDialogTest, TheGamepadAnswersAsTheKeysDo) {
  const struct {
    const char* key;
    bool buy;
  } cases[] = {{"gamepad a", true}, {"gamepad b", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    Ask();
    KeyFrame(c.key);
    EXPECT_EQ(answer, c.buy);
    EXPECT_FALSE(dialog.showing());
  }
}

}  // namespace
}  // namespace engine
