#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Vector3.h"
#include "game/round/GUIKeySettings.h"

namespace engine {
class InputLayer;
class Rigidbody;
class UILabel;
class UISprite;
}  // namespace engine

namespace taxi {

// Every screen of the game scene apart from the HUD values: the tutorial pages, the control and
// fare options, the driving buttons, pause and resume, restart, next round and the way back to
// the main menu, the game-over and round-won screens, the bonus-money button and the rotating
// statistics line. It sits on "UI Root"; buttons call its handlers by name.
class Controller_GUIController : public engine::Behaviour {
  TAXI_COMPONENT(Controller_GUIController)

 public:
  static constexpr int tutorialScreen_1 = 1, tutorialScreen_2 = 2, tutorialScreen_3 = 3,
                       tutorialScreen_4 = 4, tutorialScreen_5 = 5, tutorialScreen_6 = 6,
                       tutorialScreen_7 = 7;
  static constexpr int kFareCount = 9;
  static constexpr int kBonusMoney = 10;        // $ per use of the bonus button
  static constexpr float kPressedScale = 1.1f;  // a held driving button grows by this
  static constexpr float kReloadDelay = 1;      // s between restart or next and the reload
  static constexpr int kRatePromptAfter = 2;    // game overs per scene load before the prompt
  static constexpr float kMenuRoundTime = 500;  // s left on the timer after leaving a round
  static constexpr const char* kGameScene = "Scene_Game";
  static constexpr const char* kMainMenuScene = "Scene_MainMenu";
  static constexpr const char* kLeaderboard = "Best Score";

  // Screen paths below "UI Root".
  static constexpr const char* kGamePlayPath = "GamePlay";
  static constexpr const char* kGamePausePath = "GamePause";
  static constexpr const char* kGameOverPath = "GameOver";
  static constexpr const char* kGameCompPath = "GameComp";
  static constexpr const char* kControlOptionPath = "menu_ControlOption/Control_Option";
  static constexpr const char* kFareOptionPath = "menu_ControlOption/FareOption";
  static constexpr const char* kMessageCentrePath = "MessageCentre";
  static constexpr const char* kScoreLosePath = "GameOver/Background/2D Sprite/score";
  static constexpr const char* kScoreWinPath = "GameComp/Background/2D Sprite/score";
  static constexpr const char* kStatName = "Stat";

  struct Fare {
    int cat;
    int dollars;
    const char* message;
  };
  static const std::array<Fare, kFareCount> kFares;

  engine::UISprite* speed_leftBar = nullptr;
  engine::UISprite* speed_rightBar = nullptr;

  // Screens, found on the first frame.
  engine::GameObject* menu_GamePlay = nullptr;
  engine::GameObject* menu_GamePause = nullptr;
  engine::GameObject* menu_GameOver = nullptr;
  engine::GameObject* menu_GameComp = nullptr;
  engine::GameObject* menu_ControlOption = nullptr;
  engine::GameObject* menu_FareOption = nullptr;
  engine::GameObject* messageCentre = nullptr;
  engine::GameObject* touchControl = nullptr;  // declared; no rule uses it
  engine::GameObject* showStat = nullptr;      // the statistics line, "GamePlay/Stat"

  engine::GameObject* handBrake = nullptr;      // for tilt steering
  engine::GameObject* handBrake_Mid = nullptr;  // centred, for button steering
  engine::GameObject* bonusButton = nullptr;
  engine::GameObject* accelerator = nullptr;
  engine::GameObject* brake = nullptr;

  engine::Vector3 storedVelocity;     // m/s, the taxi's at pause
  engine::Vector3 storedAngVelocity;  // rad/s, the taxi's at pause

  int currentSelectedFare = 1;
  float showStatTime = 10;     // s of play at the next statistics tick
  float showStatTimeGap = 10;  // s
  int optionStat = 1;          // next statistic: 1 distance, 2 crashes, 3 deliveries

  engine::GameObject* tutorialParent = nullptr;
  std::array<engine::GameObject*, 8> tutorial{};  // tutorial_1 .. tutorial_8
  engine::GameObject* tutorial_Back = nullptr;
  engine::GameObject* tutorial_Next = nullptr;
  int currentTutorialScreen = tutorialScreen_1;

  engine::GameObject* LeftRightPanel = nullptr;

  float bonusTime = 180;     // s of play at which the bonus button shows
  float bonusTimeGap = 180;  // s

  engine::UILabel* label_ScoreLose = nullptr;
  engine::UILabel* label_ScoreWin = nullptr;
  int score = 0;          // last score handed to the leaderboard
  bool is_login = false;  // the host's last "isLogin" answer
  int rate_count = 0;     // game overs since the scene loaded

  GUIKeySettings keys;

  // Driving buttons: they write only the shared input flags.
  void onPress_Acc();
  void onRelease_Acc();
  void onPress_Brake();
  void onRelease_Brake();
  void onPress_HB();
  void onRelease_HB();
  void onPress_right();
  void onRelease_right();
  void onPress_Left();
  void onRelease_Left();

  void Clicked_Pause();
  void Clicked_Resume();
  void Clicked_Restart();
  void Clicked_Next();
  void Clicked_MainMenu();
  void Clicked_JoyStick();
  void Clicked_Tilt();
  void Clicked_DontShow();
  void Clicked_OkControl();
  // `number` 1 .. 9, as on the fare screen's buttons.
  void Clicked_Fare(int number);
  void Clicked_OkFare();
  void Clicked_BonusButton();
  void Clicked_Tutorial_Next();
  void Clicked_Tutorial_Back();
  void Clicked_Tutorial_Done();

  // The round has ended (won when gameWin is set); Controller_Main calls it by name.
  void SetGameOver();
  void UpdateSpeedoMeter();

  void SwitchTutorialScreen();
  void ChangeControls();
  void ChangeDontShow();
  void ShowHandBrakeForScheme();
  void ShowNextStat();

  void Reflect(engine::Reflector& r) override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void FindScreens();
  void StartRound();
  void ShowGamePlay();
  void ResetForReload();
  void SaveProgress();
  void OpenRatePrompt();
  void SubmitHighScore();
  void ShowPressedButtons();
  void HandleScreenKeys();
  static bool AnyKeyDown(const engine::InputLayer& input, const std::vector<std::string>& names);
  static engine::Rigidbody* Taxi();
};

}  // namespace taxi
