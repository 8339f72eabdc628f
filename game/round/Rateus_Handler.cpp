/*
 * Registers rate_us as a handler under its own name, so it can be called through reflection; the
 * call changes no state of the component.
 */
#include "game/round/Rateus_Handler.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"

namespace taxi {

TAXI_REGISTER_COMPONENT(Rateus_Handler);

void Rateus_Handler::Reflect(engine::Reflector& r) {
  r.Handler("rate_us", [this] { rate_us(); });
}

void Rateus_Handler::rate_us() {
  engine::Log::Info("Rateus_Handler: rate prompt requested");
}

}  // namespace taxi
