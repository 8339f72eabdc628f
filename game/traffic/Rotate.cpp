/*
 * Takes the starting angles once, then writes its own running copy each update, overwriting
 * rotations made elsewhere in the meantime.
 */
#include "game/traffic/Rotate.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace taxi {

void Rotate::Reflect(engine::Reflector& r) {
  r.Field("angle", angle);
}

void Rotate::Start() {
  angle = transform().eulerAngles();
}

void Rotate::Update() {
  angle.y += kDegreesPerSecond * engine::Time::deltaTime;
  transform().SetEulerAngles(angle);
}

TAXI_REGISTER_COMPONENT(Rotate);

}  // namespace taxi
