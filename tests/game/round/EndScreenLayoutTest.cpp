// The round-won and time-up screens at the common window sizes: the pop-ups and the message
// line that can show over them never cover a button, a title or the score.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/Screen.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UIWidget.h"
#include "tests/game/round/GameUIFixture.h"

namespace {

// The comparisons are strict, so boxes that merely touch don't overlap: one ending at x = 10 and
// one starting at x = 10 are apart.
struct ScreenBox {
  float left, top, right, bottom;  // screen px, y down
  bool Overlaps(const ScreenBox& o) const {
    return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
  }
};

// Lets the failure messages below print the boxes as coordinates.
std::ostream& operator<<(std::ostream& out, const ScreenBox& b) {
  return out << "[" << b.left << ", " << b.top << " .. " << b.right << ", " << b.bottom << "]";
}

class EndScreenLayoutTest : public GameUIFixture,
                            public testing::WithParamInterface<std::pair<int, int>> {
 protected:
  // The base SetUp builds the UI but runs no frame, so the UI's first frame, in BeginPlay, already
  // sees the window size under test.
  void SetUp() override {
    GameUIFixture::SetUp();
    savedSize = {engine::Screen::width, engine::Screen::height};
    std::tie(engine::Screen::width, engine::Screen::height) = GetParam();
    root = uiRoot->GetComponent<engine::UIRoot>();
  }
  // The screen size is static and would otherwise carry over into later tests.
  void TearDown() override { std::tie(engine::Screen::width, engine::Screen::height) = savedSize; }

  // The screen box around an object's widgets and those of everything below it.
  ScreenBox BoxOf(engine::GameObject* object) {
    // Starts inside out, so the first corner measured replaces all four sides. An object without
    // widgets keeps this box, which overlaps nothing.
    ScreenBox box{1e9f, 1e9f, -1e9f, -1e9f};
    for (engine::UIWidget* widget : object->GetComponentsInChildren<engine::UIWidget>(true)) {
      const engine::Matrix4x4 toScreen = root->LocalToScreen(widget->transform());
      const engine::Rect r = widget->localRect();
      // Two opposite corners are enough for a rectangle that isn't rotated. Taking the minimum and
      // maximum of both means it doesn't matter which one ends up on top after the change to y
      // down.
      for (engine::Vector2 corner :
           {engine::Vector2{r.x, r.y}, engine::Vector2{r.xMax(), r.yMax()}}) {
        const engine::Vector3 at = toScreen.MultiplyPoint3x4(engine::Vector3(corner));
        box = {std::min(box.left, at.x), std::min(box.top, at.y), std::max(box.right, at.x),
               std::max(box.bottom, at.y)};
      }
    }
    return box;
  }

  // An overlay as it stands once its animation has brought it in, with a long text.
  engine::GameObject* Shown(const std::string& path, const std::string& label,
                            const std::string& words) {
    // This three-argument version hides the Shown of GameUIFixture, which only asks whether an
    // object is active. Scale and text are set before measuring because the box is taken from the
    // transformed widgets.
    engine::GameObject* overlay = At(path);
    overlay->transform().SetLocalScale(engine::Vector3::one());
    At(path + "/" + label)->GetComponent<engine::UILabel>()->SetText(words);
    return overlay;
  }

  std::pair<int, int> savedSize;
  engine::UIRoot* root = nullptr;
};

TEST_P(EndScreenLayoutTest, PopUpsAndTheMessageLineLeaveEveryElementFree) {
  BeginPlay();
  std::vector<std::pair<std::string, engine::GameObject*>> overlays = {
      {"score pop-up", Shown("Prompts/ScorePrompt", "Label", "GOT 12345 BONUS")},
      {"seconds pop-up", Shown("Prompts/TimerPrompt", "Label", "GOT 150 SECONDS")},
      {"money pop-up", Shown("Prompts/MoneyPrompt", "Label", "GOT 50 $")},
      {"message line",
       Shown("MessageCentre/Sprite_LowerMessage", "message", "You Made New High Score.")}};
  const ScreenBox screen{0, 0, static_cast<float>(engine::Screen::width),
                         static_cast<float>(engine::Screen::height)};
  // Neither end screen is opened: their boxes come from transforms and widget rectangles alone, so
  // both can be measured in one run.
  for (const char* endScreen : {"GameComp", "GameOver"}) {
    SCOPED_TRACE(endScreen);
    std::vector<std::pair<std::string, ScreenBox>> boxes;
    for (const auto& [name, overlay] : overlays) boxes.emplace_back(name, BoxOf(overlay));
    for (engine::Transform* element :
         At(std::string(endScreen) + "/Background")->transform().children()) {
      boxes.emplace_back(element->gameObject().name(), BoxOf(&element->gameObject()));
    }
    // Keeps the test from passing on a background with hardly any children to compare. With four
    // overlays, at least 4 + 4 = 8 boxes are needed.
    ASSERT_GE(boxes.size(), overlays.size() + 4) << "title, score and three buttons";
    for (size_t i = 0; i < boxes.size(); ++i) {
      const auto& [name, box] = boxes[i];
      EXPECT_TRUE(box.left >= screen.left && box.top >= screen.top && box.right <= screen.right &&
                  box.bottom <= screen.bottom)
          << name << " " << box << " leaves the screen";
      // Starting at i + 1 tests each pair once, 28 pairs for 8 boxes. Overlays are compared with
      // each other too, so two of them showing together must not collide either.
      for (size_t j = i + 1; j < boxes.size(); ++j) {
        EXPECT_FALSE(box.Overlaps(boxes[j].second))
            << name << " " << box << " overlaps " << boxes[j].first << " " << boxes[j].second;
      }
    }
  }
}

// Both sizes have the same 16:9 shape and differ in scale by 1.5.
INSTANTIATE_TEST_SUITE_P(WindowSizes, EndScreenLayoutTest,
                         testing::Values(std::pair{1280, 720}, std::pair{1920, 1080}));

}  // namespace
