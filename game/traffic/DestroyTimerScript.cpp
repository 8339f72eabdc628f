/*
 * Adds up frame time and destroys the owning object on the first update that reaches the limit.
 */
#include "game/traffic/DestroyTimerScript.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace taxi {

void DestroyTimerScript::Reflect(engine::Reflector& r) {
  r.Field("destroyAfter", destroyAfter);
  r.Field("timer", timer);
}

void DestroyTimerScript::Update() {
  timer += engine::Time::deltaTime;
  // The destroyed check avoids a second request when the object is already marked.
  if (timer >= destroyAfter && !gameObject().destroyed()) engine::Destroy(&gameObject());
}

TAXI_REGISTER_COMPONENT(DestroyTimerScript);

}  // namespace taxi
