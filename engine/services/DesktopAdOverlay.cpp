/*
 * Gives the desktop ads their time and draws them. Update handles the back key first and then
 * advances the ads by the frame's real time; OnGUI draws the banners and, when there is one, the
 * card over them. The ad state lives in the DesktopAds object that Ads() picks, and this component
 * keeps only a pointer to it. The back key, the "CloseAd" handler and both card buttons all end in
 * CloseAd.
 */
#include "engine/services/DesktopAdOverlay.h"

#include <cmath>
#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/render/Screen.h"
#include "engine/services/DesktopAds.h"
#include "engine/ui/GUI.h"

namespace engine {

TAXI_REGISTER_COMPONENT(DesktopAdOverlay);

namespace {

GUIStyle Filled(Color color, int fontSize = 20, Color text = Color::white()) {
  GUIStyle style;
  style.backgroundColor = color;
  style.textColor = text;
  style.fontSize = fontSize;
  return style;
}

}  // namespace

void DesktopAdOverlay::Reflect(Reflector& r) {
  r.Handler("CloseAd", [this] { CloseAd(); });
}

DesktopAds& DesktopAdOverlay::Ads() {
  return ads ? *ads : DesktopAds::Shared();
}

void DesktopAdOverlay::CloseAd() {
  Ads().CloseCard();
}

void DesktopAdOverlay::Update() {
  // The back key closes an interstitial or skips a video, as the close button does.
  if (Ads().card() && Ads().cardInput().backPressed()) CloseAd();
  // Ads play in real time, also while the game is paused.
  Ads().Poll(Time::unscaledDeltaTime);
}

void DesktopAdOverlay::OnGUI() {
  // Ads cover every other GUI of the frame, whoever draws after this.
  GUI::onTop = true;
  // DrawAds returns early when there is no card. Being a separate call, it still lets onTop be
  // reset, without which later GUI would count as on top too.
  DrawAds();
  GUI::onTop = false;
}

void DesktopAdOverlay::DrawAds() {
  DesktopAds& desktop = Ads();
  const float width = static_cast<float>(Screen::width);
  const float height = static_cast<float>(Screen::height);
  // The layout is in units of a 1280 x 720 screen, and the smaller ratio keeps it from
  // overflowing: 1920 x 1080 gives 1.5, 1920 x 720 gives 1.
  const float scale = std::min(width / 1280, height / 720);
  auto px = [scale](float units) { return units * scale; };
  const int smallText = static_cast<int>(std::lround(px(20)));
  const int largeText = static_cast<int>(std::lround(px(40)));

  for (const DesktopAdBanner& banner : desktop.banners()) {
    Rect strip = desktop.BannerRect(banner.top, width, height);
    GUI::Box(strip, "AD  " + banner.network + ": earn more!",
             Filled({0.1f, 0.35f, 0.75f, 0.95f}, smallText));
  }

  const auto& card = desktop.card();
  if (!card) return;
  // A network's card covers the whole screen, so nothing of the game below it is drawn.
  GUI::Box({0, 0, width, height}, {}, Filled({0.05f, 0.06f, 0.1f, 1}));
  // The margins scale and the panel takes what is left: 800 x 500 at 1280 x 720, but 1440 x 500 at
  // 1920 x 720.
  const Rect panel{px(240), px(110), width - 2 * px(240), height - 2 * px(110)};
  GUI::Box(panel, {}, Filled({0.98f, 0.8f, 0.15f, 1}));
  const bool video = card->kind == AdKind::Video;
  GUI::Label({panel.x, panel.y + px(40), panel.width, px(60)},
             video ? "Rewarded video" : "Advertisement",
             Filled(Color::clear(), largeText, {0.1f, 0.1f, 0.1f, 1}));
  GUI::Label({panel.x, panel.y + px(110), panel.width, px(40)}, card->network,
             Filled(Color::clear(), smallText, {0.2f, 0.2f, 0.2f, 1}));
  if (video) {
    const Rect bar{panel.x + px(60), panel.yMax() - px(150), panel.width - px(120), px(36)};
    GUI::Box(bar, {}, Filled({0.2f, 0.2f, 0.2f, 1}));
    GUI::Box({bar.x, bar.y, bar.width * card->progress(), bar.height}, {},
             Filled({0.1f, 0.7f, 0.25f, 1}));
    // Rounded up so that 0 shows only when the time is over: 1.8 s left reads as 2. The max keeps
    // an overrun from going negative.
    const int left = static_cast<int>(std::ceil(std::max(card->duration - card->elapsed, 0.0f)));
    GUI::Label({bar.x, bar.y - px(50), bar.width, px(40)},
               "Reward in " + std::to_string(left) + " s",
               Filled(Color::clear(), smallText, {0.1f, 0.1f, 0.1f, 1}));
    if (GUI::Button({panel.xMax() - px(170), panel.yMax() - px(90), px(140), px(60)}, "Skip",
                    desktop.cardInput())) {
      CloseAd();
    }
  } else if (GUI::Button({panel.xMax() - px(90), panel.y + px(20), px(70), px(70)}, "X",
                         desktop.cardInput())) {
    CloseAd();
  }
}

}  // namespace engine
