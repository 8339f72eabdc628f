/*
 * Runs a Bullet world for the engine's bodies and colliders and carries poses between the two.
 * Adding or removing a component marks the world dirty, and the next step or cast rebuilds the
 * Bullet objects. A step pulls edited transforms into Bullet, works out the wheels, simulates,
 * writes the poses back and then delivers contact callbacks. Change counts tell game code's edits
 * from the world's own writes. The lists hold plain pointers sorted by serial, so a component has
 * to be removed before it is destroyed.
 */
#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/StateDump.h"
#include "engine/core/World.h"
#include "engine/physics/BodyMotion.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/ClosestRayCallback.h"
#include "engine/physics/ClosestSweepCallback.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"

namespace engine {
namespace {

// The constructor makes the newest world current; destroying the current world brings back the one
// that was current before it.
PhysicsWorld* currentWorld = nullptr;

// What a Bullet object's user pointer holds.
enum ObjectKind { kColliderObject = 1, kBodyObject = 2 };

constexpr float kFarthestCast = 100000;  // m, stands in for an endless cast

// Sum of the change counts from `t` up to (not including) `stop`: any move in between shows.
unsigned ChainSignature(const Transform* t, const Transform* stop) {
  unsigned sum = 0;
  // The factor makes the level of a change count, and the added 1 lets an unchanged level count
  // too: change counts 2 and then 0 give 3, then 3 * 31 + 1 = 94. Overflow simply wraps.
  for (; t && t != stop; t = t->parent()) sum = sum * 31u + t->changeCount() + 1u;
  return sum;
}

Vector3 Abs(Vector3 v) {
  return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

// The collider's frame relative to the body object's frame (scale baked into the offset).
btTransform RelativePose(const Collider& collider, const Transform& bodyTransform) {
  const Transform& t = collider.transform();
  Vector3 worldCenter = t.TransformPoint(collider.center);
  Quaternion inverse = Quaternion::Inverse(bodyTransform.rotation());
  Vector3 local = inverse * (worldCenter - bodyTransform.position());
  return ToBullet(local, inverse * t.rotation());
}

btTransform WorldPose(const Collider& collider) {
  const Transform& t = collider.transform();
  return ToBullet(t.TransformPoint(collider.center), t.rotation());
}

// Takes the volume of the shape's bounding box as its weight, so a sphere of radius 1 weighs 8,
// like the cube around it. The lower limit gives a flat shape some weight and keeps the sum in
// BuildBody above zero.
float ShapeVolume(const btCollisionShape& shape) {
  btVector3 min, max;
  shape.getAabb(btTransform::getIdentity(), min, max);
  btVector3 e = max - min;
  return std::max(e.x() * e.y() * e.z(), 1e-9f);
}

// Every object with a body, for state dumps.
[[maybe_unused]] const bool bodiesSectionAdded = [] {
  StateDump::AddSection([](const World& world, nlohmann::json& dump) {
    nlohmann::json bodies = nlohmann::json::array();
    world.ForEachObject([&](GameObject& object) {
      if (Rigidbody* body = object.GetComponent<Rigidbody>()) {
        Vector3 p = object.transform().position();
        Vector3 v = body->velocity();
        bodies.push_back({{"path", object.path()},
                          {"position", {p.x, p.y, p.z}},
                          {"velocity", {v.x, v.y, v.z}}});
      }
    });
    dump["bodies"] = std::move(bodies);
  });
  // The value only gives the constant something to hold; its initialisation is what registers the
  // section.
  return true;
}();

btDefaultCollisionConstructionInfo PoolSizes(const PhysicsSettings& settings) {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = settings.contactPoolSize;
  info.m_defaultMaxCollisionAlgorithmPoolSize = settings.contactPoolSize;
  return info;
}

}  // namespace

// The dispatcher keeps a pointer to the configuration, and the Bullet world keeps pointers to all
// four helpers, so these have to outlive it. previous_ takes the old current world before the body
// below replaces it.
PhysicsWorld::PhysicsWorld(PhysicsSettings settings)
    : settings_(settings),
      configuration_(std::make_unique<btDefaultCollisionConfiguration>(PoolSizes(settings))),
      dispatcher_(std::make_unique<btCollisionDispatcher>(configuration_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                       solver_.get(), configuration_.get())),
      previous_(currentWorld) {
  world_->setGravity(ToBullet(settings_.gravity));
  world_->getSolverInfo().m_numIterations = settings_.solverIterations;
  currentWorld = this;
}

// Components can outlive the world, so each is taken out of Bullet while the Bullet world still
// exists and then loses its pointer back to here.
PhysicsWorld::~PhysicsWorld() {
  contacts_.Clear();
  for (Collider* c : colliders_) {
    ReleaseCollider(*c);
    c->world_ = nullptr;
    c->attachedRigidbody_ = nullptr;
  }
  for (Rigidbody* b : bodies_) {
    ReleaseBody(*b);
    b->world_ = nullptr;
  }
  if (currentWorld == this) currentWorld = previous_;
}

PhysicsWorld* PhysicsWorld::current() {
  return currentWorld;
}

void PhysicsWorld::SetGravity(Vector3 metresPerSecondSquared) {
  settings_.gravity = metresPerSecondSquared;
  world_->setGravity(ToBullet(metresPerSecondSquared));
  // Bullet holds gravity per body, and its world-wide call passes over sleeping bodies, which this
  // loop reaches. PullTransforms sets it again for dynamic bodies at each step, to zero where
  // useGravity is off.
  for (Rigidbody* b : bodies_) {
    if (b->body_ && b->useGravity) b->body_->setGravity(ToBullet(metresPerSecondSquared));
  }
}

// Inserts by serial, so the list order does not depend on the order in which colliders are
// enabled, and adding one twice leaves a single entry. Wheels also go into a sorted list of their
// own for StepVehicles.
void PhysicsWorld::AddCollider(Collider& collider) {
  collider.world_ = this;
  auto at = std::lower_bound(colliders_.begin(), colliders_.end(), &collider,
                             [](Collider* a, Collider* b) { return a->serial() < b->serial(); });
  if (at == colliders_.end() || *at != &collider) colliders_.insert(at, &collider);
  if (auto* wheel = dynamic_cast<WheelCollider*>(&collider)) {
    auto w = std::lower_bound(
        wheels_.begin(), wheels_.end(), wheel,
        [](WheelCollider* a, WheelCollider* b) { return a->serial() < b->serial(); });
    if (w == wheels_.end() || *w != wheel) wheels_.insert(w, wheel);
  }
  dirty_ = true;
}

void PhysicsWorld::RemoveCollider(Collider& collider) {
  contacts_.Forget(collider);
  // The collision object has to go before the shape it points at is freed. A body's compound may
  // still point at that shape, so the compound must not be used for collision until the rebuild
  // that dirty_ asks for; steps and casts both rebuild first.
  ReleaseCollider(collider);
  collider.shape_.reset();
  collider.shapeChanged_ = true;
  collider.world_ = nullptr;
  collider.attachedRigidbody_ = nullptr;
  colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), &collider), colliders_.end());
  wheels_.erase(std::remove(wheels_.begin(), wheels_.end(), &collider), wheels_.end());
  dirty_ = true;
}

void PhysicsWorld::AddRigidbody(Rigidbody& body) {
  body.world_ = this;
  auto at = std::lower_bound(bodies_.begin(), bodies_.end(), &body,
                             [](Rigidbody* a, Rigidbody* b) { return a->serial() < b->serial(); });
  if (at == bodies_.end() || *at != &body) bodies_.insert(at, &body);
  dirty_ = true;
}

void PhysicsWorld::RemoveRigidbody(Rigidbody& body) {
  // Keeps the live velocities in the component, in the fields from which BuildBody starts a newly
  // created Bullet body.
  if (body.body_) {
    body.velocity_ = FromBullet(body.body_->getLinearVelocity());
    body.angularVelocity_ = FromBullet(body.body_->getAngularVelocity());
  }
  ReleaseBody(body);
  body.world_ = nullptr;
  bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), &body), bodies_.end());
  // The colliders stay in the world. The rebuild looks for another body further up their hierarchy
  // and makes them static if there is none.
  for (Collider* c : colliders_) {
    if (c->attachedRigidbody_ == &body) c->attachedRigidbody_ = nullptr;
  }
  dirty_ = true;
}

void PhysicsWorld::ReleaseCollider(Collider& collider) {
  if (collider.object_) {
    world_->removeCollisionObject(collider.object_.get());
    collider.object_.reset();
  }
  // -1 means not part of a compound; Rebuild goes by it when it picks the colliders that need an
  // object of their own.
  collider.childIndex_ = -1;
}

// Takes the body out of the Bullet world but keeps body_, so that a rebuild can put the same one
// back with its velocities.
void PhysicsWorld::ReleaseBody(Rigidbody& body) {
  if (body.body_) world_->removeRigidBody(body.body_.get());
  body.compoundChildren_.clear();
}

// Finds the engine collider behind a Bullet object. An object of its own points straight at the
// collider; a body's object needs the compound child index, and an index out of range falls back
// to the first child. A body without children and an object of unknown kind give null.
Collider* PhysicsWorld::ColliderOf(const btCollisionObject* object, int childIndex) {
  if (!object) return nullptr;
  if (object->getUserIndex() == kColliderObject) {
    return static_cast<Collider*>(object->getUserPointer());
  }
  if (object->getUserIndex() == kBodyObject) {
    auto* body = static_cast<Rigidbody*>(object->getUserPointer());
    const auto& children = body->compoundChildren_;
    if (children.empty()) return nullptr;
    if (childIndex < 0 || childIndex >= static_cast<int>(children.size())) return children[0];
    return children[childIndex];
  }
  return nullptr;
}

int PhysicsWorld::ColliderCountOf(const btCollisionObject* object) {
  if (!object) return 0;
  if (object->getUserIndex() == kColliderObject) return 1;
  if (object->getUserIndex() == kBodyObject) {
    return static_cast<int>(
        static_cast<Rigidbody*>(object->getUserPointer())->compoundChildren_.size());
  }
  return 0;
}

// The order matters. Everything leaves the Bullet world first, because shapes may be replaced
// below. Colliders then find their body and shape, bodies gather their compound children, and the
// colliders left over get objects of their own. Those come last because they need the finished
// bodies to exclude them from collision checks.
void PhysicsWorld::Rebuild() {
  dirty_ = false;
  for (Collider* c : colliders_) ReleaseCollider(*c);
  for (Rigidbody* b : bodies_) ReleaseBody(*b);

  for (Collider* c : colliders_) {
    Rigidbody* body = nullptr;
    // Starts at the collider's own object and climbs to the nearest Rigidbody registered with this
    // world; one that is not registered is passed over.
    for (Transform* t = &c->transform(); t && !body; t = t->parent()) {
      Rigidbody* candidate = t->gameObject().GetComponent<Rigidbody>();
      if (candidate && candidate->world_ == this) body = candidate;
    }
    c->attachedRigidbody_ = body;
    Vector3 scale = Abs(c->transform().lossyScale());
    // A shape survives a rebuild while its data and scale stay the same. Scales are compared
    // without sign, so a change from 2 to -2 keeps the shape.
    if (c->shapeChanged_ || !c->shape_ || !(scale == c->shapeScale_)) {
      c->shape_ = c->CreateShape(scale);
      c->shapeScale_ = scale;
      c->shapeChanged_ = false;
    }
  }
  for (Rigidbody* b : bodies_) BuildBody(*b);
  for (Collider* c : colliders_) {
    if (!c->shape_ || c->childIndex_ >= 0) continue;
    BuildOwnObject(*c);
  }
}

// Builds a compound shape from the body's solid colliders, then creates the Bullet body or reuses
// the kept one, and adds it to the world. Bullet places a body's origin at its centre of mass, so
// child poses and the start pose are shifted by that offset.
void PhysicsWorld::BuildBody(Rigidbody& body) {
  const Transform& bodyTransform = body.transform();
  std::vector<Collider*> solid;
  for (Collider* c : colliders_) {
    if (c->attachedRigidbody_ == &body && c->shape_ && !c->isTrigger && c->joinsCompound()) {
      solid.push_back(c);
    }
  }
  std::vector<btTransform> poses;
  Vector3 weighted;
  float volume = 0;
  // Averages the child origins, weighted by volume: 3 m³ at x = 0 and 1 m³ at x = 2 give (0 * 3 +
  // 2 * 1) / 4 = 0.5.
  for (Collider* c : solid) {
    poses.push_back(RelativePose(*c, bodyTransform));
    float v = ShapeVolume(*c->shape_);
    weighted += FromBullet(poses.back().getOrigin()) * v;
    volume += v;
  }
  if (!body.centerOfMassSet_) {
    Vector3 centroid = volume > 0 ? weighted / volume : Vector3::zero();
    // The centroid is in the body's unscaled frame; keep it in the object's local frame.
    Vector3 s = bodyTransform.lossyScale();
    body.centerOfMass_ = {s.x != 0 ? centroid.x / s.x : 0, s.y != 0 ? centroid.y / s.y : 0,
                          s.z != 0 ? centroid.z / s.z : 0};
  }
  // Scales the stored centre back to metres: at a scale of 2, a centroid of 1 was stored as 0.5
  // and becomes 1 again here.
  Vector3 com = Vector3::Scale(body.centerOfMass_, bodyTransform.lossyScale());

  body.compound_ = std::make_unique<btCompoundShape>(true, static_cast<int>(solid.size()));
  body.compoundChildren_.clear();
  for (size_t i = 0; i < solid.size(); ++i) {
    btTransform pose = poses[i];
    pose.setOrigin(pose.getOrigin() - ToBullet(com));
    body.compound_->addChildShape(pose, solid[i]->shape_.get());
    solid[i]->childIndex_ = static_cast<int>(i);
    // The signature stops below the body, so moving the whole body does not count as moving the
    // child.
    solid[i]->poseSignature_ = ChainSignature(&solid[i]->transform(), &bodyTransform);
    body.compoundChildren_.push_back(solid[i]);
  }

  Vector3 comWorld = bodyTransform.position() + bodyTransform.rotation() * com;
  btTransform start = ToBullet(comWorld, bodyTransform.rotation());
  if (!body.body_) {
    btRigidBody::btRigidBodyConstructionInfo info(body.mass_, nullptr, body.compound_.get());
    info.m_startWorldTransform = start;
    body.body_ = std::make_unique<btRigidBody>(info);
    body.body_->setLinearVelocity(ToBullet(body.velocity_));
    body.body_->setAngularVelocity(ToBullet(body.angularVelocity_));
    // Equal poses give Interpolate nothing to blend until a step has moved the body.
    body.currentPose_ = body.previousPose_ = {bodyTransform.position(), bodyTransform.rotation()};
  } else {
    // Replacing compound_ freed the old shape, so the kept Bullet body has to point at the new one
    // before it is used again.
    body.body_->setCollisionShape(body.compound_.get());
    body.body_->setWorldTransform(start);
    body.body_->setInterpolationWorldTransform(start);
  }
  // Marks the present transform as known, or PullTransforms would take it for a move by game code.
  body.writtenChangeCount_ = bodyTransform.changeCount();
  btRigidBody& rb = *body.body_;
  rb.setUserIndex(kBodyObject);
  rb.setUserPointer(&body);
  rb.setDamping(0, 0);
  rb.setFriction(0.6f);
  rb.setRestitution(0);
  // The kept body may have been kinematic at the last build, so that bit is cleared before it is
  // decided anew.
  int flags = rb.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
  if (body.isKinematic_) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  rb.setCollisionFlags(flags);
  if (body.isKinematic_) rb.setActivationState(DISABLE_DEACTIVATION);
  if (body.collisionDetection_ != CollisionDetectionMode::Discrete) {
    btVector3 centre;
    btScalar radius = 0.5f;
    if (!solid.empty()) body.compound_->getBoundingSphere(centre, radius);
    // Bullet sweeps the body once its motion in a step exceeds the threshold. A bounding radius of
    // 1 m gives a threshold of 0.5 m and a swept sphere of 0.4 m; a body without colliders uses a
    // radius of 0.5 m. A threshold of 0, as set below, turns sweeping off.
    rb.setCcdMotionThreshold(radius * 0.5f);
    rb.setCcdSweptSphereRadius(radius * 0.4f);
  } else {
    rb.setCcdMotionThreshold(0);
  }
  // Mass comes before addRigidBody, which treats static and moving bodies differently, because
  // setMassProps is what sets or clears Bullet's static flag.
  UpdateMassProperties(body);
  if (body.isKinematic_) {
    world_->addRigidBody(&rb, btBroadphaseProxy::KinematicFilter, btBroadphaseProxy::AllFilter);
  } else {
    world_->addRigidBody(&rb);
  }
  // This has to follow addRigidBody, which gives a dynamic body the world's gravity and would undo
  // a zero set earlier.
  rb.setGravity(body.useGravity ? ToBullet(settings_.gravity) : btVector3(0, 0, 0));
  rb.activate(true);
}

// A kinematic body gets zero mass, so that contacts cannot push it. With no solid collider there
// is no shape to derive inertia from, so a tenth of the mass is used on each axis: 1,000 kg gives
// 100 kg·m².
void PhysicsWorld::UpdateMassProperties(Rigidbody& body) {
  if (!body.body_) return;
  btVector3 inertia(0, 0, 0);
  if (body.isKinematic_) {
    body.body_->setMassProps(0, inertia);
  } else {
    if (body.compound_ && body.compound_->getNumChildShapes() > 0) {
      body.compound_->calculateLocalInertia(body.mass_, inertia);
    } else {
      inertia = btVector3(1, 1, 1) * (body.mass_ * 0.1f);
    }
    body.body_->setMassProps(body.mass_, inertia);
  }
  // setMassProps changes the local inertia; the world-space tensor has to be worked out again for
  // the current rotation.
  body.body_->updateInertiaTensor();
}

// Gives a collider outside a compound a plain collision object: kinematic if it belongs to a body,
// so that it can follow along, and static otherwise.
void PhysicsWorld::BuildOwnObject(Collider& collider) {
  auto object = std::make_unique<btCollisionObject>();
  object->setCollisionShape(collider.shape_.get());
  object->setWorldTransform(WorldPose(collider));
  object->setUserIndex(kColliderObject);
  object->setUserPointer(&collider);
  object->setFriction(0.6f);
  Rigidbody* body = collider.attachedRigidbody_;
  int flags = btCollisionObject::CF_STATIC_OBJECT;
  if (body) flags = btCollisionObject::CF_KINEMATIC_OBJECT;
  if (collider.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  object->setCollisionFlags(flags);
  collider.poseSignature_ = ChainSignature(&collider.transform(), nullptr);
  if (body) {
    // A body's trigger rides along with it and must not report the body itself.
    object->setActivationState(DISABLE_DEACTIVATION);
    if (body->body_) object->setIgnoreCollisionCheck(body->body_.get(), true);
    // During a rebuild this finds the siblings built earlier in the pass. Bullet asks both objects
    // of a pair, so one entry made by the later sibling is enough.
    for (Collider* other : colliders_) {
      if (other != &collider && other->object_ && other->attachedRigidbody_ == body) {
        object->setIgnoreCollisionCheck(other->object_.get(), true);
      }
    }
    world_->addCollisionObject(object.get(), btBroadphaseProxy::KinematicFilter,
                               btBroadphaseProxy::AllFilter);
  } else {
    // The exclusive or takes the static bit out of the full mask, so static objects are not paired
    // with each other.
    world_->addCollisionObject(object.get(), btBroadphaseProxy::StaticFilter,
                               btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
  }
  // The Bullet world holds a plain pointer and the collider owns the object, so ReleaseCollider
  // takes it out of the world before freeing it.
  collider.object_ = std::move(object);
}

void PhysicsWorld::PullTransforms(float dt) {
  for (Rigidbody* b : bodies_) {
    if (!b->body_) continue;
    const Transform& t = b->transform();
    btRigidBody& rb = *b->body_;
    // Interpolate records the change count of its own writes, so a blended pose is not mistaken
    // here for a move and fed back into the simulation.
    bool moved = t.changeCount() != b->writtenChangeCount_;
    if (b->isKinematic_ || moved) {
      Vector3 com = Vector3::Scale(b->centerOfMass_, t.lossyScale());
      btTransform pose = ToBullet(t.position() + t.rotation() * com, t.rotation());
      if (b->isKinematic_ && dt > 0) {
        // Gives a body moved by its transform the matching speed for contacts: 0.1 m in a step of
        // 0.02 s is 5 m/s. This must come before the new pose is set, since it reads the old one.
        rb.setLinearVelocity((pose.getOrigin() - rb.getWorldTransform().getOrigin()) / dt);
      }
      rb.setWorldTransform(pose);
      rb.setInterpolationWorldTransform(pose);
      rb.activate(true);
      // Setting both poses makes a moved body appear at its new place at once rather than slide
      // there through Interpolate.
      b->currentPose_ = b->previousPose_ = {t.position(), t.rotation()};
      b->writtenChangeCount_ = t.changeCount();
    }
    // Taken before drag, wheels and the solver change the velocity in this step.
    b->preStepVelocity_ = FromBullet(rb.getLinearVelocity());
    if (!b->isKinematic_) {
      // Drag as a fraction of the velocity lost per second.
      float linear = std::max(0.0f, 1 - dt * b->drag);
      float angular = std::max(0.0f, 1 - dt * b->angularDrag);
      // A drag of 0.5 over 0.02 s keeps 1 - 0.01 = 0.99 of the velocity. The limit at zero above
      // stops a very large drag from reversing the motion.
      if (linear < 1) rb.setLinearVelocity(rb.getLinearVelocity() * linear);
      if (angular < 1) rb.setAngularVelocity(rb.getAngularVelocity() * angular);
      rb.setGravity(b->useGravity ? ToBullet(settings_.gravity) : btVector3(0, 0, 0));
    }
  }
}

void PhysicsWorld::FollowTransforms() {
  for (Collider* c : colliders_) {
    if (c->childIndex_ >= 0 && c->attachedRigidbody_) {
      Rigidbody& body = *c->attachedRigidbody_;
      const Transform& bodyTransform = body.transform();
      unsigned signature = ChainSignature(&c->transform(), &bodyTransform);
      // A child that moved within its body gets a new place in the compound, without a rebuild.
      // The body's centre of mass and inertia stay as they were.
      if (signature != c->poseSignature_) {
        btTransform pose = RelativePose(*c, bodyTransform);
        Vector3 com = Vector3::Scale(body.centerOfMass_, bodyTransform.lossyScale());
        pose.setOrigin(pose.getOrigin() - ToBullet(com));
        body.compound_->updateChildTransform(c->childIndex_, pose, true);
        c->poseSignature_ = signature;
      }
      continue;
    }
    if (!c->object_) continue;
    // A body's triggers move every step; static colliders only when game code moved them.
    unsigned signature = ChainSignature(&c->transform(), nullptr);
    if (c->attachedRigidbody_ || signature != c->poseSignature_) {
      c->object_->setWorldTransform(WorldPose(*c));
      c->poseSignature_ = signature;
      world_->updateSingleAabb(c->object_.get());
    }
  }
}

// Handles each body's active wheels as a group: splits the mass among them, casts every suspension
// once, advances the predicted motion in substeps and finally lets the wheels apply their forces
// for the whole step. Wheels on a kinematic body, or on none, only spin.
void PhysicsWorld::StepVehicles(float dt) {
  const float gravity = settings_.gravity.magnitude();
  // Group by body in body order, wheels in creation order.
  for (Rigidbody* body : bodies_) {
    if (!body->body_) continue;
    std::vector<WheelCollider*> group;
    for (WheelCollider* w : wheels_) {
      if (w->attachedRigidbody() == body && w->isActiveAndEnabled()) group.push_back(w);
    }
    if (group.empty()) continue;
    if (body->isKinematic_) {
      for (WheelCollider* w : group) w->SpinFreely(dt);
      continue;
    }
    btRigidBody& rb = *body->body_;
    // Bullet does not integrate a sleeping body, so wheel forces would have no effect on it.
    rb.activate(true);
    BodyMotion motion = BodyMotion::Of(rb);

    // Sprung masses: the least-norm split of the body's mass whose centre is the body's centre
    // of mass (in the ground plane of the body's frame).
    const size_t n = group.size();
    std::vector<float> share(n, body->mass_ / static_cast<float>(n));
    if (n >= 2) {
      Vector3 com = Vector3::Scale(body->centerOfMass_, body->transform().lossyScale());
      std::vector<float> xs(n), zs(n);
      for (size_t i = 0; i < n; ++i) {
        Vector3 p = group[i]->localAnchor() - com;
        xs[i] = p.x;
        zs[i] = p.z;
      }
      // A m = b with rows (1, x, z); m = A^T (A A^T)^-1 b, b = (M, 0, 0).
      double s1 = n, sx = 0, sz = 0, sxx = 0, szz = 0, sxz = 0;
      for (size_t i = 0; i < n; ++i) {
        sx += xs[i];
        sz += zs[i];
        sxx += xs[i] * xs[i];
        szz += zs[i] * zs[i];
        sxz += xs[i] * zs[i];
      }
      double g[3][3] = {{s1, sx, sz}, {sx, sxx, sxz}, {sz, sxz, szz}};
      double det = g[0][0] * (g[1][1] * g[2][2] - g[1][2] * g[2][1]) -
                   g[0][1] * (g[1][0] * g[2][2] - g[1][2] * g[2][0]) +
                   g[0][2] * (g[1][0] * g[2][1] - g[1][1] * g[2][0]);
      // Fewer than three wheels, or wheels in one line, give a determinant of zero; the equal
      // split set above then stands.
      if (std::fabs(det) > 1e-9) {
        // First column of the inverse times M.
        double c0 = (g[1][1] * g[2][2] - g[1][2] * g[2][1]) / det;
        double c1 = -(g[1][0] * g[2][2] - g[1][2] * g[2][0]) / det;
        double c2 = (g[1][0] * g[2][1] - g[1][1] * g[2][0]) / det;
        double total = 0;
        for (size_t i = 0; i < n; ++i) {
          // With 1,000 kg and four wheels at x = ±1, two at z = 1 and two at z = -3, c0 is 0.3125,
          // c1 is 0 and c2 is 0.0625. The front wheels carry 375 kg each and the rear ones 125 kg,
          // which balances: 750 * 1 = 250 * 3.
          double m = body->mass_ * (c0 + c1 * xs[i] + c2 * zs[i]);
          share[i] = static_cast<float>(std::max(m, 0.0));
          total += share[i];
        }
        // Raising negative shares to zero makes the sum too large, so the rest are scaled down to
        // the body's mass: 600, 600 and 0 for 1,000 kg become 500, 500 and 0.
        if (total > 0) {
          for (float& m : share) m = static_cast<float>(m * body->mass_ / total);
        }
      }
    }
    for (size_t i = 0; i < n; ++i) {
      group[i]->SetSprungMass(share[i]);
      group[i]->CastSuspension(*this, motion, gravity);
    }

    const VehicleSubsteps& sub = body->vehicleSubsteps_;
    float speed = FromBullet(rb.getLinearVelocity()).magnitude();
    // At least one substep, so that h never divides by zero. Five substeps of a 0.02 s step last
    // 0.004 s each, and gravity of 9.81 then adds about 0.039 m/s in each.
    int steps = std::max(1, speed < sub.speedThreshold ? sub.stepsBelow : sub.stepsAbove);
    float h = dt / static_cast<float>(steps);
    btVector3 gravityStep = body->useGravity ? ToBullet(settings_.gravity) * h : btVector3(0, 0, 0);
    for (int s = 0; s < steps; ++s) {
      motion.linear += gravityStep;
      // Two passes, so that the whole group's suspension has reached this substep before the first
      // tyre is worked out.
      for (WheelCollider* w : group) w->PredictSuspension(motion, h);
      for (WheelCollider* w : group) w->SubstepTyre(motion, h);
    }
    for (WheelCollider* w : group) w->ApplyForces(dt);
  }
  // Wheels without a body just spin.
  for (WheelCollider* w : wheels_) {
    if (!w->attachedRigidbody() && w->isActiveAndEnabled()) w->SpinFreely(dt);
  }
}

namespace {

bool FinitePose(const btTransform& pose) {
  const btVector3& origin = pose.getOrigin();
  btQuaternion rotation = pose.getRotation();
  for (btScalar value : {origin.x(), origin.y(), origin.z(), rotation.x(), rotation.y(),
                         rotation.z(), rotation.w()}) {
    if (!std::isfinite(value)) return false;
  }
  return true;
}

}  // namespace

// Copies simulated poses into the transforms and moves the last pose to previousPose_ for
// Interpolate. A kinematic body goes the other way: its transform is the source and is only
// recorded.
void PhysicsWorld::PushTransforms() {
  for (Rigidbody* b : bodies_) {
    if (!b->body_) continue;
    btRigidBody& rb = *b->body_;
    if (!b->isKinematic_) {
      btVector3 w = rb.getAngularVelocity();
      if (w.length() > b->maxAngularVelocity) {
        // Keeps the axis and cuts the speed: (0, 30, 0) with a limit of 7 becomes (0, 7, 0).
        rb.setAngularVelocity(w.normalized() * b->maxAngularVelocity);
      }
    }
    Transform& t = b->transform();
    b->previousPose_ = b->currentPose_;
    if (b->isKinematic_) {
      b->currentPose_ = {t.position(), t.rotation()};
      continue;
    }
    const btTransform& pose = rb.getWorldTransform();
    if (!FinitePose(pose)) {
      // Absurd tuning (a huge negative spring, say) blew the body up: keep its last good pose
      // at rest rather than spread NaN into the transforms, the game's counters and the save.
      if (!b->reportedNonFinitePose_) {
        Log::Error(t.gameObject().path() + ": physics produced a non-finite pose; body stopped");
        b->reportedNonFinitePose_ = true;
      }
      // currentPose_ has not been overwritten yet and still holds the pose from before this step.
      // It is the object's pose, so the centre of mass offset is added again for Bullet.
      rb.setWorldTransform(btTransform(
          ToBullet(b->currentPose_.rotation),
          ToBullet(b->currentPose_.position +
                   b->currentPose_.rotation * Vector3::Scale(b->centerOfMass_, t.lossyScale()))));
      rb.setLinearVelocity(btVector3(0, 0, 0));
      rb.setAngularVelocity(btVector3(0, 0, 0));
      continue;
    }
    Quaternion rotation = FromBullet(pose.getRotation());
    Vector3 com = Vector3::Scale(b->centerOfMass_, t.lossyScale());
    // Goes from the centre of mass back to the object's origin: for an upright body with its
    // centre 0.5 m up, a Bullet height of 2 gives 1.5.
    Vector3 position = FromBullet(pose.getOrigin()) - rotation * com;
    b->currentPose_ = {position, rotation};
    t.SetPositionAndRotation(position, rotation);
    b->writtenChangeCount_ = t.changeCount();
  }
}

// Pending changes are built in before the other stages touch Bullet objects, and edited transforms
// arrive before the wheels cast their rays. Callbacks run last, when the transforms show the
// result and a change to the scene waits for the next step or cast.
void PhysicsWorld::PhysicsStep(float dt) {
  if (dt <= 0) return;
  if (dirty_) Rebuild();
  PullTransforms(dt);
  FollowTransforms();
  StepVehicles(dt);
  // With zero as the substep limit, Bullet takes a single step of exactly dt and keeps no time
  // over for later.
  world_->stepSimulation(dt, 0, dt);
  PushTransforms();
  contacts_.Collect(*dispatcher_, settings_.contactOffset);
  contacts_.Deliver();
}

// Shows a body between its last two step poses: alpha 0 is the previous one and 1 the current one,
// so 0.25 between x = 2 and x = 4 gives 2.5. Bullet's own pose is left alone.
void PhysicsWorld::Interpolate(float alpha) {
  for (Rigidbody* b : bodies_) {
    if (!b->body_ || b->interpolation != RigidbodyInterpolation::Interpolate) continue;
    Transform& t = b->transform();
    if (t.changeCount() != b->writtenChangeCount_) continue;  // game code moved it: leave it
    Vector3 p = Vector3::LerpUnclamped(b->previousPose_.position, b->currentPose_.position, alpha);
    Quaternion q = Quaternion::Slerp(b->previousPose_.rotation, b->currentPose_.rotation, alpha);
    t.SetPositionAndRotation(p, q);
    b->writtenChangeCount_ = t.changeCount();
  }
}

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                           int layerMask, bool hitTriggers) {
  return CastInternal(origin, direction, 0, hit, maxDistance, layerMask, hitTriggers, nullptr);
}

bool PhysicsWorld::SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit,
                              float maxDistance, int layerMask, bool hitTriggers) {
  // The lower limit keeps a sphere cast from turning into a ray, which is what CastInternal makes
  // of a radius of 0.
  return CastInternal(origin, direction, std::max(radius, 1e-4f), hit, maxDistance, layerMask,
                      hitTriggers, nullptr);
}

// The ray runs from one point to the other and covers all layers, Ignore Raycast included, but
// leaves triggers out. The wheel's own body is passed along as the one to ignore, since the ray
// may start inside it.
bool PhysicsWorld::CastWheelRay(Vector3 from, Vector3 to, const Rigidbody* own, RaycastHit& hit) {
  Vector3 d = to - from;
  float length = d.magnitude();
  return CastInternal(from, d, 0, hit, length, LayerMask::kAllLayers, false, own);
}

// Does the work of ray, sphere and wheel casts. hit is written only when something was struck, so
// after a false result it holds what the caller put in.
bool PhysicsWorld::CastInternal(Vector3 origin, Vector3 direction, float radius, RaycastHit& hit,
                                float maxDistance, int layerMask, bool hitTriggers,
                                const Rigidbody* ignore) {
  // Colliders may have changed since the last step. The rebuild also comes before ignore->body_ is
  // read below, as it may create that body.
  if (dirty_) Rebuild();
  Vector3 unit = direction.normalized();
  // Written as a negation so that a distance that is not a number is refused along with zero and
  // negative ones.
  if (unit == Vector3::zero() || !(maxDistance > 0)) return false;
  float length = std::min(maxDistance, kFarthestCast);
  btVector3 from = ToBullet(origin);
  btVector3 to = ToBullet(origin + unit * length);
  CastFilter filter{layerMask, hitTriggers, ignore ? ignore->body_.get() : nullptr};
  Collider* collider = nullptr;
  btVector3 point, normal;
  float fraction = 1;
  if (radius <= 0) {
    ClosestRayCallback callback(from, to, filter);
    world_->rayTest(from, to, callback);
    collider = callback.collider;
    point = callback.point;
    normal = callback.normal;
    fraction = callback.m_closestHitFraction;
  } else {
    btSphereShape sphere(radius);
    ClosestSweepCallback callback(filter);
    btTransform start(btQuaternion::getIdentity(), from);
    btTransform end(btQuaternion::getIdentity(), to);
    world_->convexSweepTest(&sphere, start, end, callback, 0);
    collider = callback.collider;
    point = callback.point;
    normal = callback.normal;
    fraction = callback.m_closestHitFraction;
  }
  if (!collider) return false;
  hit.point = FromBullet(point);
  hit.normal = FromBullet(normal).normalized();
  // The fraction refers to the shortened length, not to maxDistance: 0.0002 of an endless cast is
  // 20 m. For a sphere this is how far its centre travelled.
  hit.distance = fraction * length;
  hit.collider = collider;
  return true;
}

}  // namespace engine
