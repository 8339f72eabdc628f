#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"

namespace engine {
class UILabel;
}

namespace taxi {

// The garage ("Scene_Garage"): five upgrade lines of four options each (top speed, paint,
// steering, repair, tyres), bought with money and chosen in sliding panels, with a buy prompt.
// It sits on "UI Root"; buttons call its handlers by name. The chosen paint and tyre reach the
// taxi through the shared carTexture and tyreTexture.
class Controller_Garage : public engine::Behaviour {
  TAXI_COMPONENT(Controller_Garage)

 public:
  // Screen codes.
  static constexpr std::uint8_t MAIN_SCREEN = 1, TOP_SPEED_OPTIONS = 2, TEXTURE_OPTIONS = 3,
                                STEER_OPTIONS = 4, REPAIR_OPTIONS = 5, TYRE_OPTIONS = 6, NONE = 99;
  // Item codes: 4 x line + option + 1.
  static constexpr std::uint8_t CAT_SPEED_ITEM_0 = 1, CAT_SPEED_ITEM_1 = 2, CAT_SPEED_ITEM_2 = 3,
                                CAT_SPEED_ITEM_3 = 4, CAT_TEXTURE_ITEM_0 = 5,
                                CAT_TEXTURE_ITEM_1 = 6, CAT_TEXTURE_ITEM_2 = 7,
                                CAT_TEXTURE_ITEM_3 = 8, CAT_STEER_ITEM_0 = 9, CAT_STEER_ITEM_1 = 10,
                                CAT_STEER_ITEM_2 = 11, CAT_STEER_ITEM_3 = 12,
                                CAT_REPAIR_ITEM_0 = 13, CAT_REPAIR_ITEM_1 = 14,
                                CAT_REPAIR_ITEM_2 = 15, CAT_REPAIR_ITEM_3 = 16,
                                CAT_TYRE_ITEM_0 = 17, CAT_TYRE_ITEM_1 = 18, CAT_TYRE_ITEM_2 = 19,
                                CAT_TYRE_ITEM_3 = 20;
  static constexpr int kOptionCount = 4;
  static constexpr int kLineCount = 5;
  static constexpr float kLeaveDelay = 0.5f;  // s between the panel sliding out and the load
  static constexpr const char* kGameScene = "Scene_Game";
  static constexpr const char* kMainMenuScene = "Scene_MainMenu";
  static constexpr const char* kStoreScene = "StoreScene";

  enum Line { SPEED = 0, TEXTURE = 1, STEER = 2, REPAIR = 3, TYRE = 4 };
  struct LineData {
    const char* name;                      // "Speed": handler names Clicked_Speed_0 ...
    const char* panelPath;                 // "UI Root/Options_TopSpeed"
    const char* arrayKey;                  // "speed_TotalUnlocked"
    const char* selectionKey;              // "speed_CurrentSelected"
    const char* handlePath;                // "UI Root/Background/Button_HandleTopSpeed"
    std::array<int, kOptionCount> prices;  // money; option 0 is never sold
  };
  static const std::array<LineData, kLineCount> kLines;
  static constexpr std::array<float, kOptionCount> kTopSpeeds = {80, 100, 120, 150};
  static constexpr std::array<float, kOptionCount> kSteerMax = {20, 21, 22, 23};
  static constexpr std::array<float, kOptionCount> kSteerMin = {20, 15, 16, 17};

  std::uint8_t currentScene = NONE;
  std::vector<int> speed_TotalUnlocked, texture_TotalUnlocked, steer_TotalUnlocked,
      repair_TotalUnlocked, tyre_TotalUnlocked;
  int speed_CurrentSelected = 0, texture_CurrentSelected = 0, steer_CurrentSelected = 0,
      repair_CurrentSelected = 0, tyre_CurrentSelected = 0;
  engine::GameObject* Options_TopSpeed = nullptr;
  engine::GameObject* Options_Textures = nullptr;
  engine::GameObject* Options_Steer = nullptr;
  engine::GameObject* Options_Repair = nullptr;
  engine::GameObject* Options_Tyre = nullptr;
  engine::GameObject* Prompt_Buy = nullptr;
  std::uint8_t itemToBuy = 99;
  int currentCost = 1000;
  engine::GameObject* videoAd_btn = nullptr;
  engine::UILabel* moneyLabel = nullptr;  // the player's money on the main screen (scene data)

  // Handlers.
  void Clicked_GetOptions(Line line);
  void Clicked_Option(Line line, int option);
  void Clicked_Ok(Line line);
  void Clicked_Buy();
  void Clicked_Cancel();
  void Clicked_MoreCoins();
  void Clicked_FullBuy() {}
  void Watch_Video();
  void Clicked_Exit();

  // Internal operations.
  void GetPrefs();
  void SetPref_Unlocked(Line line);
  void SetPref_CurrentSelected(Line line);
  void SetInitials();
  void SetInitial(Line line);
  void SetBuyPrompt(int cost);
  void HideBuyPrompt();
  void Deactivate();
  void Activate();
  void Buy(Line line, int option);
  void MakeGo();
  void LauchMenu();
  void LaunchGameScene();

  std::vector<int>& Unlocked(Line line);
  int& Selected(Line line);
  engine::GameObject*& Panel(Line line);

  void Reflect(engine::Reflector& r) override;
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void SetButtonsEnabled(bool enabled);
  void ApplyEffect(Line line);
  void KeyboardShortcuts();
  void ShowChild(Line line, int option, const char* child, bool shown);
};

}  // namespace taxi
