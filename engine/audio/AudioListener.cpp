#include "engine/audio/AudioListener.h"

#include <algorithm>
#include <vector>

#include "engine/core/ComponentRegistry.h"

namespace engine {

TAXI_REGISTER_COMPONENT(AudioListener);

namespace {

// Cameras switch on and off as the player changes view; the newest live one is heard.
std::vector<AudioListener*>& Live() {
  static std::vector<AudioListener*> live;
  return live;
}

void Forget(AudioListener* listener) {
  auto& live = Live();
  live.erase(std::remove(live.begin(), live.end(), listener), live.end());
}

}  // namespace

void AudioListener::OnEnable() {
  Live().push_back(this);
}

void AudioListener::OnDisable() {
  Forget(this);
}

AudioListener::~AudioListener() {
  Forget(this);
}

AudioListener* AudioListener::current() {
  return Live().empty() ? nullptr : Live().back();
}

}  // namespace engine
