/*
 * Sells and applies car upgrades. Awake fills the unlock lists with defaults and lays the stored
 * values over them, Start finds the panels, and SetInitial draws a line's state and hands its
 * effect to the shared Controller_StaticValues. The handlers take a Line, which indexes kLines and
 * picks a member through Unlocked, Selected and Panel, so one body serves five lines. currentScene
 * names the open panel and decides which buttons are switched and which keys count. A locked
 * option goes through itemToBuy and currentCost to the buy prompt, where Clicked_Buy turns the
 * code back into line and option.
 */
#include "game/economy/Controller_Garage.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/services/PlayerPrefs.h"
#include "engine/ui/InputOwner.h"
#include "engine/ui/UIAnimation.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "game/ads/RewardVideoCalling.h"
#include "game/state/Controller_StaticValues.h"
#include "game/state/PreferenceArrays.h"

namespace taxi {

using engine::GameObject;
using engine::PlayerPrefs;
using SV = Controller_StaticValues;

TAXI_REGISTER_COMPONENT(Controller_Garage);

// Row order must follow the Line enum, since the enum value is the index; a swapped row would pair
// one line's panel and prices with another's unlock list. arrayKey and selectionKey name the
// stored progress, so renaming one makes GetPrefs see a missing key and start from the default.
const std::array<Controller_Garage::LineData, Controller_Garage::kLineCount>
    Controller_Garage::kLines = {{
        {"Speed",
         "UI Root/Options_TopSpeed",
         "speed_TotalUnlocked",
         "speed_CurrentSelected",
         "UI Root/Background/Button_HandleTopSpeed",
         {0, 3000, 8000, 16000}},
        {"Texture",
         "UI Root/Options_Textures",
         "texture_TotalUnlocked",
         "texture_CurrentSelected",
         "UI Root/Background/Button_HandleTexture",
         {0, 1000, 6000, 10000}},
        {"Steer",
         "UI Root/Options_Steer",
         "steer_TotalUnlocked",
         "steer_CurrentSelected",
         "UI Root/Background/Button_HandleSteer",
         {0, 2000, 6000, 15000}},
        {"Repair",
         "UI Root/Options_Repair",
         "repair_TotalUnlocked",
         "repair_CurrentSelected",
         "UI Root/Background/Button_HandleRepair",
         {0, 200, 200, 200}},
        {"Tyre",
         "UI Root/Options_Tyre",
         "tyre_TotalUnlocked",
         "tyre_CurrentSelected",
         "UI Root/Background/Button_HandleTyre",
         {0, 1000, 3000, 5000}},
    }};

namespace {

constexpr const char* kMainButtons[] = {
    "UI Root/Background/Button_Exit",           "UI Root/Background/Button_HandleRepair",
    "UI Root/Background/Button_HandleSteer",    "UI Root/Background/Button_HandleTexture",
    "UI Root/Background/Button_HandleTopSpeed", "UI Root/Background/Button_HandleTyre"};
constexpr const char* kOpenHandlers[] = {"Clicked_GetSpeedOptions", "Clicked_GetTextureOptions",
                                         "Clicked_GetSteerOptions", "Clicked_GetRepairOptions",
                                         "Clicked_GetTyreOptions"};
constexpr const char* kOkHandlers[] = {"Clicked_Ok_TopSpeed", "Clicked_Ok_Texture",
                                       "Clicked_Ok_Steer", "Clicked_Ok_Repair", "Clicked_Ok_Tyre"};
// 1 means owned, 0 locked: a new player has option 0 of a line and buys the other three.
constexpr std::array<int, Controller_Garage::kOptionCount> kFirstRun = {1, 0, 0, 0};

void PlayClip(GameObject* panel, const char* clip) {
  if (auto* animation = panel ? panel->GetComponent<engine::UIAnimation>() : nullptr) {
    animation->Play(clip);
  }
}

engine::Transform* Child(GameObject* object, const std::string& path) {
  return object ? object->transform().Find(path) : nullptr;
}

// Resource names count from 1: option 0 loads Texture/car_1. Callers test the result, so a null
// leaves the old texture on.
std::shared_ptr<engine::Texture2D> CarTexture(int option) {
  return engine::Resources::Load<engine::Texture2D>("Texture/car_" + std::to_string(option + 1));
}

Controller_Garage::Line LineOf(int index) {
  return static_cast<Controller_Garage::Line>(index);
}

}  // namespace

// Returns a reference, so callers change the member itself. TYRE leaves the switch for the final
// return, which also gives a value outside the enum a defined result.
std::vector<int>& Controller_Garage::Unlocked(Line line) {
  switch (line) {
    case SPEED:
      return speed_TotalUnlocked;
    case TEXTURE:
      return texture_TotalUnlocked;
    case STEER:
      return steer_TotalUnlocked;
    case REPAIR:
      return repair_TotalUnlocked;
    case TYRE:
      break;
  }
  return tyre_TotalUnlocked;
}

int& Controller_Garage::Selected(Line line) {
  switch (line) {
    case SPEED:
      return speed_CurrentSelected;
    case TEXTURE:
      return texture_CurrentSelected;
    case STEER:
      return steer_CurrentSelected;
    case REPAIR:
      return repair_CurrentSelected;
    case TYRE:
      break;
  }
  return tyre_CurrentSelected;
}

// A reference to the pointer, because Start assigns the found panel through it.
GameObject*& Controller_Garage::Panel(Line line) {
  switch (line) {
    case SPEED:
      return Options_TopSpeed;
    case TEXTURE:
      return Options_Textures;
    case STEER:
      return Options_Steer;
    case REPAIR:
      return Options_Repair;
    case TYRE:
      break;
  }
  return Options_Tyre;
}

void Controller_Garage::Reflect(engine::Reflector& r) {
  r.Field("currentScene", currentScene);
  r.Field("speed_TotalUnlocked", speed_TotalUnlocked);
  r.Field("texture_TotalUnlocked", texture_TotalUnlocked);
  r.Field("steer_TotalUnlocked", steer_TotalUnlocked);
  r.Field("repair_TotalUnlocked", repair_TotalUnlocked);
  r.Field("tyre_TotalUnlocked", tyre_TotalUnlocked);
  r.Field("speed_CurrentSelected", speed_CurrentSelected);
  r.Field("texture_CurrentSelected", texture_CurrentSelected);
  r.Field("steer_CurrentSelected", steer_CurrentSelected);
  r.Field("repair_CurrentSelected", repair_CurrentSelected);
  r.Field("tyre_CurrentSelected", tyre_CurrentSelected);
  r.Field("itemToBuy", itemToBuy);
  r.Field("currentCost", currentCost);
  r.Field("videoAd_btn", videoAd_btn);
  r.Field("moneyLabel", moneyLabel);
  // Builds the names that the scene's buttons call: STEER gives Clicked_GetSteerOptions,
  // Clicked_Ok_Steer and Clicked_Steer_0 to Clicked_Steer_3. line and n are captured by value,
  // since the loop variables are gone when a button is pressed.
  for (int l = 0; l < kLineCount; ++l) {
    const Line line = LineOf(l);
    r.Handler(kOpenHandlers[l], [this, line] { Clicked_GetOptions(line); });
    r.Handler(kOkHandlers[l], [this, line] { Clicked_Ok(line); });
    for (int n = 0; n < kOptionCount; ++n) {
      r.Handler(std::string("Clicked_") + kLines[l].name + "_" + std::to_string(n),
                [this, line, n] { Clicked_Option(line, n); });
    }
  }
  r.Handler("Clicked_Buy", [this] { Clicked_Buy(); });
  r.Handler("Clicked_Cancel", [this] { Clicked_Cancel(); });
  r.Handler("Clicked_MoreCoins", [this] { Clicked_MoreCoins(); });
  r.Handler("Clicked_FullBuy", [this] { Clicked_FullBuy(); });
  r.Handler("Watch_Video", [this] { Watch_Video(); });
  r.Handler("Clicked_Exit", [this] { Clicked_Exit(); });
  r.Handler("LauchMenu", [this] { LauchMenu(); });
  r.Handler("LaunchGameScene", [this] { LaunchGameScene(); });
}

void Controller_Garage::Awake() {
  SV::currentLoadedScene = SV::SCENE_GARAGE;
  SV::currentGameState = SV::NOT_IN_SCENE;
  // Defaults come first: GetPrefs stores the list as it stands for a missing key, so an empty one
  // would be saved as a line without options.
  for (int l = 0; l < kLineCount; ++l)
    Unlocked(LineOf(l)).assign(kFirstRun.begin(), kFirstRun.end());
  GetPrefs();
}

void Controller_Garage::GetPrefs() {
  // Key by key: after damage the store keeps the values that passed their checks, and a missing
  // one must not take the player's bought options with it. A first run misses every key and
  // stores all the defaults.
  for (int l = 0; l < kLineCount; ++l) {
    const Line line = LineOf(l);
    if (!PlayerPrefs::HasKey(kLines[l].arrayKey)) {
      SetPref_Unlocked(line);
      continue;
    }
    std::vector<int> stored = PreferenceArrays::GetIntArray(kLines[l].arrayKey);
    if (stored.size() != kOptionCount) {
      // Damaged data: keep what can be read, so no option handler reads past the table.
      engine::Log::Warning(std::string("Controller_Garage: '") + kLines[l].arrayKey + "' holds " +
                           std::to_string(stored.size()) + " entries instead of 4");
      // Short lists are filled up with locked entries and long ones cut: {1, 1} becomes {1, 1, 0,
      // 0}.
      stored.resize(kOptionCount, 0);
      if (stored[0] != 1) stored[0] = 1;  // option 0 is everyone's from the start
    }
    Unlocked(line) = stored;
  }
  for (int l = 0; l < kLineCount; ++l) {
    const Line line = LineOf(l);
    if (PlayerPrefs::HasKey(kLines[l].selectionKey)) {
      Selected(line) = PlayerPrefs::GetInt(kLines[l].selectionKey);
    } else {
      Selected(line) = 0;
      SetPref_CurrentSelected(line);
    }
  }
}

void Controller_Garage::SetPref_Unlocked(Line line) {
  PreferenceArrays::SetIntArray(kLines[line].arrayKey, Unlocked(line));
}

void Controller_Garage::SetPref_CurrentSelected(Line line) {
  PlayerPrefs::SetInt(kLines[line].selectionKey, Selected(line));
}

// Panels must be found before SetInitials, which reaches the option buttons through them. A null
// panel makes ShowChild and PlayClip do nothing.
void Controller_Garage::Start() {
  for (int l = 0; l < kLineCount; ++l) Panel(LineOf(l)) = GameObject::Find(kLines[l].panelPath);
  Prompt_Buy = GameObject::Find("UI Root/Prompt_Buy");
  if (Prompt_Buy) Prompt_Buy->SetActive(false);
  currentScene = MAIN_SCREEN;
  SetInitials();
}

void Controller_Garage::SetInitials() {
  for (int l = 0; l < kLineCount; ++l) SetInitial(LineOf(l));
}

// Scene buttons count from 1, so option 2 with "IsLocked" looks up Button_Option_3/IsLocked under
// the line's panel.
void Controller_Garage::ShowChild(Line line, int option, const char* child, bool shown) {
  engine::Transform* found =
      Child(Panel(line), "Button_Option_" + std::to_string(option + 1) + "/" + child);
  if (found) found->gameObject().SetActive(shown);
}

// Redraws one line from its unlock list and selection, then applies its effect. Call it after
// either changes, as the marks and the meter are not updated elsewhere.
void Controller_Garage::SetInitial(Line line) {
  const std::vector<int>& unlocked = Unlocked(line);
  const int selected = Selected(line);
  for (int i = 0; i < static_cast<int>(unlocked.size()); ++i) {
    // Locks are taken off and not put back, because nothing here turns an owned option into a
    // locked one; the scene has to start with them shown.
    if (unlocked[i] == 1) ShowChild(line, i, "IsLocked", false);
    ShowChild(line, i, "IsSelected", i == selected);
    if (i != selected) continue;
    GameObject* meter =
        GameObject::Find(std::string(kLines[line].handlePath) + "/CurrentValue/Meter");
    if (auto* sprite = meter ? meter->GetComponent<engine::UISprite>() : nullptr) {
      // Four options fill the meter in quarters: option 0 gives 0.25, option 2 gives 0.75 and
      // option 3 a full 1.0.
      sprite->SetFillAmount(static_cast<float>(i + 1) * 0.25f);
    }
    if (line == TEXTURE) {
      SV::carTexture = i;
      engine::Transform* body = Child(GameObject::Find("Car"), "Body");
      auto* renderer = body ? body->gameObject().GetComponent<engine::MeshRenderer>() : nullptr;
      if (renderer) {
        if (auto texture = CarTexture(SV::carTexture)) renderer->material().mainTexture = texture;
      }
    } else if (line == TYRE) {
      SV::tyreTexture = i;
      engine::Transform* wheel = Child(GameObject::Find("Car"), "FR_Wheel");
      auto* renderer = wheel ? wheel->gameObject().GetComponent<engine::MeshRenderer>() : nullptr;
      if (renderer && renderer->sharedMaterial()) {
        if (auto texture = CarTexture(SV::tyreTexture)) {
          renderer->sharedMaterial()->mainTexture = texture;
        }
      }
    }
  }
  ApplyEffect(line);
}

void Controller_Garage::ApplyEffect(Line line) {
  const int selected = Selected(line);
  // The selection comes from the preferences as stored, so an index outside 0 to 3 must not reach
  // the tables; the shared values then stay as they were.
  if (selected < 0 || selected >= kOptionCount) return;
  if (line == SPEED) SV::carSpeed_Top = kTopSpeeds[selected];
  if (line == STEER) {
    SV::carSTEER_Max = kSteerMax[selected];
    SV::carSTEER_Min = kSteerMin[selected];
  }
}

void Controller_Garage::Clicked_GetOptions(Line line) {
  // Screen codes follow the line order from 2 upwards: STEER is 2 + 2 = 4, STEER_OPTIONS. MakeGo
  // and SetButtonsEnabled subtract the same offset to get the line back.
  const std::uint8_t screen = static_cast<std::uint8_t>(TOP_SPEED_OPTIONS + line);
  if (currentScene == screen) return;
  SetInitial(line);
  // MakeGo reads currentScene to find the panel to slide out, so it must run before the new code
  // is assigned below; otherwise the old panel would stay in view.
  MakeGo();
  PlayClip(Panel(line), "Options_In");
  currentScene = screen;
  if (Prompt_Buy) Prompt_Buy->SetActive(false);
}

void Controller_Garage::Clicked_Option(Line line, int option) {
  if (option < 0 || option >= kOptionCount) return;
  std::vector<int>& unlocked = Unlocked(line);
  if (option == 0) {
    if (unlocked[0] == 1) {
      Selected(line) = 0;
      SetPref_CurrentSelected(line);
      if (line == SPEED) SV::carSpeed_Top = kTopSpeeds[0];
    }
    SetInitial(line);
    return;
  }
  if (unlocked[option] == 1) {
    Selected(line) = option;
    SetPref_CurrentSelected(line);
    if (line == SPEED) SV::carSpeed_Top = kTopSpeeds[option];
    SetInitial(line);
    return;
  }
  // Option 3 of STEER is 4 x 2 + 3 + 1 = 12, CAT_STEER_ITEM_3. The code is set along with the
  // cost, as Clicked_Buy works from these two and never looks at the panel.
  itemToBuy = static_cast<std::uint8_t>(kOptionCount * line + option + 1);
  currentScene = static_cast<std::uint8_t>(TOP_SPEED_OPTIONS + line);
  SetBuyPrompt(kLines[line].prices[option]);
}

void Controller_Garage::Clicked_Ok(Line line) {
  // Set first, so that SetButtonsEnabled switches the main screen's buttons on and not the panel's
  // options.
  currentScene = MAIN_SCREEN;
  SetButtonsEnabled(true);
  PlayClip(Panel(line), "Options_Out");
}

void Controller_Garage::SetBuyPrompt(int cost) {
  if (Prompt_Buy) Prompt_Buy->SetActive(true);
  currentCost = cost;
  auto write = [this](const char* path, int value) {
    engine::Transform* found = Child(Prompt_Buy, path);
    auto* label = found ? found->gameObject().GetComponent<engine::UILabel>() : nullptr;
    if (label) label->SetText(std::to_string(value));
  };
  write("itemCost/Label", cost);
  write("inAccount/Label", SV::currentMoney);
  // Switches off the option buttons behind the prompt, so a tap cannot replace itemToBuy while the
  // player decides; HideBuyPrompt switches them on again.
  Deactivate();
}

void Controller_Garage::HideBuyPrompt() {
  if (Prompt_Buy) Prompt_Buy->SetActive(false);
  Activate();
}

void Controller_Garage::Deactivate() {
  SetButtonsEnabled(false);
}

void Controller_Garage::Activate() {
  SetButtonsEnabled(true);
}

// Acts on the buttons of the current screen alone, so an off call and its on call need the same
// currentScene. With NONE it does nothing.
void Controller_Garage::SetButtonsEnabled(bool enabled) {
  auto set = [enabled](GameObject* object) {
    if (auto* button = object ? object->GetComponent<engine::UIButton>() : nullptr) {
      button->SetHitAreaEnabled(enabled);
    }
  };
  if (currentScene == MAIN_SCREEN) {
    for (const char* path : kMainButtons) set(GameObject::Find(path));
  } else if (currentScene >= TOP_SPEED_OPTIONS && currentScene <= TYRE_OPTIONS) {
    GameObject* panel = Panel(LineOf(currentScene - TOP_SPEED_OPTIONS));
    for (int n = 1; n <= kOptionCount; ++n) {
      engine::Transform* button = Child(panel, "Button_Option_" + std::to_string(n));
      set(button ? &button->gameObject() : nullptr);
    }
  }
}

void Controller_Garage::Clicked_Buy() {
  // With too little money nothing is charged and the prompt stays open. Equal money is enough:
  // 3000 buys a 3000 item and leaves 0.
  if (SV::currentMoney >= currentCost) {
    SV::currentMoney -= currentCost;
    if (itemToBuy >= CAT_SPEED_ITEM_0 && itemToBuy <= CAT_TYRE_ITEM_3) {
      // Undoes the item code: 12 becomes 11, then 11 / 4 = 2 is STEER and 11 % 4 = 3 is the
      // option.
      const int code = itemToBuy - 1;
      Buy(LineOf(code / kOptionCount), code % kOptionCount);
    }
  }
  GameObject* holder = GameObject::Find("Controller_StaticValues");
  if (auto* values = holder ? holder->GetComponent<SV>() : nullptr) values->SetPrefs_All();
}

// Unlocks without selecting: the player still has to press the option to use it. GetPrefs leaves
// four entries in the list, so options 0 to 3 are within its bounds.
void Controller_Garage::Buy(Line line, int option) {
  Unlocked(line)[option] = 1;
  SetPref_Unlocked(line);
  if (line == SPEED) ++SV::totalCarValue;
  SetInitial(line);
  HideBuyPrompt();
}

void Controller_Garage::Clicked_Cancel() {
  HideBuyPrompt();
}

void Controller_Garage::Clicked_MoreCoins() {
  engine::SceneManager::LoadScene(kStoreScene);
}

// Credits nothing itself; the reward comes later, through that component's own panel.
void Controller_Garage::Watch_Video() {
  GameObject* rateUs = GameObject::Find("Rate_Us");
  if (auto* video = rateUs ? rateUs->GetComponent<RewardVideoCalling>() : nullptr) {
    video->onVideoAddCalling();
  } else {
    engine::Log::Warning("Controller_Garage: no rewarded-video caller on \"Rate_Us\"");
  }
}

// The delay lets an open panel slide out before the scene changes; on the main screen MakeGo does
// nothing, but the wait is the same.
void Controller_Garage::Clicked_Exit() {
  MakeGo();
  Invoke("LaunchGameScene", kLeaveDelay);
}

// Leaves currentScene alone; a caller that stays in the garage has to set it.
void Controller_Garage::MakeGo() {
  if (currentScene >= TOP_SPEED_OPTIONS && currentScene <= TYRE_OPTIONS) {
    PlayClip(Panel(LineOf(currentScene - TOP_SPEED_OPTIONS)), "Options_Out");
  }
}

void Controller_Garage::LauchMenu() {
  engine::SceneManager::LoadScene(kMainMenuScene);
}

void Controller_Garage::LaunchGameScene() {
  engine::SceneManager::LoadScene(kGameScene);
}

void Controller_Garage::Update() {
  // Polled here, so neither the ad manager nor the code that changes money has to notify the
  // garage; a purchase or a credited video shows at the next update.
  if (videoAd_btn) videoAd_btn->SetActive(RewardVideoCalling::is_reward_btn);
  if (moneyLabel) moneyLabel->SetText(std::to_string(SV::currentMoney));
  if (engine::InputLayer::screen().backPressed()) {
    MakeGo();
    Invoke("LauchMenu", kLeaveDelay);
  }
  KeyboardShortcuts();
}

// Keys for a desk: on the main screen 1 .. 5 open a line and Return drives off; in a panel
// 1 .. 4 choose an option and Return closes it; in the buy prompt Return buys, Backspace or
// the back key cancels and C opens the coin shop.
void Controller_Garage::KeyboardShortcuts() {
  const engine::InputLayer& prompt = engine::InputOwner::LayerOf(Prompt_Buy);
  if (prompt.confirmPressed()) {
    Clicked_Buy();
  } else if (prompt.GetKeyDown("backspace") || prompt.backPressed()) {
    Clicked_Cancel();
  } else if (prompt.GetKeyDown("c")) {
    Clicked_MoreCoins();
  }
  const engine::InputLayer& screen = engine::InputLayer::screen();
  // currentScene is read after the prompt's keys were served. The else keeps a digit that opens a
  // panel from also choosing an option there in the same frame.
  if (currentScene == MAIN_SCREEN) {
    for (int l = 0; l < kLineCount; ++l) {
      if (screen.GetKeyDown(std::to_string(l + 1))) Clicked_GetOptions(LineOf(l));
    }
    if (screen.confirmPressed()) Clicked_Exit();
  } else if (currentScene >= TOP_SPEED_OPTIONS && currentScene <= TYRE_OPTIONS) {
    const Line line = LineOf(currentScene - TOP_SPEED_OPTIONS);
    for (int n = 0; n < kOptionCount; ++n) {
      if (screen.GetKeyDown(std::to_string(n + 1))) Clicked_Option(line, n);
    }
    if (screen.confirmPressed()) Clicked_Ok(line);
  }
}

}  // namespace taxi
