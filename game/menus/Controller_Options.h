#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/input/DrivingAction.h"
#include "game/menus/OptionsKeySettings.h"
#include "game/state/GameOptions.h"

namespace engine {
class UILabel;
class UISprite;
}  // namespace engine

namespace taxi {

// The main menu's options page: music and effects volume, fullscreen, graphics quality, the
// steering scheme and the driving keys. Every change applies at once and is saved.
class Controller_Options : public engine::Behaviour {
  TAXI_COMPONENT(Controller_Options)

 public:
  // The page's rows, top to bottom, as the keyboard walks them.
  enum class Row { Music, Effects, Fullscreen, Quality, Control, Keys };
  static constexpr int kKeyRows = static_cast<int>(GameOptions::kRebindable.size());
  static constexpr int kRows = static_cast<int>(Row::Keys) + kKeyRows;
  static constexpr int kVolumeStep = 10;  // % a press moves a slider
  static const char* const kQualityNames[6];
  static const char* const kActionNames[kKeyRows];  // as the page names the rebound actions
  static constexpr const char* kTilt = "TILT";
  static constexpr const char* kButtons = "BUTTONS";
  static constexpr const char* kOn = "ON";
  static constexpr const char* kOff = "OFF";

  engine::GameObject* page = nullptr;  // keys count only while it shows
  engine::UISprite* musicBar = nullptr;
  engine::UISprite* effectsBar = nullptr;
  engine::UILabel* musicValue = nullptr;
  engine::UILabel* effectsValue = nullptr;
  engine::UILabel* fullscreenValue = nullptr;
  engine::UILabel* qualityValue = nullptr;
  engine::UILabel* controlValue = nullptr;
  engine::UILabel* prompt = nullptr;            // what the page waits for, or the keys that work it
  std::vector<engine::GameObject*> keyButtons;  // throttle, brake, left, right, hand brake
  std::vector<engine::GameObject*> rows;        // one a row, top to bottom
  engine::GameObject* focus = nullptr;          // the frame round the focused row
  OptionsKeySettings keys;
  std::string keysHint;  // the prompt while no key is being rebound

  GameOptions options;
  int focusedRow = 0;

  // The page opens from the saved progress.
  void Open();
  void ChangeMusic(int byPercent);
  void ChangeEffects(int byPercent);
  void ChangeQuality(int by);
  // A press on a volume bar sets the volume under the pointer, and drags it while held.
  void PressVolumeBar(engine::UISprite* bar);
  void Clicked_Fullscreen();
  void Clicked_ControlScheme();
  // Waits for the next key for the rebound action `index` (0 .. kKeyRows - 1).
  void Clicked_Rebind(int index);
  void CancelRebind();
  std::optional<engine::DrivingAction> rebinding() const { return rebinding_; }
  // Keys this frame are the page's: it waits for a key, or took one in this frame.
  bool TakesKeys() const;

  void Reflect(engine::Reflector& r) override;
  void Update() override;

 private:
  void ReadRebindKey();
  void DragVolumeBar();
  void ReadKeys();
  void Activate(int row, int step);
  void Changed();
  void Show();

  std::optional<engine::DrivingAction> rebinding_;
  engine::UISprite* draggedBar_ = nullptr;
  int rebindFromFrame_ = 0;  // the press that began the wait is not the new key
  int keysTakenFrame_ = -1;
};

}  // namespace taxi
