#pragma once

#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Reflector.h"
#include "game/vehicle/AudioClipSlot.h"
#include "game/vehicle/StandardSkiddingSoundsClassFree.h"

namespace taxi {

// Engine, skid, wheel-knock and impact sounds.
struct VehicleSoundsClassFree {
  float speedOfEngineSound = 3.5f;                 // top engine pitch; scales the pitch curve
  std::shared_ptr<engine::AudioClip> engineSound;  // looping engine clip
  StandardSkiddingSoundsClassFree skiddingSound;
  std::vector<AudioClipSlot> collisionSounds;           // impact clips, one picked at random
  float volumeCollisionSounds = 0.5f;                   // 0..1, impact source volume
  std::shared_ptr<engine::AudioClip> wheelImpactSound;  // a wheel striking a bump

  void Reflect(engine::Reflector& r) {
    r.Field("speedOfEngineSound", speedOfEngineSound);
    r.Field("engineSound", engineSound);
    r.Field("skiddingSound", skiddingSound);
    r.Field("collisionSounds", collisionSounds);
    r.Field("volumeCollisionSounds", volumeCollisionSounds);
    r.Field("wheelImpactSound", wheelImpactSound);
  }
};

}  // namespace taxi
