#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Vector2.h"
#include "game/menus/MenuKeySettings.h"

namespace engine {
class InputLayer;
class UILabel;
class UIScrollBar;
}  // namespace engine

namespace taxi {

class Controller_Options;

// The main menu scene: a carousel of options (swipe, arrows or the side buttons), the about,
// help, achievements and licence pages, the sound toggle, the leaderboard, the privacy text,
// the exit prompt with its rate-us, more-games and watch-video links, and Play, which leads
// through a loading page to the garage.
class Controller_MainMenu : public engine::Behaviour {
  TAXI_COMPONENT(Controller_MainMenu)

 public:
  static constexpr std::uint8_t MAIN_MENU = 1, ACHI_MENU = 2, ABOUT_MENU = 3, LICE_MENU = 4,
                                HELP_MENU = 5, LOAD_MENU = 6, EXIT_MENU = 7, OPTIONS_MENU = 8,
                                NONE = 99;
  static constexpr int kAchievements = 16;
  static constexpr int kLicences = 9;
  static constexpr const char* kGarageScene = "Scene_Garage";
  static constexpr float kGarageDelay = 0.5f;  // s of the loading page
  static constexpr float kMusicVolume = 0.4f;  // 0..1
  static constexpr float kSwipeShare = 0.1f;   // of the screen width
  static constexpr const char* kAchievementPrompt = "Press Any Achievment to see details. ";
  static const char* const kAchievementDetails[kAchievements];
  static constexpr std::uint8_t OPTIONS_OPTION = 7;
  // The carousel's options 1..7 as their buttons read.
  static const char* const kOptionNames[7];
  // The order the carousel steps through (About has a button of its own): options after Sound.
  static constexpr std::array<std::uint8_t, 6> kCarousel = {2, 3, OPTIONS_OPTION, 4, 5, 6};

  engine::GameObject* button_Current = nullptr;
  engine::GameObject* button_Prev = nullptr;
  engine::GameObject* button_Next = nullptr;
  engine::GameObject* gameObject_MainMenu = nullptr;
  engine::GameObject* gameObject_AboutMenu = nullptr;
  engine::GameObject* gameObject_AchieMenu = nullptr;
  engine::GameObject* gameObject_LicenseMenu = nullptr;
  engine::GameObject* gameObject_HelpMenu = nullptr;
  engine::GameObject* gameObject_LoadMenu = nullptr;
  engine::GameObject* gameObject_OptionsMenu = nullptr;
  Controller_Options* options = nullptr;  // the options page's controller, beside this one
  engine::GameObject* PrivacyPolicyPromt = nullptr;
  engine::UIScrollBar* ResetScrollView = nullptr;
  engine::GameObject* Exit_Prompt = nullptr;
  engine::GameObject* videoAd_Btn = nullptr;
  engine::GameObject* videoAdExit_Btn = nullptr;
  engine::UILabel* achievementDetail = nullptr;
  // The privacy text, one child a line; the lines inside the view show as it scrolls.
  engine::GameObject* privacyText = nullptr;
  float privacyLineHeight = 30;   // UI units
  float privacyViewHeight = 420;  // UI units

  std::uint8_t currentMenu = NONE;
  std::uint8_t switchToMenu = NONE;
  std::uint8_t currentLicenceShow = 1;
  std::uint8_t currentOptionButton = 2;
  std::uint8_t prevOptionButton = 6;
  std::uint8_t nextOptionButton = 3;
  float touchThreshhold_X = 0;  // px
  float touch_StartTime = 0;    // s of the menu clock
  float touch_EndTime = 0;      // s of the menu clock
  engine::Vector2 touch_StartPos;
  engine::Vector2 touch_EndPos;
  // Widgets whose drags are their own (the corner widget turns its strip with one): a drag
  // that starts on one of their buttons does not also step the carousel.
  std::vector<engine::GameObject*> dragOwners;
  bool touch_OnDragOwner = false;  // the last press landed on a drag owner's button
  bool swipeBegan_ = false;        // the press under way began while the menu owned the input
  float currentTime = 0;           // s since the menu started
  int totalLicence = 1;
  engine::GameObject* SoundOn = nullptr;
  std::vector<std::string> SOUND;  // sprite names: sound on, sound off
  bool is_login = false;
  int selectedAchievement = 0;  // the badge the keyboard last picked, 0 for none
  MenuKeySettings keys;

  void Clicked_Play();
  void Clicked_About();
  void Clicked_Sound();
  void Clicked_Achievment();
  void Clicked_License();
  void Clicked_Help();
  void Clicked_Options();
  void Clicked_CurrentButton();
  void Clicked_Prev();
  void Clicked_Next();
  void Clicked_Back();
  void Clicked_Back_AchieMenu();
  void Clicked_Back_AboutMenu();
  void Clicked_Back_LiceMenu();
  void Clicked_Back_HelpMenu();
  void Clicked_Back_OptionsMenu();
  void Clicked_Back_MainMenu() {}
  void Clicked_NextLicence();
  void Clicked_PrevLicence();
  void Clicked_Achieve(int number);
  void Clicked_Leaderboard();
  void Clicked_Share();
  void Clicked_MoreGames();
  // The exit prompt for a mouse or a touch screen without a back key (main page only).
  void Clicked_ExitPrompt();
  void OnPrivacyClick();
  void OnprivacyBackClick();
  void OnPrivacyScroll();
  void ScrollPrivacy(float by);
  void exit_yes();
  void exit_no();
  void rate_us();
  void Watch_Video();

  void IncOption();
  void DecOption();
  void UpdtaeTime();
  void SetDefaultText_Achie();
  void ShowLicence();
  void ChangeTexture();
  void resetValues();
  void LoadGarage();
  void FeachLeaderBoardData();
  void MakeCalculation();
  void InputHandler();
  bool OnDragOwner(engine::Vector2 pointer);  // Input's px, from the bottom left

  void Reflect(engine::Reflector& r) override;
  void Start() override;
  void Update() override;

 private:
  void BackKey();
  void KeyboardInput();
  void ExitPromptKeys();
  void PrivacyPageKeys();
  // The layer the menu's pages read as.
  static const engine::InputLayer& screenInput();
  void OpenExitPrompt();
  void ShowOptions();
  static std::uint8_t CarouselStep(std::uint8_t option, int by);
  void SetPage(engine::GameObject* page, bool shown);
  engine::GameObject* Child(engine::GameObject* parent, const std::string& path) const;
};

}  // namespace taxi
