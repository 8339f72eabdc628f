#pragma once

#include <vector>

#include "engine/core/Behaviour.h"

namespace taxi {

// The city's pick-up and drop-off points, in short-, mid- and long-range lists. A wave
// shuffles the pick-up lists and switches on as many points of each range as its row of the
// wave table asks for; a boarding customer switches on the drop-off point named after the
// pick-up number. Found by its object name "Controller_PickDrop".
class Controller_PickDrop : public engine::Behaviour {
  TAXI_COMPONENT(Controller_PickDrop)

 public:
  int totalPickPoints = 0;  // declared; no rule uses it

  std::vector<engine::Transform*> shortRangePickPoints;
  std::vector<engine::Transform*> midRangePickPoints;
  std::vector<engine::Transform*> longRangePickPoints;
  // Each drop-off point is named with the decimal number of the pick-up that leads to it.
  std::vector<engine::Transform*> shortRangeDropPoints;
  std::vector<engine::Transform*> midRangeDropPoints;
  std::vector<engine::Transform*> longRangeDropPoints;

  // Points of each pick-up list the current wave switches on.
  int shortRangePick_Count = 0;
  int midRangePick_Count = 0;
  int longRangePick_Count = 0;

  // Exclusive upper bounds of the pick-up numbers of each range.
  int shortRangePick_Range = 1000;
  int midRangePick_Range = 2000;
  int longRangePick_Range = 3000;

  void ShufflePoints();
  // Applies the wave table for currentWave: counts, round time, what is left to serve; then
  // switches on the first points of each pick-up list.
  void ActivatePickPoints();
  void ActivateDropPoint(int id);
  void GetPickUpPoint();
  void DeactivateAllPoints();
  void DeactivateAllPickPoints();
  void DeactivateAllDropPoints();
  int PickPointLeft() { return 0; }
  int DropPointLeft() { return 0; }

  void Reflect(engine::Reflector& r) override;
  void Start() override;
};

}  // namespace taxi
