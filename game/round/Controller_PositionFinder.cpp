/*
 * Leads one customer at a time from a pick-up to a destination. A pick-up draws a fare category,
 * which sets how many groups to step; a random point of the resulting group then receives the
 * beacon and the figure. Choosing the destination steps again with the same gap, hides the figure,
 * swaps the beacons and sets the delivery time of that category. Category, gap, direction and time
 * limits live in Controller_StaticValues, so the pick-up has to be chosen first.
 */
#include "game/round/Controller_PositionFinder.h"

#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Random.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture2D.h"
#include "game/state/Controller_StaticValues.h"

namespace taxi {

using SV = Controller_StaticValues;

TAXI_REGISTER_COMPONENT(Controller_PositionFinder);

namespace {

// Each row below has as many real yaws as kPointsDrawnFrom gives its group, and this value pads
// the rest. A group that gains points needs yaws here too.
constexpr float kKeep = -1;  // the figure keeps its yaw
constexpr int kMostPoints = 7;
// Yaw of the figure in degrees, by group and point, so she faces the road.
constexpr float kLadyYaw[Controller_PositionFinder::kGroupCount][kMostPoints] = {
    {90, 90, kKeep, kKeep, kKeep, kKeep, kKeep},
    {90, 90, kKeep, kKeep, kKeep, kKeep, kKeep},
    {90, 90, 135, 90, kKeep, kKeep, kKeep},
    {90, 90, kKeep, kKeep, kKeep, kKeep, kKeep},
    {90, 90, 90, 135, 90, 90, kKeep},
    {180, 90, 90, 90, 90, kKeep, kKeep},
    {105, 58, 270, 90, kKeep, kKeep, kKeep},
    {270, 270, 90, 90, kKeep, kKeep, kKeep},
    {297, 90, 90, kKeep, kKeep, kKeep, kKeep},
    {90, 90, 90, 90, 90, 90, kKeep},
    {90, 40, 90, 270, 45, 210, kKeep},
    {225, 90, 90, 90, kKeep, kKeep, kKeep},
};

// Delivery time in seconds for fare categories 1 .. 9.
constexpr float kDeliveryTime[] = {60, 90, 120, 150, 160, 170, 180, 190, 200};

constexpr float kPickUpRoundTime = 120;  // s

// Guards the index into kDeliveryTime, as a draw of 0 has no delivery time.
bool IsFareCategory(int cat) {
  return cat >= SV::CAT_A && cat <= SV::CAT_I;
}

void SetActive(engine::GameObject* object, bool active) {
  if (object) object->SetActive(active);
}

}  // namespace

void Controller_PositionFinder::Reflect(engine::Reflector& r) {
  r.Field("destination", destination);
  r.Field("source", source);
  r.Field("firstTime", firstTime);
  r.Field("lady", lady);
  r.Field("rot", rot);
  r.Field("textureNumber", textureNumber);
  r.Field("tex_1", tex_1);
  r.Field("tex_2", tex_2);
}

void Controller_PositionFinder::Start() {
  // Both beacons are looked up by name here, replacing any scene values, and stay hidden until a
  // pick-up is chosen.
  destination = engine::GameObject::Find("beacon_Destination");
  source = engine::GameObject::Find("beacon_PickUp");
  SetActive(destination, false);
  SetActive(source, false);
}

// From group 9 with a gap of 5, left gives 14 and wraps to 3; from group 3 the other way gives -2
// and wraps to 9. One wrap is enough because ChoosePickUp_Group sets gaps of 8 at most.
int Controller_PositionFinder::StepGroup(int from) {
  const int step = SV::currentDirection == SV::DIR_LEFT ? 1 : -1;
  int group = step * SV::currentGap + from;
  if (group < SV::Points_A) {
    group += SV::Points_L;
  } else if (group > SV::Points_L) {
    group -= SV::Points_L;
  }
  return group;
}

void Controller_PositionFinder::ChoosePickUp_Group() {
  // Set here as well because SetRoundTime skips a category outside the fare range and is not
  // reached when no point is found.
  SV::currentRound_TimeLimit = kPickUpRoundTime;
  // Categories 1 to 7 become the gap directly, and 8 and 9 share a gap of 8. A draw of 0 keeps the
  // gap from before.
  SV::currentCat = engine::Random::Range(0, 10);
  if (SV::currentCat >= 1 && SV::currentCat <= 7) {
    SV::currentGap = static_cast<std::uint8_t>(SV::currentCat);
  } else if (SV::currentCat >= 8) {
    SV::currentGap = 8;
  }
  int group = StepGroup(SV::currentStartPoint_Group);
  // The flag is cleared only by ChooseDestination_Group, so pick-ups stay in group 1 until a first
  // destination has been chosen.
  if (firstTime) group = 1;
  SV::currentStartPoint_Group = group;
  ChoosePickUp_Point(group);
}

void Controller_PositionFinder::ChooseDestination_Group() {
  int group = StepGroup(SV::currentEndPoint_Group);
  if (firstTime) {
    firstTime = false;
    group = 0;
  }
  ChooseDestination_Point(group);
}

// The index is stored before the scene is searched, so the caller records it even if the point
// turns out to be missing. An invalid group leaves it unchanged.
engine::Transform* Controller_PositionFinder::DrawPoint(int group, int& index) const {
  if (group < 0 || group >= kGroupCount) {
    engine::Log::Error("Controller_PositionFinder: no point group " + std::to_string(group));
    return nullptr;
  }
  index = engine::Random::Range(0, kPointsDrawnFrom[group]);
  const std::string name = "Points_" + std::to_string(group);
  engine::GameObject* points = engine::GameObject::Find(name);
  if (!points || index >= points->transform().childCount()) {
    engine::Log::Error("Controller_PositionFinder: '" + name + "' has no point " +
                       std::to_string(index));
    return nullptr;
  }
  return points->transform().GetChild(index);
}

void Controller_PositionFinder::ChoosePickUp_Point(int group) {
  int index = 0;
  engine::Transform* point = DrawPoint(group, index);
  SV::currentStartPoint = index;
  // Without a point the figure, the beacons and the texture count stay as they were.
  if (!point) return;
  if (lady) {
    if (auto* renderer = lady->GetComponentInChildren<engine::MeshRenderer>(true)) {
      // The count starts at 1, so the first figure wears tex_2, the second tex_1, and so on in
      // turn.
      renderer->material().SetTexture("_MainTex", textureNumber % 2 != 0 ? tex_2 : tex_1);
    }
  }
  ++textureNumber;
  // Must come before the figure is placed, because that step reads rot.
  SetladyRotation(group, index);
  SetActive(lady, true);
  SetRoundTime();
  const engine::Vector3 at = point->position();
  // Only x and z come from the point; the beacon's height is fixed, and the figure stands at 0.
  if (source) source->transform().SetPosition({at.x, kBeaconHeight, at.z});
  if (lady) {
    lady->transform().SetPositionAndRotation({at.x, 0, at.z}, engine::Quaternion::Euler(0, rot, 0));
  }
  SetActive(source, true);
  SetActive(destination, false);
}

void Controller_PositionFinder::ChooseDestination_Point(int group) {
  int index = 0;
  engine::Transform* point = DrawPoint(group, index);
  SV::currentEndPoint = index;
  if (!point) return;
  SetActive(lady, false);
  const engine::Vector3 at = point->position();
  if (destination) destination->transform().SetPosition({at.x, kBeaconHeight, at.z});
  SetActive(destination, true);
  SetActive(source, false);
  // Replaces the pick-up limit with the delivery limit once the destination is in place.
  SetDeliveryTime();
}

// A kKeep entry or an index outside the table leaves rot at the yaw of the previous pick-up.
void Controller_PositionFinder::SetladyRotation(int group, int point) {
  if (group < 0 || group >= kGroupCount || point < 0 || point >= kMostPoints) return;
  if (const float yaw = kLadyYaw[group][point]; yaw != kKeep) rot = yaw;
}

void Controller_PositionFinder::SetRoundTime() {
  if (IsFareCategory(SV::currentCat)) SV::currentRound_TimeLimit = kPickUpRoundTime;
}

// Category 4 reads index 3 and gives 150 s. Both limits get the same value, and outside the fare
// range both keep their old ones.
void Controller_PositionFinder::SetDeliveryTime() {
  if (!IsFareCategory(SV::currentCat)) return;
  SV::currentRound_TimeLimit = kDeliveryTime[SV::currentCat - 1];
  SV::current_TimeLimit = kDeliveryTime[SV::currentCat - 1];
}

}  // namespace taxi
