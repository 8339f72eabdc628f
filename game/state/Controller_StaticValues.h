#pragma once

#include <cstdint>

#include "engine/core/Behaviour.h"

namespace taxi {

// The one holder of every value shared between scenes and behaviours. The values are
// class-level fields read and written directly by the game; the holder object (named
// "Controller_StaticValues", kept through scene loads, carrying the music source) loads the
// saved progress when it is created and runs the play clock.
//
// The field table below is the single list of the shared values: each entry is
// (type, name, value at class initialisation), in declared order. carTexture and tyreTexture
// start at the garage's first (free) choice, so a round reached without the garage shows the
// yellow cab a new player owns, as the garage does.
// clang-format off
#define TAXI_SHARED_VALUES(X) \
  X(std::uint8_t, Points_A, 0) \
  X(std::uint8_t, Points_B, 1) \
  X(std::uint8_t, Points_C, 2) \
  X(std::uint8_t, Points_D, 3) \
  X(std::uint8_t, Points_E, 4) \
  X(std::uint8_t, Points_F, 5) \
  X(std::uint8_t, Points_G, 6) \
  X(std::uint8_t, Points_H, 7) \
  X(std::uint8_t, Points_I, 8) \
  X(std::uint8_t, Points_J, 9) \
  X(std::uint8_t, Points_K, 10) \
  X(std::uint8_t, Points_L, 11) \
  X(std::uint8_t, DIR_LEFT, 1) \
  X(std::uint8_t, DIR_RIGHT, 2) \
  X(int, currentCat, 1) \
  X(std::uint8_t, currentGap, 1) \
  X(int, currentDirection, 2) \
  X(int, currentStartPoint_Group, 0) \
  X(int, currentEndPoint_Group, 1) \
  X(int, currentStartPoint, 0) \
  X(int, currentEndPoint, 0) \
  X(bool, showScorePrompt, false) \
  X(bool, showTimerPrompt, false) \
  X(bool, showMoneyPrompt, false) \
  X(float, scorePromptValue, 0) \
  X(float, timerPromptValue, 0) \
  X(float, moneyPromptValue, 0) \
  X(std::uint8_t, whatIsCarDoing, NOTHING) \
  X(bool, isCarHasCust, false) \
  X(std::uint8_t, currentGameState, NOT_IN_SCENE) \
  X(std::uint8_t, switchToGameState, GAME_IDLE) \
  X(int, currentCarState, 0) \
  X(int, totalLicence, 1) \
  X(int, currentMoney, 0) \
  X(int, currentScore, 0) \
  X(int, highScore, 0) \
  X(float, currentRound_TimeLimit, 1) \
  X(float, current_TimeLimit, 1) \
  X(bool, isAccPressed, false) \
  X(bool, isBrakePressed, false) \
  X(bool, isHBPressed, false) \
  X(float, carSpeed, 0) \
  X(int, carGear, 0) \
  X(float, carSpeed_Top, 150) \
  X(float, carSTEER_Min, 10) \
  X(float, carSTEER_Max, 15) \
  X(float, carSpeed_TopTemp, 150) \
  X(int, carTexture, 0) \
  X(int, tyreTexture, 0) \
  X(int, isSound, 0) \
  X(int, currentLoadedScene, 3) \
  X(float, currentTime, 0) \
  X(int, currentCustomerFare, 5) \
  X(int, totalCrash, 0) \
  X(int, totalDistance, 0) \
  X(int, totalDelivery, 0) \
  X(int, totalCarValue, 1) \
  X(int, totalCarHealth, 100) \
  X(int, totalTime, 0) \
  X(int, isControl_Show, 1) \
  X(int, currentControl, 1) \
  X(bool, callStart, false) \
  X(bool, showTut, true) \
  X(int, currentCustomerCount, 0) \
  X(int, maxCustomerCount, 10) \
  X(int, currentWave, 0) \
  X(int, switchToWave, 1) \
  X(int, smallRangePickCount, 0) \
  X(int, midRangePickCount, 0) \
  X(int, longRangePickCount, 0) \
  X(int, totalPickAvailable, 0) \
  X(int, totalDropAvailable, 0) \
  X(bool, isRemoveAds, false) \
  X(bool, isInterestialAds, false) \
  X(bool, isRightPressed, false) \
  X(bool, isLeftPressed, false) \
  X(bool, isPressed, false) \
  X(bool, gameWin, false) \
  X(int, levelScore, 0)
// clang-format on

class Controller_StaticValues : public engine::Behaviour {
  TAXI_COMPONENT(Controller_StaticValues)

 public:
  // Fare categories.
  static constexpr std::uint8_t CAT_A = 1, CAT_B = 2, CAT_C = 3, CAT_D = 4, CAT_E = 5, CAT_F = 6,
                                CAT_G = 7, CAT_H = 8, CAT_I = 9;
  // Truth values (declared; no rule uses them).
  static constexpr std::uint8_t TRUE = 1, FALSE = 2;
  // What the taxi is doing.
  static constexpr std::uint8_t GOING_FOR_CUST = 1, GOING_TO_LEAVE_CUST = 2, NOTHING = 3;
  // Game states.
  static constexpr std::uint8_t GAME_PLAY = 1, GAME_PAUSE = 2, GAME_IDLE = 3, GAME_OVER = 4,
                                NOT_IN_SCENE = 5, NONE = 99;
  // Car condition.
  static constexpr std::uint8_t EXCELLENT = 1, VERY_GOOD = 2, GOOD = 3, NORMAL = 4, POOR = 5,
                                VERY_POOR = 6;
  // Scene codes.
  static constexpr int SCENE_MAIN_MENU = 1, SCENE_GARAGE = 2, SCENE_GAME = 3, SCENE_ENGINE = 4;

#define TAXI_DECLARE_SHARED_VALUE(type, name, init) static inline type name = init;
  TAXI_SHARED_VALUES(TAXI_DECLARE_SHARED_VALUE)
#undef TAXI_DECLARE_SHARED_VALUE

  // Instance fields; only AchieCheckTime moves, nothing reads them.
  float LiceCheckTime = 0;
  float LiceCheckTime_Gap = 5;  // s
  float AchieCheckTime = 0;
  float AchieCheckTime_Gap = 2;  // s

  // Back to the values of class initialisation (a new run of the app; tests).
  static void ResetSharedValues();
  // Lists the shared values by name (state dumps).
  static void ReflectSharedValues(engine::Reflector& r);

  // A pending pop-up is never overwritten: an earning rule adds its amount at once and raises
  // the pop-up only when none of that kind is pending.
  static void OfferScorePrompt(float value);
  static void OfferTimerPrompt(float value);
  static void OfferMoneyPrompt(float value);
  // The saved coins (money, the shop balance): the preference store keeps them a second time
  // beside the progress file, so no single damaged byte of it loses them.
  static inline const std::vector<std::string> kKeysKeptTwice = {"currentMoney",
                                                                 "TotalCoinStatusValue"};
  // counter + amount held within 0 .. INT_MAX: the saved counters never wrap or go negative.
  static int AddToCounter(int counter, long long amount);
  // value + amount held within the range of int, for a balance that may go below 0.
  static int AddWithinInt(int value, long long amount);
  // Keys and gamepads drive through the same flags as the on-screen buttons. Only changes are
  // copied, so a held on-screen button is not let go by an idle keyboard.
  static void FollowDrivingInput();

  // Saved progress.
  void GetPrefValues();
  void SetPrefValues() {}
  void SetPrefs_All();
  void SetPref_isSound();
  void SetPref_totalCrash();
  void SetPref_totalDistance();
  void SetPref_totalDelivery();
  void SetPref_totalTime();
  void SetPref_totalCarValue();
  void SetPref_currentMoney();
  void SetPref_highScore();

  void Reflect(engine::Reflector& r) override;
  void Awake() override;
  void Start() override;
  void Update() override;
};

}  // namespace taxi
