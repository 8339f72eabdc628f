#pragma once

#include <memory>

#include "engine/core/Behaviour.h"

namespace engine {
class Texture2D;
}

namespace taxi {

// The single-customer chooser: places a pick-up beacon and a destination beacon at points of
// the twelve groups "Points_0" .. "Points_11" and poses the customer figure at the pick-up.
class Controller_PositionFinder : public engine::Behaviour {
  TAXI_COMPONENT(Controller_PositionFinder)

 public:
  static constexpr float kBeaconHeight = -11;  // m, beacons stand sunk into the road
  static constexpr int kGroupCount = 12;
  // How many points of each group the chooser draws from.
  static constexpr int kPointsDrawnFrom[kGroupCount] = {2, 2, 4, 2, 6, 5, 4, 4, 3, 6, 6, 4};

  engine::GameObject* destination = nullptr;  // the destination beacon
  engine::GameObject* source = nullptr;       // the pick-up beacon
  bool firstTime = true;
  engine::GameObject* lady = nullptr;  // the customer figure
  float rot = 0;                       // degrees, the figure's yaw
  int textureNumber = 1;
  std::shared_ptr<engine::Texture2D> tex_1;
  std::shared_ptr<engine::Texture2D> tex_2;

  void ChoosePickUp_Group();
  void ChooseDestination_Group();
  void ChoosePickUp_Point(int group);
  void ChooseDestination_Point(int group);
  void SetladyRotation(int group, int point);
  void SetRoundTime();
  void SetDeliveryTime();
  // The group `from` plus the step of the current direction and gap, wrapped by 11.
  static int StepGroup(int from);

  void Reflect(engine::Reflector& r) override;
  void Start() override;

 private:
  // A random point of `group` among those drawn from; stores its index in `index`.
  engine::Transform* DrawPoint(int group, int& index) const;
};

}  // namespace taxi
