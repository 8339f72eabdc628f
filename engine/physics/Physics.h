#pragma once

#include <limits>

#include "engine/core/Vector3.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

// Scene queries on the current physics world, as game code writes them. Every cast reports
// the nearest hit; without a physics world nothing is hit.
struct Physics {
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();
  static constexpr int kDefaultRaycastLayers = LayerMask::kDefaultRaycastLayers;

  static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = kInfinity,
                      int layerMask = kDefaultRaycastLayers);
  static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit,
                      float maxDistance = kInfinity, int layerMask = kDefaultRaycastLayers);
  // The segment from start to end.
  static bool Linecast(Vector3 start, Vector3 end, int layerMask = kDefaultRaycastLayers);
  static bool Linecast(Vector3 start, Vector3 end, RaycastHit& hit,
                       int layerMask = kDefaultRaycastLayers);
  // A ball of `radius` swept along the ray; colliders it overlaps at the start are missed.
  static bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit,
                         float maxDistance = kInfinity, int layerMask = kDefaultRaycastLayers);

  static Vector3 gravity();
  static void SetGravity(Vector3 metresPerSecondSquared);
};

}  // namespace engine
