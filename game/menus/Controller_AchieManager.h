#pragma once

#include <string>

#include "engine/core/Behaviour.h"

namespace taxi {

// Turns the lifetime counters (distance, crashes, deliveries, engines bought) into sixteen
// achievements in four ladders of four tiers, and the achievements into nine driving licences.
// One manager lives for the whole run on the object "Controller_AchieManager".
class Controller_AchieManager : public engine::Behaviour {
  TAXI_COMPONENT(Controller_AchieManager)

 public:
  static constexpr const char* kPagePath = "UI Root/Achievment";
  static constexpr int kTiers = 4;
  static constexpr int kTopLicence = 9;

  int achie_OpenCrash = 0;       // crash tiers unlocked, 0..4
  int achie_OpenDistance = 0;    // distance tiers unlocked, 0..4
  int achie_OpenDelivary = 0;    // delivery tiers unlocked, 0..4
  int achie_OpenCarValue = 0;    // engine tiers unlocked, 0..4
  int totalLicence = 1;          // licence level, 1..9
  float achieCheckTime = 0;      // s of the play clock at the next check
  float achieCheckTime_Gap = 2;  // s of play between checks
  engine::GameObject* gameObject_Achie = nullptr;

  void GetPrefValues();
  void CheckLice();
  void CheckAchievement();
  void CheckAchie_Distance();
  void CheckAchie_Crash();
  void CheckAchie_Delivery();
  void CheckAchie_Engine();
  void OpenAchie();
  int GetLice() const { return totalLicence; }

  void SetPref_Achie_OpenDistance();
  void SetPref_Achie_OpenCrash();
  void SetPref_Achie_OpenDelivary();
  void SetPref_Achie_OpenCarValue();
  void SetPref_totalLicence();

  void Reflect(engine::Reflector& r) override;
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  static void ShowMessage(const std::string& message);
};

}  // namespace taxi
