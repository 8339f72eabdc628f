/*
 * Holds a game-time deadline that Update checks each frame: once it passes, a flock is copied at
 * this object's position and rotation and a new deadline drawn. At low-end quality Start disables
 * the component instead.
 */
#include "game/traffic/BirdsBehaviour.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/traffic/QualityLevel.h"

namespace taxi {

void BirdsBehaviour::Reflect(engine::Reflector& r) {
  r.Field("birdsTemplate", birdsTemplate);
  r.Field("birdTimer", birdTimer);
}

void BirdsBehaviour::Start() {
  if (QualityLevel::Current() <= QualityLevel::kLowEnd) {
    SetEnabled(false);
    return;
  }
  // Range leaves out its upper end, hence the + 1: whole seconds 2, 3 or 4.
  birdTimer =
      static_cast<float>(engine::Random::cosmetic().Range(kFirstFlockFrom, kFirstFlockTo + 1));
}

void BirdsBehaviour::Update() {
  if (birdTimer >= engine::Time::time) return;
  if (birdsTemplate) {
    engine::Instantiate(*birdsTemplate, transform().position(), transform().rotation());
  }
  // Counted from now, even without a template: a release at 10 s puts the next at 15 to 29 s.
  birdTimer = engine::Time::time + static_cast<float>(engine::Random::cosmetic().Range(
                                       kNextFlockFrom, kNextFlockTo + 1));
}

TAXI_REGISTER_COMPONENT(BirdsBehaviour);

}  // namespace taxi
