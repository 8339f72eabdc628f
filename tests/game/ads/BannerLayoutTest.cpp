/*
 * Checks that the banner areas leave the game HUD's buttons uncovered. The test builds the GameUI
 * template, collects the buttons under GamePlay, then sets four window sizes in turn. For each
 * size it takes the top and bottom banner rectangles from hub, converts every button's widget to
 * screen pixels and looks for an overlap.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/SceneLoader.h"
#include "engine/render/Screen.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UIWidget.h"
#include "tests/game/ads/AdsFixture.h"

namespace {

using BannerLayoutTest = AdsFixture;

// Strict comparisons let rectangles share an edge: a banner covering y 0 to 50 does not overlap a
// button that starts at y 50, since 50 < 50 is false.
bool Overlap(const engine::Rect& a, const engine::Rect& b) {
  return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

// Where a widget sits on the screen, in px from the top-left.
engine::Rect ScreenRect(const engine::UIRoot& root, const engine::UIWidget& widget) {
  const engine::Rect local = widget.localRect();
  const engine::Matrix4x4 toScreen = root.LocalToScreen(widget.transform());
  const engine::Vector3 a = toScreen.MultiplyPoint({local.x, local.y, 0});
  const engine::Vector3 b = toScreen.MultiplyPoint({local.xMax(), local.yMax(), 0});
  // The transform may turn an axis over and swap the corners, so the smaller coordinate and the
  // absolute difference keep the size from going negative.
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

TEST_F(BannerLayoutTest, BannersKeepClearOfTheHudsButtonsAtEveryWindowShape) {
  const nlohmann::json node = {{"template", "templates/GameUI"}, {"name", "UI Root"}};
  engine::GameObject* ui = engine::SceneLoader::BuildObject(*world, node, "test", nullptr);
  auto* root = ui->GetComponent<engine::UIRoot>();
  engine::Transform* hud = ui->transform().Find("GamePlay");
  ASSERT_NE(hud, nullptr);
  const std::vector<engine::UIButton*> buttons =
      hud->gameObject().GetComponentsInChildren<engine::UIButton>(true);
  // With no buttons found, the loops below would pass without checking anything.
  ASSERT_GE(buttons.size(), 8u);
  // The screen size is static and would carry over into later tests.
  const int savedWidth = engine::Screen::width, savedHeight = engine::Screen::height;
  for (auto [width, height] : {std::pair{1280, 720}, {1920, 1080}, {1024, 768}, {2560, 1080}}) {
    engine::Screen::width = width;
    engine::Screen::height = height;
    for (bool top : {true, false}) {
      const engine::Rect banner =
          hub.BannerRect(top, static_cast<float>(width), static_cast<float>(height));
      for (engine::UIButton* button : buttons) {
        auto* widget = button->gameObject().GetComponent<engine::UIWidget>();
        ASSERT_NE(widget, nullptr) << button->gameObject().name();
        EXPECT_FALSE(Overlap(banner, ScreenRect(*root, *widget)))
            << button->gameObject().name() << " under the " << (top ? "top" : "bottom")
            << " banner at " << width << " x " << height;
      }
    }
  }
  engine::Screen::width = savedWidth;
  engine::Screen::height = savedHeight;
}

}  // namespace
