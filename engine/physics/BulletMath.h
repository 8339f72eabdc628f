#pragma once

#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"

namespace engine {

// Bullet's math does not care about handedness, so axes map straight through.
inline btVector3 ToBullet(Vector3 v) {
  return {v.x, v.y, v.z};
}
inline Vector3 FromBullet(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBullet(Quaternion q) {
  return {q.x, q.y, q.z, q.w};
}
inline Quaternion FromBullet(const btQuaternion& q) {
  return {q.x(), q.y(), q.z(), q.w()};
}
inline btTransform ToBullet(Vector3 position, Quaternion rotation) {
  return btTransform(ToBullet(rotation), ToBullet(position));
}

}  // namespace engine
