/*
 * Runs the main menu scene as a small state machine whose state is currentMenu. Opening a page
 * hides the main page, shows the new one and records it in currentMenu; the way back does the
 * reverse, and most click handlers do nothing when currentMenu is not the page they belong to.
 * Buttons reach these handlers by the names registered in Reflect, while Update feeds keys and
 * swipes into the same methods. The exit prompt and the privacy page read their own input layers.
 * Flags in veltrano_engine hand control over and back, and round state and the sound switch live
 * in the statics of Controller_StaticValues.
 */
#include "game/menus/Controller_MainMenu.h"

#include <algorithm>
#include <variant>

#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Screen.h"
#include "engine/services/DesktopHostActivity.h"
#include "engine/services/Device.h"
#include "engine/services/HostBridge.h"
#include "engine/services/HostCallError.h"
#include "engine/services/PlayerPrefs.h"
#include "engine/services/Settings.h"
#include "engine/ui/InputLayer.h"
#include "engine/ui/InputOwner.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UIScrollBar.h"
#include "engine/ui/UISprite.h"
#include "game/ads/AdEngine.h"
#include "game/ads/RewardVideoCalling.h"
#include "game/menus/Controller_AchieManager.h"
#include "game/menus/Controller_Options.h"
#include "game/promotion/LinkOpener.h"
#include "game/promotion/Rateus_Handler.h"
#include "game/promotion/veltrano_engine.h"
#include "game/state/Controller_StaticValues.h"

namespace taxi {

using SV = Controller_StaticValues;
using engine::GameObject;

TAXI_REGISTER_COMPONENT(Controller_MainMenu);

// Ordered by ladder, four tiers each: distance, crashes, deliveries, engines. Entry number - 1
// belongs to the slot "Achi_<number>" that Controller_AchieManager::OpenAchie uncovers: crash tier
// 2 is slot 2 + 1 * 4 = 6, here index 5, ROAD SLAMMER. The counts are plain text, so a changed
// threshold in the manager's tables has to be changed here too.
const char* const Controller_MainMenu::kAchievementDetails[kAchievements] = {
    "SMART RIDER - Travel 1000 km",
    "CRAZY RUNNER - Travel 10,000 km",
    "AMAZING RUN - Travel 50,000 km",
    "DOWNTOWN CHASER - Travel 1,00,000 km",
    "LITTLE WRECKER - Make 50 Car Crashes",
    "ROAD SLAMMER - Make 100 Car Crashes",
    "DEMOLISHER - Make 500 Car Crashes",
    "DOWNTOWN CRUSHER - Make 1000 Car Crashes",
    "FIRST MEAT - Make 10 Successful Customer Drop.",
    "TOWN TRAVELLER - Make 50 Successful Customer Drop.",
    "PEOPLES' CHOICE - Make 500 Successful Customer Drop.",
    "DOWNTOWN CHAUFFEUR - Make 1000 Successful Customer Drop.",
    "LAUNCH 800 - Unlock 1st Engine",
    "LATINO HEAT - Unlock 2nd Engine",
    "BULL DOG - Unlock 3rd Engine",
    "HOT STREAK - Unlock 4th Engine",
};

// Captions by option number, counted from 1: option 4 reads index 3, ACHIEVEMENTS.
// Clicked_CurrentButton switches on the same numbers, so a caption moved here needs its case moved
// there.
const char* const Controller_MainMenu::kOptionNames[7] = {
    "ABOUT", "PLAY", "SOUND", "ACHIEVEMENTS", "LICENCE", "HELP", "OPTIONS"};

namespace {

using Host = engine::DesktopHostActivity;

// Looks the object up afresh on each call, so no pointer is kept that could outlive its object.
// The result can be null, and callers have to test it.
template <class T>
T* Named(const char* objectName) {
  GameObject* object = GameObject::Find(objectName);
  return object ? object->GetComponent<T>() : nullptr;
}

// The music source sits on the same object as the Controller_StaticValues component, hence the
// shared name.
engine::AudioSource* Music() {
  return Named<engine::AudioSource>("Controller_StaticValues");
}

}  // namespace

void Controller_MainMenu::Reflect(engine::Reflector& r) {
  r.Field("videoAd_Btn", videoAd_Btn);
  r.Field("videoAdExit_Btn", videoAdExit_Btn);
  r.Field("SoundOn", SoundOn);
  r.Field("SOUND", SOUND);
  r.Field("privacyText", privacyText);
  r.Field("privacyLineHeight", privacyLineHeight);
  r.Field("privacyViewHeight", privacyViewHeight);
  r.Field("dragOwners", dragOwners);
  r.Field("gameObject_OptionsMenu", gameObject_OptionsMenu);
  r.Field("currentMenu", currentMenu);
  r.Field("currentLicenceShow", currentLicenceShow);
  r.Field("currentOptionButton", currentOptionButton);
  r.Field("prevOptionButton", prevOptionButton);
  r.Field("nextOptionButton", nextOptionButton);
  r.Field("totalLicence", totalLicence);
  r.Field("keys", keys);
  r.Handler("Clicked_Play", [this] { Clicked_Play(); });
  r.Handler("Clicked_About", [this] { Clicked_About(); });
  r.Handler("Clicked_Sound", [this] { Clicked_Sound(); });
  r.Handler("Clicked_Achievment", [this] { Clicked_Achievment(); });
  r.Handler("Clicked_License", [this] { Clicked_License(); });
  r.Handler("Clicked_Help", [this] { Clicked_Help(); });
  r.Handler("Clicked_Options", [this] { Clicked_Options(); });
  r.Handler("Clicked_CurrentButton", [this] { Clicked_CurrentButton(); });
  r.Handler("Clicked_Prev", [this] { Clicked_Prev(); });
  r.Handler("Clicked_Next", [this] { Clicked_Next(); });
  r.Handler("Clicked_Back", [this] { Clicked_Back(); });
  r.Handler("Clicked_Back_AchieMenu", [this] { Clicked_Back_AchieMenu(); });
  r.Handler("Clicked_Back_AboutMenu", [this] { Clicked_Back_AboutMenu(); });
  r.Handler("Clicked_Back_LiceMenu", [this] { Clicked_Back_LiceMenu(); });
  r.Handler("Clicked_Back_HelpMenu", [this] { Clicked_Back_HelpMenu(); });
  r.Handler("Clicked_Back_OptionsMenu", [this] { Clicked_Back_OptionsMenu(); });
  r.Handler("Clicked_Back_MainMenu", [this] { Clicked_Back_MainMenu(); });
  r.Handler("Clicked_NextLicence", [this] { Clicked_NextLicence(); });
  r.Handler("Clicked_PrevLicence", [this] { Clicked_PrevLicence(); });
  for (int i = 1; i <= kAchievements; ++i) {
    // The number is captured by value, so each handler keeps its own: "Clicked_Achieve_6" calls
    // Clicked_Achieve(6). A reference to the loop variable would be dangling by the time of the
    // click.
    r.Handler("Clicked_Achieve_" + std::to_string(i), [this, i] { Clicked_Achieve(i); });
  }
  r.Handler("Clicked_Leaderboard", [this] { Clicked_Leaderboard(); });
  r.Handler("Clicked_Share", [this] { Clicked_Share(); });
  r.Handler("Clicked_MoreGames", [this] { Clicked_MoreGames(); });
  r.Handler("Clicked_ExitPrompt", [this] { Clicked_ExitPrompt(); });
  r.Handler("OnPrivacyClick", [this] { OnPrivacyClick(); });
  r.Handler("OnprivacyBackClick", [this] { OnprivacyBackClick(); });
  r.Handler("OnPrivacyScroll", [this] { OnPrivacyScroll(); });
  r.Handler("ScrollPrivacyUp", [this] { ScrollPrivacy(-keys.scrollStep); });
  r.Handler("ScrollPrivacyDown", [this] { ScrollPrivacy(keys.scrollStep); });
  r.Handler("LoadGarage", [this] { LoadGarage(); });
  r.Handler("exit_yes", [this] { exit_yes(); });
  r.Handler("exit_no", [this] { exit_no(); });
  r.Handler("rate_us", [this] { rate_us(); });
  r.Handler("Watch_Video", [this] { Watch_Video(); });
}

// A null parent gives null, so lookups can be chained without a test between them, as ShowLicence
// does with a licence page and its background.
GameObject* Controller_MainMenu::Child(GameObject* parent, const std::string& path) const {
  if (!parent) return nullptr;
  engine::Transform* found = parent->transform().Find(path);
  return found ? &found->gameObject() : nullptr;
}

// Accepts null, so a page or button absent from the scene is skipped and the callers need no
// checks of their own.
void Controller_MainMenu::SetPage(GameObject* page, bool shown) {
  if (page) page->SetActive(shown);
}

void Controller_MainMenu::Start() {
  if (AdEngine::_instance) AdEngine::_instance->UnHideAds(true);
  SV::currentLoadedScene = SV::SCENE_ENGINE;
  SV::currentGameState = SV::NOT_IN_SCENE;
  gameObject_MainMenu = GameObject::Find("UI Root/MainMenu");
  gameObject_AboutMenu = GameObject::Find("UI Root/AboutMenu");
  gameObject_AchieMenu = GameObject::Find("UI Root/Achievment");
  gameObject_LicenseMenu = GameObject::Find("UI Root/LicenseMenu");
  gameObject_HelpMenu = GameObject::Find("UI Root/HelpMenu");
  gameObject_LoadMenu = GameObject::Find("UI Root/LoadingMenu");
  PrivacyPolicyPromt = GameObject::Find("UI Root/privacy_policy_prompt");
  if (GameObject* bar = GameObject::Find(
          "UI Root/privacy_policy_prompt/Draggable/LagPosition/DragTilt/Panel/Quest Log/"
          "Scroll Bar")) {
    ResetScrollView = bar->GetComponent<engine::UIScrollBar>();
  }
  Exit_Prompt = GameObject::Find("UI Root/Exit_prompt");
  if (GameObject* detail = GameObject::Find("UI Root/Achievment/Detail")) {
    achievementDetail = detail->GetComponent<engine::UILabel>();
  }
  button_Current = GameObject::Find("UI Root/MainMenu/Butons_MainMenu/Button_Current");
  button_Prev = GameObject::Find("UI Root/MainMenu/Butons_MainMenu/Button_Prev");
  button_Next = GameObject::Find("UI Root/MainMenu/Butons_MainMenu/Button_Next");
  // A share of the screen width rather than a pixel count, so a swipe needs the same relative
  // travel on small and large screens. The width is read once, here.
  touchThreshhold_X = static_cast<float>(engine::Screen::width) * kSwipeShare;
  options = gameObject().GetComponent<Controller_Options>();
  // The options page is in this list without a lookup above because its pointer is a reflected
  // field. The main page is left out, as it is the one to stay on screen.
  for (GameObject* page :
       {gameObject_AboutMenu, gameObject_AchieMenu, gameObject_LicenseMenu, gameObject_HelpMenu,
        gameObject_LoadMenu, PrivacyPolicyPromt, Exit_Prompt, gameObject_OptionsMenu}) {
    SetPage(page, false);
  }
  currentMenu = MAIN_MENU;
  if (engine::AudioSource* music = Music()) music->SetVolume(kMusicVolume);
  // From here on the order matters for the captions: ShowOptions writes into the three carousel
  // buttons found above.
  resetValues();
  ChangeTexture();
  ShowOptions();
}

// Puts the static round state back to its starting values, since statics survive a scene change
// and the last round's would leak into the next. SV::currentTime is the play clock that
// Controller_AchieManager::Update measures its check gap against; that method copes with the jump
// back to 0.
void Controller_MainMenu::resetValues() {
  SV::carGear = 0;
  SV::currentTime = 0;
  SV::isCarHasCust = false;
  SV::whatIsCarDoing = SV::NOTHING;
  SV::currentStartPoint_Group = 0;
  SV::isAccPressed = SV::isBrakePressed = SV::isHBPressed = false;
  SV::showScorePrompt = SV::showTimerPrompt = SV::showMoneyPrompt = false;
  SV::scorePromptValue = SV::timerPromptValue = SV::moneyPromptValue = 0;
  SV::currentWave = 0;
  SV::switchToWave = 1;
  SV::currentCustomerCount = 0;
  // Saving comes after the resets, so that what is written is the cleared state and not the last
  // round's.
  if (auto* values = Named<SV>("Controller_StaticValues")) {
    values->SetPrefs_All();
  } else {
    engine::Log::Warning("Controller_MainMenu: no \"Controller_StaticValues\" to save");
  }
}

void Controller_MainMenu::Update() {
  // Both video buttons follow the flag each frame, so they vanish as soon as the offer is
  // withdrawn. The key paths test the same flag, because a hidden button does not stop a key.
  const bool offerVideo = RewardVideoCalling::is_reward_btn;
  SetPage(videoAd_Btn, offerVideo);
  SetPage(videoAdExit_Btn, offerVideo);
  UpdtaeTime();
  // Each prompt reads the keys only while it owns the input, the menu's pages while none does;
  // a key being rebound on the options page is that page's alone.
  if (!(options && options->TakesKeys())) {
    InputHandler();
    // Back is handled first and alone: a page that it closes does not also act on another key
    // pressed in the same frame.
    if (screenInput().backPressed()) {
      BackKey();
    } else {
      KeyboardInput();
    }
  }
  ExitPromptKeys();
  PrivacyPageKeys();
  // A one-shot request to return to the main page, cleared as it is taken. It is tested after
  // ExitPromptKeys, so an exit_no called from there brings the main page back within the same
  // Update.
  if (veltrano_engine::is_active_menu) {
    veltrano_engine::is_active_menu = false;
    SetPage(gameObject_MainMenu, true);
    currentMenu = MAIN_MENU;
  }
}

// This is the menu's own clock, used to stamp pointer presses and releases. It is a different
// variable from SV::currentTime, which resetValues clears. Update advances it before InputHandler,
// so the stamps belong to the current frame.
void Controller_MainMenu::UpdtaeTime() {
  currentTime += engine::Time::deltaTime;
}

const engine::InputLayer& Controller_MainMenu::screenInput() {
  return engine::InputLayer::screen();
}

// The exit prompt and the loading page fall to the default: the prompt answers back through its
// own layer in ExitPromptKeys, and a started load cannot be called off.
void Controller_MainMenu::BackKey() {
  switch (currentMenu) {
    case MAIN_MENU:
      OpenExitPrompt();
      break;
    case ACHI_MENU:
    case ABOUT_MENU:
    case LICE_MENU:
    case HELP_MENU:
    case OPTIONS_MENU:
      Clicked_Back();
      break;
    default:
      break;
  }
}

// EXIT_MENU makes the main page's guarded handlers ignore clicks and is the state that
// Clicked_MoreGames requires. exit_no undoes the state, the flag and the hidden ads.
void Controller_MainMenu::OpenExitPrompt() {
  currentMenu = EXIT_MENU;
  SetPage(gameObject_MainMenu, false);
  veltrano_engine::is_show_prompt = true;
  SetPage(Exit_Prompt, true);
  if (AdEngine::_instance) AdEngine::_instance->HideAds();
}

// The privacy page lies over the menu without changing currentMenu, so its input layer, not the
// menu state, decides whether these keys count. Back returns at once, so a page just closed is not
// scrolled as well.
void Controller_MainMenu::PrivacyPageKeys() {
  const engine::InputLayer& input = engine::InputOwner::LayerOf(PrivacyPolicyPromt);
  if (input.backPressed()) {
    OnprivacyBackClick();
    return;
  }
  if (input.AnyKeyDown(keys.scrollUp)) ScrollPrivacy(-keys.scrollStep);
  if (input.AnyKeyDown(keys.scrollDown)) ScrollPrivacy(keys.scrollStep);
}

void Controller_MainMenu::ExitPromptKeys() {
  const engine::InputLayer& input = engine::InputOwner::LayerOf(Exit_Prompt);
  if (input.backPressed()) {
    exit_no();
    return;
  }
  // One action per frame: exit_yes, rate_us and Clicked_MoreGames each close the prompt, so a
  // second key must not act on it afterwards.
  if (input.AnyKeyDown(keys.exitYes)) {
    exit_yes();
  } else if (input.AnyKeyDown(keys.rateUs)) {
    rate_us();
  } else if (input.AnyKeyDown(keys.moreGames)) {
    Clicked_MoreGames();
  } else if (input.AnyKeyDown(keys.watchVideo) && RewardVideoCalling::is_reward_btn) {
    Watch_Video();
  }
}

// The sound key is read before the switch and so works on whichever page is open.
void Controller_MainMenu::KeyboardInput() {
  const engine::InputLayer& input = screenInput();
  if (input.AnyKeyDown(keys.sound)) Clicked_Sound();
  switch (currentMenu) {
    // The case is chosen once, before the keys are read, so several keys in one frame run in this
    // order. If confirm has opened a page, the Clicked_About below it finds currentMenu changed
    // and returns.
    case MAIN_MENU:
      if (input.AnyKeyDown(keys.previous)) Clicked_Prev();
      if (input.AnyKeyDown(keys.next)) Clicked_Next();
      if (input.AnyKeyDown(keys.confirm)) Clicked_CurrentButton();
      if (input.AnyKeyDown(keys.about)) Clicked_About();
      if (input.AnyKeyDown(keys.leaderboard)) Clicked_Leaderboard();
      if (input.AnyKeyDown(keys.privacy)) OnPrivacyClick();
      if (input.AnyKeyDown(keys.watchVideo) && RewardVideoCalling::is_reward_btn) Watch_Video();
      break;
    case LICE_MENU:
      if (input.AnyKeyDown(keys.previous)) Clicked_PrevLicence();
      if (input.AnyKeyDown(keys.next)) Clicked_NextLicence();
      break;
    case ACHI_MENU: {
      // Next wins when both keys are down. The selection wraps round: with nothing picked yet (0),
      // next gives 1 and previous gives -1, which becomes 16; from 16, next gives 17, which
      // becomes 1.
      int step = input.AnyKeyDown(keys.next) ? 1 : input.AnyKeyDown(keys.previous) ? -1 : 0;
      if (step != 0) {
        int picked = selectedAchievement + step;
        if (picked < 1) picked = kAchievements;
        if (picked > kAchievements) picked = 1;
        Clicked_Achieve(picked);
      }
      break;
    }
    default:
      break;
  }
}

void Controller_MainMenu::InputHandler() {
  const engine::InputLayer& input = screenInput();
  if (input.pointerDown()) {
    touch_StartPos = input.pointerPosition();
    touch_StartTime = currentTime;
    // Decided where the press began, not where it ends: a drag that starts on one of the
    // dragOwners belongs to that control even if it is released elsewhere.
    touch_OnDragOwner = OnDragOwner(touch_StartPos);
    swipeBegan_ = true;
  }
  // A swipe begins and ends on the menu itself: one begun under a prompt is no swipe.
  if (input.pointerUp() && swipeBegan_) {
    swipeBegan_ = false;
    touch_EndPos = input.pointerPosition();
    touch_EndTime = currentTime;
    // The carousel shows only on the main page.
    if (currentMenu == MAIN_MENU && !touch_OnDragOwner) MakeCalculation();
  }
  // Tested last, so it also drops a press recorded earlier in this call. A prompt that takes the
  // input in mid-drag cancels the swipe, and its later release does not turn the carousel.
  if (!input.ownsInput()) swipeBegan_ = false;
}

// Tells whether the pressed button lies under one of the dragOwners. With no UI root or no button
// at that point the answer is false, and the drag may count as a swipe.
bool Controller_MainMenu::OnDragOwner(engine::Vector2 pointer) {
  auto* root = gameObject().GetComponent<engine::UIRoot>();
  // Input counts pixels from the bottom left, the UI from the top left.
  const engine::Vector2 screen{pointer.x, static_cast<float>(engine::Screen::height) - pointer.y};
  engine::UIButton* pressed = root ? root->ButtonAt(screen) : nullptr;
  if (!pressed) return false;
  return std::any_of(dragOwners.begin(), dragOwners.end(), [pressed](GameObject* owner) {
    return owner && pressed->transform().IsChildOf(owner->transform());
  });
}

// Only horizontal travel counts, and it must exceed the threshold. With a threshold of 100, a drag
// from x 600 to 450 gives -150 and moves on to the next option, while exactly -100 does nothing.
void Controller_MainMenu::MakeCalculation() {
  const float d = touch_EndPos.x - touch_StartPos.x;
  if (d < -touchThreshhold_X) {
    IncOption();
  } else if (d > touchThreshhold_X) {
    DecOption();
  }
}

// Gives the option that lies the given number of places further along kCarousel, wrapping at both
// ends. An option not in the list is treated as standing at the first place.
std::uint8_t Controller_MainMenu::CarouselStep(std::uint8_t option, int by) {
  const auto at = std::find(kCarousel.begin(), kCarousel.end(), option);
  const int count = static_cast<int>(kCarousel.size());
  const int index = at == kCarousel.end() ? 0 : static_cast<int>(at - kCarousel.begin());
  // Adding count keeps the left side of % from going negative, which in C++ would give a negative
  // index. In a list of seven, one step back from index 0 is (0 - 1 + 7) % 7 = 6, the last entry.
  return kCarousel[static_cast<size_t>((index + by + count) % count)];
}

// Shifts the three visible options by one, so only the one coming into view is looked up: 2, 3, 4
// becomes 3, 4 and whatever follows 4 in kCarousel. Each value is copied before it is overwritten,
// so the assignments cannot be reordered.
void Controller_MainMenu::IncOption() {
  prevOptionButton = currentOptionButton;
  currentOptionButton = nextOptionButton;
  nextOptionButton = CarouselStep(currentOptionButton, 1);
  ShowOptions();
}

// The mirror of IncOption: the next option is saved from the current one first, and the new
// previous one is looked up from the option just made current.
void Controller_MainMenu::DecOption() {
  nextOptionButton = currentOptionButton;
  currentOptionButton = prevOptionButton;
  prevOptionButton = CarouselStep(currentOptionButton, -1);
  ShowOptions();
}

void Controller_MainMenu::ShowOptions() {
  auto show = [](GameObject* button, int option) {
    if (!button) return;
    engine::Transform* caption = button->transform().Find("Label");
    auto* text = caption ? caption->gameObject().GetComponent<engine::UILabel>() : nullptr;
    // Option numbers outside the caption table leave the old text in place instead of reading past
    // the array.
    if (text && option >= 1 && option <= static_cast<int>(std::size(kOptionNames))) {
      text->SetText(kOptionNames[option - 1]);
    }
  };
  show(button_Current, currentOptionButton);
  show(button_Prev, prevOptionButton);
  show(button_Next, nextOptionButton);
}

void Controller_MainMenu::Clicked_Next() {
  if (currentMenu == MAIN_MENU) IncOption();
}

void Controller_MainMenu::Clicked_Prev() {
  if (currentMenu == MAIN_MENU) DecOption();
}

// Acts on the option number, not on its place in the carousel, so kCarousel can be reordered
// without touching this switch.
void Controller_MainMenu::Clicked_CurrentButton() {
  if (currentMenu != MAIN_MENU) return;
  switch (currentOptionButton) {
    case 1:
      Clicked_About();
      break;
    case 2:
      Clicked_Play();
      break;
    case 3:
      Clicked_Sound();
      break;
    case 4:
      Clicked_Achievment();
      break;
    case 5:
      Clicked_License();
      break;
    case 6:
      Clicked_Help();
      break;
    case OPTIONS_OPTION:
      Clicked_Options();
      break;
    default:
      break;
  }
}

// The pattern the other pages share: leave unless the main page is current, swap the pages, then
// record the new one. The record is what lets Clicked_Back find the way home and makes a repeated
// click harmless.
void Controller_MainMenu::Clicked_About() {
  if (currentMenu != MAIN_MENU) return;
  SetPage(gameObject_MainMenu, false);
  SetPage(gameObject_AboutMenu, true);
  currentMenu = ABOUT_MENU;
}

void Controller_MainMenu::Clicked_Help() {
  if (currentMenu != MAIN_MENU) return;
  SetPage(gameObject_MainMenu, false);
  SetPage(gameObject_HelpMenu, true);
  currentMenu = HELP_MENU;
}

void Controller_MainMenu::Clicked_Options() {
  if (currentMenu != MAIN_MENU) return;
  SetPage(gameObject_MainMenu, false);
  SetPage(gameObject_OptionsMenu, true);
  currentMenu = OPTIONS_MENU;
  // Opened last, when its page is already active and currentMenu names it.
  if (options) options->Open();
}

void Controller_MainMenu::Clicked_Achievment() {
  if (currentMenu != MAIN_MENU) return;
  SetPage(gameObject_MainMenu, false);
  SetPage(gameObject_AchieMenu, true);
  currentMenu = ACHI_MENU;
  SetDefaultText_Achie();
  // 0 means nothing is picked, in keeping with the prompt text just set; the first next key then
  // lands on achievement 1.
  selectedAchievement = 0;
  if (auto* manager = Named<Controller_AchieManager>("Controller_AchieManager")) {
    // The manager reads its tiers from the preferences again and hides the lock covers of the
    // unlocked slots; the covers of locked ones are left as they are.
    manager->OpenAchie();
  } else {
    engine::Log::Warning("Controller_MainMenu: no \"Controller_AchieManager\"");
  }
}

void Controller_MainMenu::SetDefaultText_Achie() {
  if (achievementDetail) achievementDetail->SetText(kAchievementPrompt);
}

void Controller_MainMenu::Clicked_License() {
  if (currentMenu != MAIN_MENU) return;
  SetPage(gameObject_MainMenu, false);
  SetPage(gameObject_LicenseMenu, true);
  currentLicenceShow = 1;
  currentMenu = LICE_MENU;
  // The level is copied at each opening, so a licence earned since the last visit shows. Without a
  // manager the value held before stays in use.
  if (auto* manager = Named<Controller_AchieManager>("Controller_AchieManager")) {
    totalLicence = manager->totalLicence;
  }
  ShowLicence();
}

// Shows the one page that matches currentLicenceShow and hides the others. Its "Background" is
// taken away only when the licence has been reached: at level 3, page 3 loses it and page 4 keeps
// it.
void Controller_MainMenu::ShowLicence() {
  for (int i = 1; i <= kLicences; ++i) {
    GameObject* page = Child(gameObject_LicenseMenu, "Lic_" + std::to_string(i));
    SetPage(page, i == currentLicenceShow);
    if (i == currentLicenceShow && totalLicence >= currentLicenceShow) {
      SetPage(Child(page, "Background"), false);
    }
  }
}

// Stops at the last licence, as Clicked_PrevLicence does at the first, unlike the achievement
// keys, which wrap.
void Controller_MainMenu::Clicked_NextLicence() {
  if (currentMenu != LICE_MENU) return;
  if (currentLicenceShow < kLicences) ++currentLicenceShow;
  ShowLicence();
}

void Controller_MainMenu::Clicked_PrevLicence() {
  if (currentMenu != LICE_MENU) return;
  if (currentLicenceShow > 1) --currentLicenceShow;
  ShowLicence();
}

// Numbers count from 1, so the range check guards the index number - 1. The pick is remembered so
// that the keys go on from an achievement chosen by click.
void Controller_MainMenu::Clicked_Achieve(int number) {
  if (number < 1 || number > kAchievements) return;
  selectedAchievement = number;
  if (achievementDetail) achievementDetail->SetText(kAchievementDetails[number - 1]);
}

void Controller_MainMenu::Clicked_Back() {
  switch (currentMenu) {
    case ACHI_MENU:
      Clicked_Back_AchieMenu();
      break;
    case ABOUT_MENU:
      Clicked_Back_AboutMenu();
      break;
    case LICE_MENU:
      Clicked_Back_LiceMenu();
      break;
    case HELP_MENU:
      Clicked_Back_HelpMenu();
      break;
    case OPTIONS_MENU:
      Clicked_Back_OptionsMenu();
      break;
    default:
      break;
  }
}

// The check matters because this is also a handler of its own: a click arriving after the page has
// closed must not bring the main page up over another one.
void Controller_MainMenu::Clicked_Back_AchieMenu() {
  if (currentMenu != ACHI_MENU) return;
  SetPage(gameObject_AchieMenu, false);
  SetPage(gameObject_MainMenu, true);
  currentMenu = MAIN_MENU;
}

void Controller_MainMenu::Clicked_Back_AboutMenu() {
  if (currentMenu != ABOUT_MENU) return;
  SetPage(gameObject_AboutMenu, false);
  SetPage(gameObject_MainMenu, true);
  currentMenu = MAIN_MENU;
}

void Controller_MainMenu::Clicked_Back_LiceMenu() {
  if (currentMenu != LICE_MENU) return;
  SetPage(gameObject_LicenseMenu, false);
  SetPage(gameObject_MainMenu, true);
  currentMenu = MAIN_MENU;
}

void Controller_MainMenu::Clicked_Back_HelpMenu() {
  if (currentMenu != HELP_MENU) return;
  SetPage(gameObject_HelpMenu, false);
  SetPage(gameObject_MainMenu, true);
  currentMenu = MAIN_MENU;
}

void Controller_MainMenu::Clicked_Back_OptionsMenu() {
  if (currentMenu != OPTIONS_MENU) return;
  // Update holds back the menu's keys while options->TakesKeys() is true, so a rebind still
  // waiting for its key must not outlive the page.
  if (options) options->CancelRebind();
  SetPage(gameObject_OptionsMenu, false);
  SetPage(gameObject_MainMenu, true);
  currentMenu = MAIN_MENU;
}

// LOAD_MENU has no way back and fails the guard above, so a second click cannot schedule another
// load. The delay leaves the loading page on screen before the garage scene is loaded.
void Controller_MainMenu::Clicked_Play() {
  if (currentMenu != MAIN_MENU) return;
  SetPage(gameObject_MainMenu, false);
  SetPage(gameObject_LoadMenu, true);
  SV::showTut = true;
  currentMenu = LOAD_MENU;
  Invoke("LoadGarage", kGarageDelay);
}

void Controller_MainMenu::LoadGarage() {
  engine::SceneManager::LoadScene(kGarageScene);
}

// Any value other than 1 counts as off and is switched to 1. A missing music source skips just the
// playback: the flag, the stored preference and the picture still change. ChangeTexture runs last
// because it reads the new flag.
void Controller_MainMenu::Clicked_Sound() {
  engine::AudioSource* music = Music();
  if (SV::isSound == 1) {
    SV::isSound = 0;
    if (music) music->Stop();
  } else {
    SV::isSound = 1;
    if (music) music->Play();
  }
  engine::PlayerPrefs::SetInt("isSound", SV::isSound);
  if (music) music->mute = SV::isSound == 0;
  if (auto* values = Named<SV>("Controller_StaticValues")) values->SetPref_isSound();
  ChangeTexture();
}

void Controller_MainMenu::ChangeTexture() {
  auto* picture = SoundOn ? SoundOn->GetComponent<engine::UISprite>() : nullptr;
  // The two sprite names are on first, off second; with fewer than two the picture stays as it is.
  if (!picture || SOUND.size() < 2) return;
  picture->SetSpriteName(SV::isSound == 1 ? SOUND[0] : SOUND[1]);
}

void Controller_MainMenu::Clicked_Leaderboard() {
  FeachLeaderBoardData();
}

// Asks the host for the login state first, then requests either the leaderboard or a sign-in. An
// answer that is not a bool counts as not logged in. If either call throws, the failure is logged
// and the menu carries on.
void Controller_MainMenu::FeachLeaderBoardData() {
  try {
    engine::HostValue answer =
        engine::HostBridge::Call(Host::kClassName, Host::kStaticField, "isLogin");
    const bool* loggedIn = std::get_if<bool>(&answer);
    is_login = loggedIn && *loggedIn;
    engine::HostBridge::Call(Host::kClassName, Host::kStaticField,
                             is_login ? "onShowLeaderboardsRequested" : "onSignInButtonClicked");
  } catch (const engine::HostCallError& error) {
    engine::Log::Warning(std::string("Controller_MainMenu: leaderboard: ") + error.what());
  }
}

void Controller_MainMenu::Clicked_Share() {
  LinkOpener::Open(engine::Settings::Current().GetString("menus.shareLink"), "menus.shareLink");
}

void Controller_MainMenu::Clicked_ExitPrompt() {
  if (currentMenu == MAIN_MENU) OpenExitPrompt();
}

// Closes the prompt but leaves currentMenu at EXIT_MENU and the main page hidden while
// veltrano_engine has the screen. The main page returns when is_active_menu is raised and Update
// picks it up.
void Controller_MainMenu::Clicked_MoreGames() {
  if (currentMenu != EXIT_MENU) return;
  SetPage(Exit_Prompt, false);
  veltrano_engine::is_menu = true;
}

// Does not show the main page itself: raising is_active_menu leaves that to Update. Clearing
// is_menu also withdraws a request made by Clicked_MoreGames.
void Controller_MainMenu::exit_no() {
  currentMenu = MAIN_MENU;
  veltrano_engine::is_show_prompt = false;
  veltrano_engine::is_menu = false;
  veltrano_engine::is_active_menu = true;
  SetPage(Exit_Prompt, false);
  if (AdEngine::_instance) AdEngine::_instance->UnHideAds(false);
}

void Controller_MainMenu::exit_yes() {
  // Undone before quitting, so the prompt flags and hidden ads are not left behind should the menu
  // still run on for a while.
  exit_no();
  engine::Device::Current().Quit();
}

void Controller_MainMenu::rate_us() {
  // The exit prompt closes first, so the rating prompt does not open on top of it.
  exit_no();
  if (auto* prompt = Named<Rateus_Handler>("Rate_Us")) {
    prompt->rate_us();
  } else {
    engine::Log::Warning("Controller_MainMenu: no rate prompt \"Rate_Us\"");
  }
}

// Leaves currentMenu alone, so it serves both the main page and the exit prompt. Its component
// shares the object "Rate_Us" with the rating handler.
void Controller_MainMenu::Watch_Video() {
  if (auto* caller = Named<RewardVideoCalling>("Rate_Us")) {
    caller->onVideoAddCalling();
  } else {
    engine::Log::Warning("Controller_MainMenu: no video caller \"Rate_Us\"");
  }
}

void Controller_MainMenu::OnPrivacyClick() {
  SetPage(PrivacyPolicyPromt, true);
  // Each opening starts at the top of the text. The explicit OnPrivacyScroll then places the lines
  // for that value.
  if (ResetScrollView) ResetScrollView->SetValue(0);
  OnPrivacyScroll();
}

void Controller_MainMenu::OnprivacyBackClick() {
  SetPage(PrivacyPolicyPromt, false);
}

// The step is a share of the whole scroll range, not a distance: with a range of 800, a step of
// 0.1 moves the text by 80. The text is placed from the bar's own value, so bar and text agree.
void Controller_MainMenu::ScrollPrivacy(float by) {
  if (ResetScrollView) ResetScrollView->SetValue(ResetScrollView->value() + by);
  OnPrivacyScroll();
}

void Controller_MainMenu::OnPrivacyScroll() {
  if (!privacyText || !ResetScrollView) return;
  engine::Transform& text = privacyText->transform();
  // The height that does not fit in the view, taking each child as one line. Forty lines of 30 in
  // a view of 400 leave 800, so a bar at 0.5 raises the text by 400. Ten lines give -100, which
  // the max below turns into 0, so a short text does not move.
  const float range = text.childCount() * privacyLineHeight - privacyViewHeight;
  engine::Vector3 at = text.localPosition();
  at.y = ResetScrollView->value() * std::max(range, 0.0f);
  text.SetLocalPosition(at);
  const float half = privacyViewHeight / 2;
  for (int i = 0; i < text.childCount(); ++i) {
    engine::Transform* line = text.GetChild(i);
    // The line's height relative to the middle of the view. With a view of 400 and the text raised
    // by 400, a line at -500 lands on -100 and shows, while one at -700 lands on -300 and is
    // switched off. Lines appear and vanish whole, judged by their position alone.
    const float y = at.y + line->localPosition().y;
    line->gameObject().SetActive(y <= half && y >= -half);
  }
}

}  // namespace taxi
