/*
 * Sends the static play draws to one process-wide pair of streams, so all callers advance the same
 * sequence. InitState restarts both streams together, after which the same calls in the same order
 * repeat their results.
 */
#include "engine/core/Random.h"

#include <random>

namespace engine {

namespace {

// Any odd constant keeps the cosmetic stream apart from the play stream of the same seed.
constexpr std::uint32_t kCosmeticSalt = 0x9e3779b9u;

struct Streams {
  std::uint32_t seed = 1;
  RandomStream play{1};
  RandomStream cosmetic{1 ^ kCosmeticSalt};
};

// Built on first use, so a draw made during static initialisation elsewhere still finds seeded
// streams.
Streams& State() {
  static Streams streams;
  return streams;
}

}  // namespace

void Random::InitState(std::uint32_t seed) {
  State().seed = seed;
  State().play.Seed(seed);
  // Xor with a nonzero salt never gives back the seed itself: seed 0 becomes 0x9e3779b9.
  State().cosmetic.Seed(seed ^ kCosmeticSalt);
}

std::uint32_t Random::seed() {
  return State().seed;
}

std::uint32_t Random::FreshSeed() {
  std::random_device entropy;
  return entropy();
}

float Random::value() {
  return State().play.value();
}

float Random::Range(float min, float max) {
  return State().play.Range(min, max);
}

int Random::Range(int min, int max) {
  return State().play.Range(min, max);
}

Vector3 Random::insideUnitSphere() {
  return State().play.insideUnitSphere();
}

Vector2 Random::insideUnitCircle() {
  return State().play.insideUnitCircle();
}

Vector3 Random::onUnitSphere() {
  return State().play.onUnitSphere();
}

RandomStream& Random::cosmetic() {
  return State().cosmetic;
}

}  // namespace engine
