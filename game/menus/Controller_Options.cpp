/*
 * Runs the options page: clicks, bar drags and keys end in small change methods that edit
 * `options`, then share one tail, Changed(), which saves, applies and redraws. The steering scheme
 * is kept outside `options` and takes its own shorter path. Update() works only while the page
 * shows, and serves a held volume bar first, then either a pending key rebind or the row keys,
 * never both. Show() redraws the page from the current state, so the change methods don't touch
 * widgets themselves.
 */
#include "game/menus/Controller_Options.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/services/PlayerPrefs.h"
#include "engine/ui/InputLayer.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIPointer.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UISprite.h"
#include "game/round/DrivingKeyHints.h"
#include "game/state/Controller_StaticValues.h"
#include "game/traffic/QualityLevel.h"

namespace taxi {

using engine::Input;
using SV = Controller_StaticValues;

TAXI_REGISTER_COMPONENT(Controller_Options);

// Show() indexes this with the quality level itself, so the names follow the order of the levels.
const char* const Controller_Options::kQualityNames[6] = {"LOWEST", "LOW",       "MEDIUM",
                                                          "HIGH",   "VERY HIGH", "ULTRA"};
// Same order as GameOptions::kRebindable: Show() finds an action's index there and reads its name
// here.
const char* const Controller_Options::kActionNames[kKeyRows] = {"THROTTLE", "BRAKE", "LEFT",
                                                                "RIGHT", "HAND BRAKE"};

namespace {

// Labels the scene leaves unset are skipped, so callers need no null checks.
void Write(engine::UILabel* label, const std::string& text) {
  if (label) label->SetText(text);
}

}  // namespace

void Controller_Options::Reflect(engine::Reflector& r) {
  r.Field("page", page);
  r.Field("musicBar", musicBar);
  r.Field("effectsBar", effectsBar);
  r.Field("musicValue", musicValue);
  r.Field("effectsValue", effectsValue);
  r.Field("fullscreenValue", fullscreenValue);
  r.Field("qualityValue", qualityValue);
  r.Field("controlValue", controlValue);
  r.Field("prompt", prompt);
  r.Field("keyButtons", keyButtons);
  r.Field("rows", rows);
  r.Field("focus", focus);
  r.Field("keys", keys);
  r.Field("keysHint", keysHint);
  r.Handler("Clicked_MusicDown", [this] { ChangeMusic(-kVolumeStep); });
  r.Handler("Clicked_MusicUp", [this] { ChangeMusic(kVolumeStep); });
  r.Handler("Clicked_EffectsDown", [this] { ChangeEffects(-kVolumeStep); });
  r.Handler("Clicked_EffectsUp", [this] { ChangeEffects(kVolumeStep); });
  r.Handler("OnMusicBarPress", [this] { PressVolumeBar(musicBar); });
  r.Handler("OnEffectsBarPress", [this] { PressVolumeBar(effectsBar); });
  r.Handler("Clicked_QualityDown", [this] { ChangeQuality(-1); });
  r.Handler("Clicked_QualityUp", [this] { ChangeQuality(1); });
  r.Handler("Clicked_Fullscreen", [this] { Clicked_Fullscreen(); });
  r.Handler("Clicked_ControlScheme", [this] { Clicked_ControlScheme(); });
  // One handler per rebindable action, its name built from the action's own, so a scene button
  // must use that exact spelling. `i` is captured by value, as each handler outlives the loop.
  for (int i = 0; i < kKeyRows; ++i) {
    const std::string action(engine::ToString(GameOptions::kRebindable[static_cast<size_t>(i)]));
    r.Handler("Clicked_Rebind_" + action, [this, i] { Clicked_Rebind(i); });
  }
}

// Reloads the saved options, so the page doesn't show a stale copy, and drops a rebind left
// pending.
void Controller_Options::Open() {
  options = GameOptions::Load();
  rebinding_.reset();
  focusedRow = 0;
  Show();
}

void Controller_Options::ChangeMusic(int byPercent) {
  options.musicVolume =
      engine::Mathf::Clamp(options.musicVolume + byPercent, 0, GameOptions::kFullVolume);
  Changed();
}

void Controller_Options::ChangeEffects(int byPercent) {
  options.effectsVolume =
      engine::Mathf::Clamp(options.effectsVolume + byPercent, 0, GameOptions::kFullVolume);
  Changed();
}

// Stops at both ends instead of wrapping; a press at the limit still saves and redraws.
void Controller_Options::ChangeQuality(int by) {
  options.quality =
      engine::Mathf::Clamp(options.quality + by, QualityLevel::kLowest, QualityLevel::kHighest);
  Changed();
}

void Controller_Options::PressVolumeBar(engine::UISprite* bar) {
  draggedBar_ = bar;
  DragVolumeBar();
}

// Turns the pointer's x into a volume along the bar's on-screen span, which is taken as half the
// width either side of its origin. With edges at 200 and 600 px, a pointer at 500 gives a share of
// 0.75, so three quarters of kFullVolume.
void Controller_Options::DragVolumeBar() {
  auto* root = gameObject().GetComponent<engine::UIRoot>();
  if (!draggedBar_ || !root) return;
  const engine::Matrix4x4 toScreen = root->LocalToScreen(draggedBar_->transform());
  const float half = draggedBar_->width / 2;
  const float left = toScreen.MultiplyPoint3x4({-half, 0, 0}).x;
  const float right = toScreen.MultiplyPoint3x4({half, 0, 0}).x;
  // A bar without width on screen would divide by zero below.
  if (right <= left) return;
  const float share = (engine::UIPointer::current().position.x - left) / (right - left);
  // A held pointer may leave the bar; past its ends the volume stays at 0 or full.
  const int volume = engine::Mathf::Clamp(
      static_cast<int>(std::lround(share * GameOptions::kFullVolume)), 0, GameOptions::kFullVolume);
  int& target = draggedBar_ == musicBar ? options.musicVolume : options.effectsVolume;
  // Runs every frame of the drag, so an unmoved volume must not save again.
  if (volume == target) return;
  target = volume;
  Changed();
}

void Controller_Options::Clicked_Fullscreen() {
  options.fullscreen = !options.fullscreen;
  options.ApplyWindow();
  Changed();
}

// Any value other than 2 becomes 2. The scheme isn't part of `options`, so its key is written here
// and Changed() isn't needed.
void Controller_Options::Clicked_ControlScheme() {
  // The same choice, and the same saved key, as the round's steering buttons.
  SV::currentControl = SV::currentControl == 2 ? 1 : 2;
  engine::PlayerPrefs::SetInt("currentControl", SV::currentControl);
  Show();
}

void Controller_Options::Clicked_Rebind(int index) {
  if (index < 0 || index >= kKeyRows) return;
  rebinding_ = GameOptions::kRebindable[static_cast<size_t>(index)];
  // A click at frame 100 is read from 101 on. Without this, Update() later in frame 100 could bind
  // the very key that pressed the row.
  rebindFromFrame_ = engine::Time::frameCount + 1;
  // Moves the focus to the clicked row: Row::Keys is 5, so index 2 is row 7.
  focusedRow = static_cast<int>(Row::Keys) + index;
  Show();
}

void Controller_Options::CancelRebind() {
  rebinding_.reset();
  Show();
}

// The frame stamp matters because rebinding_ is already empty once a key is taken; a caller asking
// later in that frame must still leave the press alone.
bool Controller_Options::TakesKeys() const {
  return rebinding_.has_value() || keysTakenFrame_ == engine::Time::frameCount;
}

void Controller_Options::Update() {
  // Hiding the page ends a wait or drag, otherwise TakesKeys() would go on claiming keys for a
  // page nobody sees.
  if (!page || !page->activeInHierarchy()) {
    rebinding_.reset();
    draggedBar_ = nullptr;
    return;
  }
  if (draggedBar_) {
    if (engine::UIPointer::current().down) {
      DragVolumeBar();
    } else {
      // Release needs no save, since each step of the drag has saved already.
      draggedBar_ = nullptr;
    }
  }
  if (rebinding_) {
    if (engine::Time::frameCount >= rebindFromFrame_) ReadRebindKey();
    // Row keys stay unread during the wait, so an arrow can be bound without also moving the
    // focus.
    return;
  }
  ReadKeys();
}

void Controller_Options::ReadRebindKey() {
  // The page reads as the menu's screen: a prompt over it takes the keys.
  if (!engine::InputLayer::screen().ownsInput()) return;
  // Tested before the key list, so the back key cancels and can't be bound.
  if (Input::backPressed()) {
    keysTakenFrame_ = engine::Time::frameCount;
    CancelRebind();
    return;
  }
  for (const std::string& key : Input::KeysDown()) {
    // Gamepad and mouse presses don't end the wait. Of several keys pressed in one frame, the
    // first accepted one is bound.
    if (Input::IsGamepadName(key) || Input::IsMouseName(key)) continue;
    keysTakenFrame_ = engine::Time::frameCount;
    options.keys.Rebind(*rebinding_, key);
    rebinding_.reset();
    Changed();
    return;
  }
}

void Controller_Options::ReadKeys() {
  const engine::InputLayer& screen = engine::InputLayer::screen();
  const int before = focusedRow;
  // Adding kRows keeps the left side of % from going negative: up from row 0 gives kRows - 1, the
  // last row.
  if (screen.AnyKeyDown(keys.up)) focusedRow = (focusedRow + kRows - 1) % kRows;
  if (screen.AnyKeyDown(keys.down)) focusedRow = (focusedRow + 1) % kRows;
  if (focusedRow != before) Show();
  // Read after the focus has moved, so a press in the same frame acts on the new row.
  if (screen.AnyKeyDown(keys.less)) Activate(focusedRow, -1);
  if (screen.AnyKeyDown(keys.more)) Activate(focusedRow, 1);
  if (screen.AnyKeyDown(keys.choose)) Activate(focusedRow, 0);
}

// `step` -1 or 1 moves a row's value; 0 is a press on it.
void Controller_Options::Activate(int row, int step) {
  switch (row) {
    case static_cast<int>(Row::Music):
      if (step != 0) ChangeMusic(step * kVolumeStep);
      return;
    case static_cast<int>(Row::Effects):
      if (step != 0) ChangeEffects(step * kVolumeStep);
      return;
    case static_cast<int>(Row::Fullscreen):
      // With only two states, less, more and choose all flip the value; the steering row does the
      // same.
      Clicked_Fullscreen();
      return;
    case static_cast<int>(Row::Quality):
      if (step != 0) ChangeQuality(step);
      return;
    case static_cast<int>(Row::Control):
      Clicked_ControlScheme();
      return;
    default:
      // Rows from Row::Keys on start a rebind, row 7 giving index 2. Less and more do nothing
      // here.
      if (step == 0) Clicked_Rebind(row - static_cast<int>(Row::Keys));
      return;
  }
}

void Controller_Options::Changed() {
  options.Save();
  options.Apply();
  Show();
}

void Controller_Options::Show() {
  constexpr float kFull = GameOptions::kFullVolume;
  if (musicBar) musicBar->SetFillAmount(static_cast<float>(options.musicVolume) / kFull);
  if (effectsBar) effectsBar->SetFillAmount(static_cast<float>(options.effectsVolume) / kFull);
  Write(musicValue, std::to_string(options.musicVolume) + " %");
  Write(effectsValue, std::to_string(options.effectsVolume) + " %");
  Write(fullscreenValue, options.fullscreen ? kOn : kOff);
  // The number is printed as stored, while the clamp keeps an out-of-range value from reading past
  // the names.
  Write(qualityValue, std::to_string(options.quality) + "  " +
                          kQualityNames[engine::Mathf::Clamp(options.quality, QualityLevel::kLowest,
                                                             QualityLevel::kHighest)]);
  Write(controlValue, SV::currentControl == 2 ? kButtons : kTilt);
  // Bounded by both counts, so a scene may supply fewer buttons than there are actions.
  for (int i = 0; i < kKeyRows && i < static_cast<int>(keyButtons.size()); ++i) {
    engine::GameObject* button = keyButtons[static_cast<size_t>(i)];
    engine::Transform* caption = button ? button->transform().Find("Label") : nullptr;
    if (!caption) continue;
    const engine::DrivingAction action = GameOptions::kRebindable[static_cast<size_t>(i)];
    Write(
        caption->gameObject().GetComponent<engine::UILabel>(),
        rebinding_ == action ? "..." : DrivingKeyHints::KeyCaption(options.keys.boundKey(action)));
  }
  if (rebinding_) {
    // The search always finds its action, because rebinding_ is only ever set from this same
    // array.
    const auto index =
        std::find(GameOptions::kRebindable.begin(), GameOptions::kRebindable.end(), *rebinding_) -
        GameOptions::kRebindable.begin();
    Write(prompt, std::string("Press a key for ") + kActionNames[index] + "   Esc cancels");
  } else {
    Write(prompt, keysHint);
  }
  if (focus && focusedRow < static_cast<int>(rows.size()) &&
      rows[static_cast<size_t>(focusedRow)]) {
    // Only y is copied, from one local position to another, so the frame and the rows need a
    // common parent space to line up.
    engine::Vector3 at = focus->transform().localPosition();
    at.y = rows[static_cast<size_t>(focusedRow)]->transform().localPosition().y;
    focus->transform().SetLocalPosition(at);
  }
}

}  // namespace taxi
