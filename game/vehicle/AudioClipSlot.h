#pragma once

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Reflector.h"

namespace taxi {

// One entry of a list of clips; scene data writes it as {"clip": "sounds/impact"}.
struct AudioClipSlot {
  std::shared_ptr<engine::AudioClip> clip;

  void Reflect(engine::Reflector& r) { r.Field("clip", clip); }
};

}  // namespace taxi
