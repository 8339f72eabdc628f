/*
 * Boards one customer when the taxi stands in the zone. OnEnable arms the zone, and OnTriggerStay
 * checks the taxi, the capacity and the isNew flag before it passes id to Controller_PickDrop,
 * which opens the drop-off with that number. The shared counters then move one customer from
 * waiting to on board, and the object is deactivated until something enables it again.
 */
#include "game/round/Controller_CustomerLocation.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "game/round/Controller_PickDrop.h"
#include "game/round/StoppedTaxi.h"
#include "game/state/Controller_StaticValues.h"

namespace taxi {

using SV = Controller_StaticValues;

TAXI_REGISTER_COMPONENT(Controller_CustomerLocation);

void Controller_CustomerLocation::Reflect(engine::Reflector& r) {
  r.Field("id", id);
  r.Field("isNew", isNew);
  r.Field("arrowRed", arrowRed);
}

void Controller_CustomerLocation::OnEnable() {
  isNew = true;
}

void Controller_CustomerLocation::Start() {
  arrowRed = transform().Find("arrow_red");
}

void Controller_CustomerLocation::Update() {
  // Scaling by the frame time keeps the spin independent of frame rate: 0.02 s at 50 degrees/s
  // turns the arrow 1 degree.
  if (arrowRed) arrowRed->Rotate({0, kArrowSpin * engine::Time::deltaTime, 0});
}

void Controller_CustomerLocation::OnTriggerStay(engine::Collider& other) {
  if (!StoppedTaxi::IsPartOf(other)) return;
  // Refused only above the capacity, so an eleventh customer still boards.
  if (SV::currentCustomerCount > SV::maxCustomerCount) return;
  if (!isNew) return;
  isNew = false;
  engine::GameObject* holder = engine::GameObject::Find("Controller_PickDrop");
  if (auto* pickDrop = holder ? holder->GetComponent<Controller_PickDrop>() : nullptr) {
    pickDrop->ActivateDropPoint(id);
  } else {
    engine::Log::Error("Controller_CustomerLocation: no Controller_PickDrop to open drop-off " +
                       std::to_string(id));
  }
  ++SV::currentCustomerCount;
  --SV::totalPickAvailable;
  gameObject().SetActive(false);
}

}  // namespace taxi
