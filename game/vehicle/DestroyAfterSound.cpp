#include "game/vehicle/DestroyAfterSound.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace taxi {

TAXI_REGISTER_COMPONENT(DestroyAfterSound);

void DestroyAfterSound::Reflect(engine::Reflector& r) {
  r.Field("timer", timer);
}

void DestroyAfterSound::Start() {
  source_ = gameObject().GetComponent<engine::AudioSource>();
}

void DestroyAfterSound::Update() {
  if (gameObject().destroyed()) return;
  timer += engine::Time::deltaTime;
  // The source stops at the clip's end; the clip's length also bounds the wait where nothing
  // advances the source (no sound device and no audio system).
  const bool played = !source_ || !source_->clip || !source_->isPlaying() ||
                      timer * std::max(source_->pitch(), 0.01f) >= source_->clip->length();
  if (played) engine::Destroy(&gameObject());
}

}  // namespace taxi
