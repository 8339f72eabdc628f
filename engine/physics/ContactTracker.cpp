/*
 * Turns Bullet's contact manifolds into enter, stay and exit callbacks by comparing each step's
 * touching pairs with those of the step before. Collect groups the points by collider pair, merges
 * the result with touching_ and fills events_; Deliver then plays the events to both sides of each
 * pair. Collect drops events not yet delivered, so Deliver belongs between two Collect calls.
 * Forget may run in the middle of delivery, which is why it blanks events instead of erasing them.
 */
#include "engine/physics/ContactTracker.h"

#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {
namespace {

Vector3 PreStepVelocity(const Collider& collider) {
  const Rigidbody* body = collider.attachedRigidbody();
  return body ? body->preStepVelocity() : Vector3::zero();
}

// The objects whose behaviours hear about a collider: its own, and its body's when that is
// another object.
std::vector<GameObject*> Listeners(const Collider& collider) {
  std::vector<GameObject*> objects{&collider.gameObject()};
  // A collider on the body's own object must list that object once, or its behaviours would be
  // called twice.
  if (Rigidbody* body = collider.attachedRigidbody(); body && &body->gameObject() != objects[0]) {
    objects.push_back(&body->gameObject());
  }
  return objects;
}

}  // namespace

void ContactTracker::Collect(btCollisionDispatcher& dispatcher, float contactOffset) {
  std::map<Key, Pair> now;
  const int manifolds = dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
    const int points = manifold->getNumContacts();
    for (int j = 0; j < points; ++j) {
      const btManifoldPoint& point = manifold->getContactPoint(j);
      // Bullet also keeps points that are close but apart. With an offset of 0.01, a gap of 0.02
      // is skipped and a penetration of -0.005 counts.
      if (point.getDistance() > contactOffset) continue;
      Collider* a = PhysicsWorld::ColliderOf(manifold->getBody0(), point.m_index0);
      Collider* b = PhysicsWorld::ColliderOf(manifold->getBody1(), point.m_index1);
      if (!a || !b || a == b) continue;
      // Parts of one body do not report each other. The null test comes first so that two
      // colliders without a body are not taken for parts of the same one.
      if (a->attachedRigidbody() && a->attachedRigidbody() == b->attachedRigidbody()) continue;
      // Bullet's normal points from body 1 towards body 0.
      Vector3 normal = FromBullet(point.m_normalWorldOnB);
      // Ordering by serial gives a pair one key whichever way round Bullet lists it: serials 7 and
      // 3 become {3, 7}. The normal flips with the swap, so it still points from b towards a.
      if (a->serial() > b->serial()) {
        std::swap(a, b);
        normal = -normal;
      }
      // Several points can belong to one pair. The first sets the pair's fields, and the later
      // ones only add contacts.
      auto [it, added] = now.try_emplace(Key{a->serial(), b->serial()});
      Pair& pair = it->second;
      if (added) {
        pair.a = a;
        pair.b = b;
        pair.trigger = a->isTrigger || b->isTrigger;
        pair.relativeVelocity = PreStepVelocity(*a) - PreStepVelocity(*b);
      }
      Vector3 where =
          FromBullet((point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f);
      pair.contacts.push_back({where, normal, point.getDistance(), a, b});
    }
  }

  events_.clear();
  auto was = touching_.begin();
  auto is = now.begin();
  // Both maps are sorted by key: one merge gives enters, stays and exits in pair order.
  while (was != touching_.end() || is != now.end()) {
    // If 1-2 and 3-4 touched before and 3-4 and 5-6 touch now, the merge yields exit 1-2, stay
    // 3-4, enter 5-6.
    if (is == now.end() || (was != touching_.end() && was->first < is->first)) {
      // An ended pair has no new data, so its exit carries the contacts and velocity of the last
      // step in which it touched.
      events_.push_back({Phase::Exit, was->second});
      ++was;
    } else if (was == touching_.end() || is->first < was->first) {
      events_.push_back({Phase::Enter, is->second});
      ++is;
    } else {
      events_.push_back({Phase::Stay, is->second});
      ++was;
      ++is;
    }
  }
  touching_ = std::move(now);
}

void ContactTracker::Deliver() {
  // Callbacks may disable colliders, which clears them from events_ through Forget.
  for (size_t i = 0; i < events_.size(); ++i) {
    // A blanked pair lost a collider to an earlier callback.
    if (!events_[i].pair.a || !events_[i].pair.b) continue;
    // Copied because a callback may blank the entry in events_ while DeliverSide is still reading
    // the pair.
    Event event = events_[i];
    DeliverSide(event.phase, event.pair, true);
    // The first side's callbacks may have disabled either collider; the second side then hears
    // nothing.
    if (!events_[i].pair.a || !events_[i].pair.b) continue;
    DeliverSide(event.phase, event.pair, false);
  }
  events_.clear();
}

void ContactTracker::DeliverSide(Phase phase, const Pair& pair, bool fromA) {
  Collider& self = fromA ? *pair.a : *pair.b;
  Collider& other = fromA ? *pair.b : *pair.a;
  Collision collision;
  // Trigger callbacks receive just the other collider, so no collision data is built for them.
  if (!pair.trigger) {
    collision.collider = &other;
    collision.gameObject = &other.gameObject();
    collision.rigidbody = other.attachedRigidbody();
    // Stored as a minus b, so b's view is negated: if a moves at 10 m/s into a static b, a sees 10
    // and b sees -10. The normals below flip for the same reason.
    collision.relativeVelocity = fromA ? pair.relativeVelocity : -pair.relativeVelocity;
    collision.contacts.reserve(pair.contacts.size());
    for (const ContactPoint& c : pair.contacts) {
      collision.contacts.push_back(
          {c.point, fromA ? c.normal : -c.normal, c.separation, &self, &other});
    }
  }
  for (GameObject* object : Listeners(self)) {
    for (Behaviour* behaviour : object->GetComponents<Behaviour>()) {
      // Tested right before the call, since an earlier callback may have switched this behaviour
      // off.
      if (!behaviour->isActiveAndEnabled()) continue;
      Behaviour& b = *behaviour;
      if (pair.trigger) {
        switch (phase) {
          case Phase::Enter:
            World::SafeCall(b, "OnTriggerEnter", [&] { b.OnTriggerEnter(other); });
            break;
          case Phase::Stay:
            World::SafeCall(b, "OnTriggerStay", [&] { b.OnTriggerStay(other); });
            break;
          case Phase::Exit:
            World::SafeCall(b, "OnTriggerExit", [&] { b.OnTriggerExit(other); });
            break;
        }
      } else {
        switch (phase) {
          case Phase::Enter:
            World::SafeCall(b, "OnCollisionEnter", [&] { b.OnCollisionEnter(collision); });
            break;
          case Phase::Stay:
            World::SafeCall(b, "OnCollisionStay", [&] { b.OnCollisionStay(collision); });
            break;
          case Phase::Exit:
            World::SafeCall(b, "OnCollisionExit", [&] { b.OnCollisionExit(collision); });
            break;
        }
      }
    }
  }
}

// The pair leaves without an exit event, and if it is found touching again later, it counts as a
// new enter.
void ContactTracker::Forget(const Collider& collider) {
  for (auto it = touching_.begin(); it != touching_.end();) {
    if (it->second.a == &collider || it->second.b == &collider) {
      it = touching_.erase(it);
    } else {
      ++it;
    }
  }
  for (Event& e : events_) {
    // Both ends are cleared because half a pair cannot be delivered. The entry itself stays, which
    // keeps Deliver's index valid.
    if (e.pair.a == &collider || e.pair.b == &collider) e.pair.a = e.pair.b = nullptr;
  }
}

// No exits are sent; pairs that still touch at the next Collect come back as enters.
void ContactTracker::Clear() {
  touching_.clear();
  events_.clear();
}

}  // namespace engine
