/*
 * Keeps the enabled lights in the order they were enabled and offers the front one as the main
 * light. The enable, disable and destroy hooks maintain the list.
 */
#include "engine/render/Light.h"

#include <algorithm>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Reflector.h"
#include "engine/core/Transform.h"

namespace engine {

TAXI_REGISTER_COMPONENT(Light);

namespace {

std::vector<Light*>& LiveLights() {
  static std::vector<Light*> lights;
  return lights;
}

void Forget(Light* light) {
  auto& lights = LiveLights();
  lights.erase(std::remove(lights.begin(), lights.end(), light), lights.end());
}

}  // namespace

Vector3 Light::direction() const {
  return transform().forward();
}

Light* Light::main() {
  // Disabling the front light promotes the next; enabling it again puts it at the back, so it does
  // not regain its place.
  return LiveLights().empty() ? nullptr : LiveLights().front();
}

void Light::Reflect(Reflector& r) {
  r.Field("color", color);
  r.Field("intensity", intensity);
  r.Field("shadows", shadows);
}

void Light::OnEnable() {
  Forget(this);
  LiveLights().push_back(this);
}

void Light::OnDisable() {
  Forget(this);
}

void Light::OnDestroy() {
  Forget(this);
}

}  // namespace engine
