#pragma once

#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/GUISkin.h"
#include "engine/ui/InputLayer.h"

namespace taxi {

// The app's start-up behaviour in the first scene, kept for the whole run: it opens the splash
// scene, takes the host's splash view away after a second, signs the player in, and holds the
// two flags through which the main menu's exit prompt and the more-games prompt hand control
// back and forth. The more-games prompt is drawn with the immediate-mode GUI while it is open;
// it owns the input then, and the back key works its BACK button.
class veltrano_engine : public engine::Behaviour {
  TAXI_COMPONENT(veltrano_engine)

 public:
  static constexpr const char* kSplashScene = "Scene_Splash";
  static constexpr float kHideDelay = 1;          // s from the first frame to "hideSplashView"
  static constexpr float kReferenceWidth = 800;   // units of the prompt's layout
  static constexpr float kReferenceHeight = 480;  // units of the prompt's layout
  static constexpr int kDownloadFrames = 30;      // frames of `download_games` per cycle
  static constexpr int kCycleEnd = 50;            // the frame counter restarts after this

  static inline engine::GUISkin ads_skin;
  static inline std::string AppID;
  static inline bool isShare = false;
  static inline bool is_menu = false;  // the more-games prompt is drawn (while a prompt is open)
  static inline bool is_menu_close = false;
  static inline int _CheckSound = 0;
  static inline int fullAds_counter = 0;
  static inline bool is_active_menu = false;  // the main page should come back
  static inline bool is_show_prompt = false;  // an exit or more-games prompt is open

  bool is_login = false;
  int temp = 0;
  std::shared_ptr<engine::Texture2D> txt_bg, txt_back, txt_exit, _txt_rateus, txt_exit_text,
      more_games, download_games, game_bg;
  std::shared_ptr<engine::Texture2D> games;  // the picture of the more-games button now
  float _size = 15;                          // % the buttons are enlarged by

  // Back to the values of class initialisation (a new run of the app; tests).
  static void ResetClassValues();

  engine::Routine Hide();
  void SwipeTexture();
  void prompt_cp();

  void Reflect(engine::Reflector& r) override;
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnGUI() override;

 private:
  void LoadSkin();
  void ShowPromptInput();
  void Back();

  engine::InputLayer promptInput_;
};

}  // namespace taxi
