/*
 * Lets the taxi pick up extra round time and puts the pick-up back later. The trigger extends the
 * shared time limit, sets the return time, hides the object and offers a prompt; the fixed step
 * shows it again. Whether the collider is enabled is the one record of the bonus being taken, and
 * the spin and the return both read it.
 */
#include "game/round/Controller_TimeBonus_OnRoad.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "game/round/StoppedTaxi.h"
#include "game/state/Controller_StaticValues.h"

namespace taxi {

using SV = Controller_StaticValues;

TAXI_REGISTER_COMPONENT(Controller_TimeBonus_OnRoad);

void Controller_TimeBonus_OnRoad::Reflect(engine::Reflector& r) {
  r.Field("regenrateTime", regenrateTime);
  r.Field("regenrateTime_Gap", regenrateTime_Gap);
  r.Field("hitEffect", hitEffect);
}

void Controller_TimeBonus_OnRoad::LateUpdate() {
  auto* collider = gameObject().GetComponent<engine::Collider>();
  if (collider && collider->enabled()) {
    transform().Rotate({0, kSpin * engine::Time::deltaTime, 0});
  }
}

void Controller_TimeBonus_OnRoad::FixedUpdate() {
  // Measured on the play clock, so the minute counts only while playing.
  if (regenrateTime > SV::currentTime) return;
  // The wait restarts even if the bonus is still showing. Taking it sets the time afresh, so with
  // a gap of 60 a bonus taken at 70 returns at 130.
  regenrateTime = SV::currentTime + regenrateTime_Gap;
  auto* collider = gameObject().GetComponent<engine::Collider>();
  if (collider && !collider->enabled()) SetShown(true);
}

void Controller_TimeBonus_OnRoad::OnTriggerEnter(engine::Collider& other) {
  engine::Transform* parent = other.gameObject().transform().parent();
  if (!parent) return;
  // Either the collider or its direct parent may carry the taxi's name, but a collider without a
  // parent has already been turned away.
  if (parent->gameObject().name() != StoppedTaxi::kTaxiName &&
      other.gameObject().name() != StoppedTaxi::kTaxiName) {
    return;
  }
  SV::currentRound_TimeLimit += kBonusSeconds;
  regenrateTime = SV::currentTime + regenrateTime_Gap;
  SetShown(false);
  if (hitEffect)
    engine::Instantiate(*hitEffect, transform().position(), engine::Quaternion::identity());
  SV::OfferTimerPrompt(kBonusSeconds);
}

// Switches the collider and meshes rather than the object, so FixedUpdate can still run and bring
// the bonus back.
void Controller_TimeBonus_OnRoad::SetShown(bool shown) {
  if (auto* collider = gameObject().GetComponent<engine::Collider>()) collider->SetEnabled(shown);
  for (auto* renderer : gameObject().GetComponentsInChildren<engine::MeshRenderer>(true)) {
    renderer->SetEnabled(shown);
  }
}

}  // namespace taxi
