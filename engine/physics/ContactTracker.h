#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "engine/core/Vector3.h"
#include "engine/physics/ContactPoint.h"

class btCollisionDispatcher;

namespace engine {

class Collider;

// Keeps the set of touching collider pairs from one step to the next and turns its changes
// into enter / stay / exit callbacks. All pairs of a step are collected before any callback
// runs, so a callback that throws or changes the scene cannot spoil the step's bookkeeping.
class ContactTracker {
 public:
  // Reads Bullet's contact manifolds after a step; points farther apart than `contactOffset`
  // do not count as touching.
  void Collect(btCollisionDispatcher& dispatcher, float contactOffset);
  // Runs the callbacks of the last Collect, pairs in creation order of their colliders.
  void Deliver();
  // A collider left the world: its pairs end without callbacks.
  void Forget(const Collider& collider);
  void Clear();

 private:
  using Key = std::pair<std::uint64_t, std::uint64_t>;
  enum class Phase { Enter, Stay, Exit };
  struct Pair {
    Collider* a = nullptr;  // lower serial
    Collider* b = nullptr;
    bool trigger = false;
    Vector3 relativeVelocity;            // a's body minus b's body, m/s
    std::vector<ContactPoint> contacts;  // seen from a
  };
  struct Event {
    Phase phase;
    Pair pair;
  };

  static void DeliverSide(Phase phase, const Pair& pair, bool fromA);

  std::map<Key, Pair> touching_;
  std::vector<Event> events_;
};

}  // namespace engine
