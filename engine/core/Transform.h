#pragma once

#include <string_view>
#include <vector>

#include "engine/core/Matrix4x4.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"

namespace engine {

class GameObject;

enum class Space { World, Self };

// Position, rotation and scale of a scene object in its parent's frame, and its place in the
// hierarchy. World values are computed from the chain of parents on every read, so they are
// always current.
class Transform {
 public:
  explicit Transform(GameObject& owner) : gameObject_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return *gameObject_; }

  Vector3 localPosition() const { return localPosition_; }
  Quaternion localRotation() const { return localRotation_; }
  Vector3 localScale() const { return localScale_; }
  void SetLocalPosition(Vector3 p);
  void SetLocalRotation(Quaternion q);
  void SetLocalScale(Vector3 s);
  Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void SetLocalEulerAngles(Vector3 degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }

  Vector3 position() const;
  Quaternion rotation() const;
  void SetPosition(Vector3 p);
  void SetRotation(Quaternion q);
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }
  void SetPositionAndRotation(Vector3 p, Quaternion q);
  // Product of the scales up the chain; exact only without skew.
  Vector3 lossyScale() const;

  Vector3 forward() const { return rotation() * Vector3::forward(); }
  Vector3 right() const { return rotation() * Vector3::right(); }
  Vector3 up() const { return rotation() * Vector3::up(); }
  void SetForward(Vector3 direction) { SetRotation(Quaternion::LookRotation(direction)); }

  Matrix4x4 localToWorldMatrix() const;
  Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }
  Vector3 TransformPoint(Vector3 p) const;
  Vector3 InverseTransformPoint(Vector3 p) const;
  // Rotation only.
  Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
  Vector3 InverseTransformDirection(Vector3 d) const;
  // Rotation and scale.
  Vector3 TransformVector(Vector3 v) const;
  Vector3 InverseTransformVector(Vector3 v) const;

  void Translate(Vector3 offset, Space space = Space::Self);
  void Rotate(Vector3 eulerDegrees, Space space = Space::Self);
  void Rotate(Vector3 axis, float degrees, Space space = Space::Self);
  void RotateAround(Vector3 point, Vector3 axis, float degrees);
  void LookAt(Vector3 target, Vector3 worldUp = Vector3::up());
  void LookAt(const Transform& target, Vector3 worldUp = Vector3::up()) {
    LookAt(target.position(), worldUp);
  }

  Transform* parent() const { return parent_; }
  Transform& root();
  // Keeps the world pose when `worldPositionStays`, else keeps the local values.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const { return children_.at(index); }
  const std::vector<Transform*>& children() const { return children_; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  bool IsChildOf(const Transform& ancestor) const;
  // Finds a descendant by a path of names relative to this transform ("Timer/Label");
  // inactive objects are found too.
  Transform* Find(std::string_view path) const;

  // Counts every change of the local pose or the parent; engine systems that mirror the
  // transform (physics bodies) use it to notice moves made by game code.
  unsigned changeCount() const { return changeCount_; }

 private:
  friend class World;
  void DetachFromParent();

  GameObject* gameObject_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vector3 localPosition_;
  Quaternion localRotation_;
  Vector3 localScale_ = Vector3::one();
  unsigned changeCount_ = 0;
};

}  // namespace engine
