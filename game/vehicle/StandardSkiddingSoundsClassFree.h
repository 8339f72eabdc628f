#pragma once

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Reflector.h"

namespace taxi {

// The tyre-skid sound.
struct StandardSkiddingSoundsClassFree {
  std::shared_ptr<engine::AudioClip> standardSound;  // skid clip; none = no skid sound
  float standardVolume = 1.5f;  // volume at full slip (the source caps it at 1)

  void Reflect(engine::Reflector& r) {
    r.Field("standardSound", standardSound);
    r.Field("standardVolume", standardVolume);
  }
};

}  // namespace taxi
