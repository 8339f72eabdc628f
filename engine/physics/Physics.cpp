/*
 * Passes queries and gravity calls on to the current physics world, which is looked up afresh on
 * each call. Overloads without a hit result use those with one, and line casts become ray casts,
 * so the trigger setting is read in one place for rays. Without a world, gravity reads as the
 * default setting and a new value is dropped.
 */
#include "engine/physics/Physics.h"

#include "engine/physics/PhysicsWorld.h"

namespace engine {

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask) {
  RaycastHit ignored;
  return Raycast(origin, direction, ignored, maxDistance, layerMask);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                      int layerMask) {
  PhysicsWorld* world = PhysicsWorld::current();
  return world && world->Raycast(origin, direction, hit, maxDistance, layerMask,
                                 world->settings().queriesHitTriggers);
}

bool Physics::Linecast(Vector3 start, Vector3 end, int layerMask) {
  RaycastHit ignored;
  return Linecast(start, end, ignored, layerMask);
}

bool Physics::Linecast(Vector3 start, Vector3 end, RaycastHit& hit, int layerMask) {
  // The world normalises the direction itself, so the plain difference will do: (0, 0, 0) to (0,
  // 0, 5) casts 5 m along z. Equal end points give no direction and hit nothing.
  return Raycast(start, end - start, hit, (end - start).magnitude(), layerMask);
}

bool Physics::SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit,
                         float maxDistance, int layerMask) {
  PhysicsWorld* world = PhysicsWorld::current();
  return world && world->SphereCast(origin, radius, direction, hit, maxDistance, layerMask,
                                    world->settings().queriesHitTriggers);
}

Vector3 Physics::gravity() {
  PhysicsWorld* world = PhysicsWorld::current();
  return world ? world->gravity() : PhysicsSettings{}.gravity;
}

void Physics::SetGravity(Vector3 metresPerSecondSquared) {
  if (PhysicsWorld* world = PhysicsWorld::current()) world->SetGravity(metresPerSecondSquared);
}

}  // namespace engine
