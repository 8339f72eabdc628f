/*
 * Picks the open zones that the taxi's guide arrow aims at and turns the tilted pointer to match.
 * Start gathers the wave's point lists once. Each Update then chooses a drop-off and a pick-up and
 * stores them in the Controller_ArrowDirection, whose fields also serve as the memory of the
 * previous choice. LateUpdate reads the arrow's forward direction and passes its bearing on to the
 * pointer child.
 */
#include "game/round/TaxiGuideArrow.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Transform.h"
#include "game/round/Controller_ArrowDirection.h"
#include "game/round/Controller_PickDrop.h"

namespace taxi {

using engine::Quaternion;
using engine::Vector3;

TAXI_REGISTER_COMPONENT(TaxiGuideArrow);

namespace {

bool IsOpen(const engine::Transform* zone) {
  return zone && zone->gameObject().activeInHierarchy();
}

// Distance on the ground plane: the arrow rides above the taxi, the zones lie on the road.
float GroundDistance(Vector3 a, Vector3 b) {
  return Vector3::Distance({a.x, 0, a.z}, {b.x, 0, b.z});
}

}  // namespace

void TaxiGuideArrow::Reflect(engine::Reflector& r) {
  r.Field("switchMargin", settings.switchMargin);
  r.Field("pointerTilt", settings.pointerTilt);
}

void TaxiGuideArrow::Start() {
  arrow_ = gameObject().GetComponent<Controller_ArrowDirection>();
  pointer_ = transform().Find(kPointerName);
  engine::GameObject* holder = engine::GameObject::Find("Controller_PickDrop");
  auto* points = holder ? holder->GetComponent<Controller_PickDrop>() : nullptr;
  // With no points both lists stay empty, so Update sets both targets to null.
  if (!points) return;
  for (const auto* list :
       {&points->shortRangePickPoints, &points->midRangePickPoints, &points->longRangePickPoints}) {
    pickUps_.insert(pickUps_.end(), list->begin(), list->end());
  }
  for (const auto* list :
       {&points->shortRangeDropPoints, &points->midRangeDropPoints, &points->longRangeDropPoints}) {
    dropOffs_.insert(dropOffs_.end(), list->begin(), list->end());
  }
}

void TaxiGuideArrow::Update() {
  if (!arrow_) return;
  const Vector3 taxi = transform().position();
  arrow_->destination_Transform =
      Choose(dropOffs_, taxi, arrow_->destination_Transform, settings.switchMargin);
  arrow_->source_Transform =
      Choose(pickUps_, taxi, arrow_->source_Transform, settings.switchMargin);
}

void TaxiGuideArrow::LateUpdate() {
  const engine::Transform* taxi = transform().parent();
  if (!pointer_ || !taxi) return;
  const Vector3 look = taxi->InverseTransformDirection(transform().forward());
  // Looking straight up or down has no bearing: the pointer keeps its last one.
  if (look.x * look.x + look.z * look.z < 1e-6f) return;
  // With x as the first argument, 0 is straight ahead and angles grow to the right: look (1, 0, 0)
  // gives 90 degrees.
  const float bearing = std::atan2(look.x, look.z) * engine::Mathf::Rad2Deg;
  // Applied from right to left: bearing within the dial, then the dial's tilt, then the taxi's
  // rotation. With tilt and bearing swapped, the dial's lean would swing round with the bearing.
  pointer_->SetRotation(taxi->rotation() * Quaternion::Euler(-settings.pointerTilt, 0, 0) *
                        Quaternion::Euler(0, bearing, 0));
}

engine::Transform* TaxiGuideArrow::Choose(const std::vector<engine::Transform*>& zones,
                                          Vector3 from, engine::Transform* current, float margin) {
  engine::Transform* nearest = nullptr;
  float nearestDistance = 0;
  for (engine::Transform* zone : zones) {
    if (!IsOpen(zone)) continue;
    const float distance = GroundDistance(from, zone->position());
    if (!nearest || distance < nearestDistance) {
      nearest = zone;
      nearestDistance = distance;
    }
  }
  // The margin stops the target flickering between zones about equally far away. With margin 20
  // and the nearest zone at 50 m, a current one at 65 m stays and one at 71 m is dropped.
  if (nearest && IsOpen(current) &&
      GroundDistance(from, current->position()) <= nearestDistance + margin) {
    return current;
  }
  return nearest;
}

}  // namespace taxi
