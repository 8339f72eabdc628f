/*
 * Keeps each object's local pose and parent links, and derives world values by walking up the
 * parents. World setters convert into the parent's frame and end in the three local setters, which
 * raise changeCount_ so that observers notice. SetParent relinks the hierarchy, keeps the world's
 * list of roots in step and reports a change of activation.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

void Transform::SetLocalPosition(Vector3 p) {
  localPosition_ = p;
  ++changeCount_;
}

void Transform::SetLocalRotation(Quaternion q) {
  localRotation_ = q.normalized();
  ++changeCount_;
}

void Transform::SetLocalScale(Vector3 s) {
  localScale_ = s;
  ++changeCount_;
}

Vector3 Transform::position() const {
  return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

// The parent's rotation stands on the left, so the local one is applied first. Quaternion products
// do not commute, so the order matters here and in every product below.
Quaternion Transform::rotation() const {
  return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

void Transform::SetPosition(Vector3 p) {
  SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(Quaternion q) {
  SetLocalRotation(parent_ ? Quaternion::Inverse(parent_->rotation()) * q : q);
}

// Neither step reads the result of the other, as both convert through the parent alone.
// changeCount_ rises by 2.
void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
  SetPosition(p);
  SetRotation(q);
}

Vector3 Transform::lossyScale() const {
  Vector3 s = localScale_;
  for (const Transform* t = parent_; t; t = t->parent_) s = Vector3::Scale(s, t->localScale_);
  return s;
}

Matrix4x4 Transform::localToWorldMatrix() const {
  Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
  return parent_ ? parent_->localToWorldMatrix() * local : local;
}

// Scale, then rotate, then move, one level at a time up to the root. With scale 2, no rotation and
// position (5, 0, 0), the point (1, 0, 0) becomes (7, 0, 0).
Vector3 Transform::TransformPoint(Vector3 p) const {
  Vector3 local = localRotation_ * Vector3::Scale(p, localScale_) + localPosition_;
  return parent_ ? parent_->TransformPoint(local) : local;
}

// Undoes TransformPoint in reverse order, starting at the root: (7, 0, 0) minus (5, 0, 0) is (2,
// 0, 0), divided by scale 2 gives (1, 0, 0). An axis with scale 0 cannot be undone and yields 0
// instead of infinity or NaN.
Vector3 Transform::InverseTransformPoint(Vector3 p) const {
  Vector3 inParent = parent_ ? parent_->InverseTransformPoint(p) : p;
  Vector3 unrotated = Quaternion::Inverse(localRotation_) * (inParent - localPosition_);
  auto safeDiv = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
  return {safeDiv(unrotated.x, localScale_.x), safeDiv(unrotated.y, localScale_.y),
          safeDiv(unrotated.z, localScale_.z)};
}

Vector3 Transform::InverseTransformDirection(Vector3 d) const {
  return Quaternion::Inverse(rotation()) * d;
}

// Same as TransformPoint without the move, so where the object stands has no effect.
Vector3 Transform::TransformVector(Vector3 v) const {
  Vector3 local = localRotation_ * Vector3::Scale(v, localScale_);
  return parent_ ? parent_->TransformVector(local) : local;
}

Vector3 Transform::InverseTransformVector(Vector3 v) const {
  Vector3 inParent = parent_ ? parent_->InverseTransformVector(v) : v;
  Vector3 unrotated = Quaternion::Inverse(localRotation_) * inParent;
  auto safeDiv = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
  return {safeDiv(unrotated.x, localScale_.x), safeDiv(unrotated.y, localScale_.y),
          safeDiv(unrotated.z, localScale_.z)};
}

// The offset is turned but not scaled, so in Self space an object of scale 2 moved by (0, 0, 1)
// still travels one world unit.
void Transform::Translate(Vector3 offset, Space space) {
  SetPosition(position() + (space == Space::Self ? TransformDirection(offset) : offset));
}

void Transform::Rotate(Vector3 eulerDegrees, Space space) {
  Quaternion delta = Quaternion::Euler(eulerDegrees);
  // A delta on the right turns about the object's own axes, one on the left about the world's. The
  // World case goes through SetRotation to be converted into the parent's frame.
  if (space == Space::Self) {
    SetLocalRotation(localRotation_ * delta);
  } else {
    SetRotation(delta * rotation());
  }
}

void Transform::Rotate(Vector3 axis, float degrees, Space space) {
  if (space == Space::Self) {
    SetLocalRotation(localRotation_ * Quaternion::AngleAxis(degrees, axis));
  } else {
    SetRotation(Quaternion::AngleAxis(degrees, axis) * rotation());
  }
}

// Swings the position around the point and turns the object by the same angle, so it keeps its
// side towards the point. Half a turn about the y axis through the origin takes (1, 0, 0) to (-1,
// 0, 0).
void Transform::RotateAround(Vector3 point, Vector3 axis, float degrees) {
  Quaternion delta = Quaternion::AngleAxis(degrees, axis);
  SetPosition(point + delta * (position() - point));
  SetRotation(delta * rotation());
}

void Transform::LookAt(Vector3 target, Vector3 worldUp) {
  Vector3 direction = target - position();
  // A target at the object's own position gives no direction, so the rotation is kept.
  if (direction.sqrMagnitude() > 0) SetRotation(Quaternion::LookRotation(direction, worldUp));
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

// Only unlinks, keeping the order of the remaining siblings. It neither adds the object to the
// world's roots nor raises changeCount_; SetParent does both itself.
void Transform::DetachFromParent() {
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
  }
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  // Does nothing for the current parent, for itself or for one of its own descendants. The last
  // two would close a loop, and walks up the parents would never end.
  if (parent == parent_ || parent == this || (parent && parent->IsChildOf(*this))) return;
  // World values and activation are computed from the parent chain, so they must be read before
  // the links change.
  Vector3 worldPosition = position();
  Quaternion worldRotation = rotation();
  Vector3 worldScale = lossyScale();
  World& world = gameObject_->world();
  bool wasActive = gameObject_->activeInHierarchy();
  if (parent_) {
    DetachFromParent();
  } else {
    world.RemoveRoot(*gameObject_);
  }
  parent_ = parent;
  if (parent_) {
    parent_->children_.push_back(this);
  } else {
    world.AddRoot(*gameObject_);
  }
  // Runs with the new parent linked, since the setters convert through it. For the scale, a world
  // value of 6 under a parent of scale 3 gives a local 2; an axis where the parent's scale is 0
  // gets 0.
  if (worldPositionStays) {
    SetPosition(worldPosition);
    SetRotation(worldRotation);
    Vector3 parentScale = parent_ ? parent_->lossyScale() : Vector3::one();
    auto safeDiv = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    SetLocalScale({safeDiv(worldScale.x, parentScale.x), safeDiv(worldScale.y, parentScale.y),
                   safeDiv(worldScale.z, parentScale.z)});
  }
  // Needed when the local values are kept: no setter has run, yet the world pose may have changed.
  ++changeCount_;
  // Moving below an inactive parent, or out from under one, can switch the object without its own
  // flag changing.
  if (wasActive != gameObject_->activeInHierarchy()) world.OnActivationChanged(*gameObject_);
}

int Transform::GetSiblingIndex() const {
  const auto& siblings = parent_ ? parent_->children_ : gameObject_->world().RootTransforms();
  auto it = std::find(siblings.begin(), siblings.end(), this);
  return static_cast<int>(it - siblings.begin());
}

// Has no effect on a root. The object is taken out before the index is clamped, so the range fits
// the remaining siblings: with 3 in all, index 10 becomes 2, the last place. The pose is the same,
// so changeCount_ is not raised.
void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& siblings = parent_->children_;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  index = std::clamp(index, 0, static_cast<int>(siblings.size()));
  siblings.insert(siblings.begin() + index, this);
}

// The walk starts at this transform, so a transform counts as a child of itself.
bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->parent_) {
    if (t == &ancestor) return true;
  }
  return false;
}

// Takes the path one name at a time. An empty path returns this transform, and empty parts and "."
// are skipped, so "/Timer//Label" equals "Timer/Label"; ".." steps to the parent and fails at a
// root.
Transform* Transform::Find(std::string_view path) const {
  const Transform* current = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view name = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (name.empty() || name == ".") continue;
    const Transform* next = nullptr;
    if (name == "..") {
      next = current->parent_;
    } else {
      for (Transform* child : current->children_) {
        // The first child with the name is taken for good: if it lacks the next name, a later
        // sibling of the same name is not tried.
        if (child->gameObject().name() == name) {
          next = child;
          break;
        }
      }
    }
    if (!next) return nullptr;
    current = next;
  }
  return const_cast<Transform*>(current);
}

}  // namespace engine
