#pragma once

#include "engine/core/Behaviour.h"

namespace engine {
class AudioSource;
}

namespace taxi {

// Removes its object once the sound on it has played: a crash's impact sound is placed, plays
// once by itself and must not stay behind on the taxi.
class DestroyAfterSound : public engine::Behaviour {
  TAXI_COMPONENT(DestroyAfterSound)

 public:
  float timer = 0;  // s lived

  void Reflect(engine::Reflector& r) override;
  void Start() override;
  void Update() override;

 private:
  engine::AudioSource* source_ = nullptr;
};

}  // namespace taxi
