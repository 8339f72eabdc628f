/*
 * Reaches the world and the transform through the owning game object, so a component must be
 * attached before these methods are called.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

Transform& Component::transform() const {
  return gameObject_->transform();
}

void Component::SetEnabled(bool enabled) {
  // Setting the same value again sends no notification.
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  gameObject_->world().OnActivationChanged(*gameObject_);
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroyRequested_ && gameObject_->activeInHierarchy();
}

}  // namespace engine
