/*
 * Gives a fixed bonus when the body that strikes the object is named as the taxi. The name of the
 * struck object picks the amount, which goes to the shared score and is offered for the score
 * pop-up that Controller_Main displays. An object of another name scores nothing.
 */
#include "game/round/Controller_HydPB.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "game/round/StoppedTaxi.h"
#include "game/state/Controller_StaticValues.h"

namespace taxi {

using SV = Controller_StaticValues;

TAXI_REGISTER_COMPONENT(Controller_HydPB);

void Controller_HydPB::Reflect(engine::Reflector& r) {
  r.Field("canScore", canScore);
}

void Controller_HydPB::OnCollisionEnter(const engine::Collision& collision) {
  // The colliding body is the other side's rigid body, or its collider's object without one.
  const engine::GameObject* body =
      collision.rigidbody ? &collision.rigidbody->gameObject() : collision.gameObject;
  if (!body || body->name() != StoppedTaxi::kTaxiName || !canScore) return;
  int amount = 0;
  if (gameObject().name() == "hydrant") {
    amount = kHydrantScore;
  } else if (gameObject().name() == "PB_upper") {
    amount = kPostBoxScore;
  } else {
    return;
  }
  // Cleared only once an amount is settled, and not set again here, so later hits stop at the
  // first check.
  canScore = false;
  SV::currentScore += amount;
  SV::OfferScorePrompt(static_cast<float>(amount));
}

}  // namespace taxi
