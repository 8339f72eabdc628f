#pragma once

#include <cstdint>

#include "engine/core/Behaviour.h"

namespace taxi {

// A drop-off zone: the taxi stopping in it delivers a customer, paying fare, score and extra
// seconds; then the zone switches itself off. Any stop in an open zone counts, whoever is on
// board.
class Controller_CustomerDestination : public engine::Behaviour {
  TAXI_COMPONENT(Controller_CustomerDestination)

 public:
  static constexpr float kSpin = 50;  // degrees/s

  float a = 0;  // declared; no rule uses it
  // Guards against a second delivery by another of the taxi's colliders in the same step.
  bool isNew = false;
  std::uint8_t cat = 1;   // fare category of the destination; sets the three below
  int customerFare = 10;  // $
  int score = 10;
  int time = 10;  // s added to the round

  void onDisable() { isNew = false; }
  void ShowScorePrompt();

  void Reflect(engine::Reflector& r) override;
  void OnEnable() override;
  // Fare, score and time for the category: 1 .. 3 pay more, any other keeps the defaults.
  void Start() override;
  void Update() override;
  // Delivers when `other` is part of the stopped taxi.
  void OnTriggerStay(engine::Collider& other) override;
};

}  // namespace taxi
