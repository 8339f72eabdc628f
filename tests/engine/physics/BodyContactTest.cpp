/*
 * Runs small scenes through the physics world and checks what bodies do and which contact
 * callbacks reach game code. The plain cases build a box, give it a body, step the world and read
 * the pose or velocity back. The contact and trigger cases attach recorders before stepping, then
 * compare the recorded entries with counts worked out from size, speed and step length. Throwing
 * callbacks and a NaN velocity are fed in to check that the step carries on and the log says so.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "PhysicsFixture.h"
#include "engine/core/LogCapture.h"
#include "engine/core/StateDump.h"
#include "engine/physics/SphereCollider.h"

using namespace engine;

namespace {

// Throws from both enter callbacks and leaves stay and exit alone, so one contact gives one throw.
// The message texts matter: the tests below count them in the log behind the callback's name.
class ThrowingBehaviour : public Behaviour {
  TAXI_COMPONENT(ThrowingBehaviour)

 public:
  void OnCollisionEnter(const Collision&) override { throw std::runtime_error("bumper fell off"); }
  void OnTriggerEnter(Collider&) override { throw std::runtime_error("zone broke"); }
};

Rigidbody* Drop(PhysicsFixture& f, GameObject* go) {
  (void)f;
  auto* body = go->AddComponent<Rigidbody>();
  body->SetMass(10);
  return body;
}

}  // namespace

using BodyTest = PhysicsFixture;

TEST_F(BodyTest, DroppedBoxComesToRestOnTheGround) {
  Ground();
  // The tilt makes the box land on a corner, so it has to tip over and settle flat. Its centre
  // then lies half its height, 0.5 m, above the ground.
  GameObject* box = Box("Crate", {0, 3, 0}, {1, 1, 1}, Quaternion::Euler(10, 20, 5));
  Rigidbody* body = Drop(*this, box);
  // 250 steps are 5 s. The fall takes about 0.7 s of that, and the rest is for the tumbling to die
  // down.
  Step(250);
  EXPECT_NEAR(box->transform().position().y, 0.5f, 0.05f);
  EXPECT_LT(body->velocity().magnitude(), 0.05f);
  EXPECT_LT(body->angularVelocity().magnitude(), 0.05f);
}

TEST_F(BodyTest, TransformMovedByGameCodeTeleportsTheBody) {
  GameObject* box = Box("Crate", {0, 0, 0}, {1, 1, 1});
  Rigidbody* body = Drop(*this, box);
  body->useGravity = false;
  // One step at the old place first, so the move has to override a pose the body has already been
  // simulated at. Without gravity nothing else shifts the box, which allows the 1 mm tolerance.
  Step(1);
  box->transform().SetPosition({5, 2, 1});
  Step(1);
  EXPECT_NEAR(Vector3::Distance(box->transform().position(), {5, 2, 1}), 0, 1e-3f);
  EXPECT_NEAR(Vector3::Distance(body->position(), {5, 2, 1}), 0, 1e-3f);
}

struct ForceCase {
  ForceMode mode;
  float expectedSpeed;  // after one 20 ms step, 10 units pushed on a 2 kg body
};

class ForceModeTest : public PhysicsFixture, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModeTest, ChangesVelocityByTheModesRule) {
  GameObject* box = Box("Crate", {0, 0, 0}, {1, 1, 1});
  Rigidbody* body = box->AddComponent<Rigidbody>();
  body->SetMass(2);
  body->useGravity = false;
  Step(1);
  // The push is made between two steps, and the speed is read after the second, when the modes
  // that depend on the step length have acted too.
  body->AddForce({10, 0, 0}, GetParam().mode);
  Step(1);
  EXPECT_NEAR(body->velocity().x, GetParam().expectedSpeed, 1e-3f);
}

// Force divides by mass and scales with time: 10 * 0.02 / 2 = 0.1. Acceleration leaves the mass
// out: 10 * 0.02 = 0.2. Impulse leaves the time out: 10 / 2 = 5. VelocityChange leaves out both
// and gives 10.
INSTANTIATE_TEST_SUITE_P(Modes, ForceModeTest,
                         ::testing::Values(ForceCase{ForceMode::Force, 0.1f},
                                           ForceCase{ForceMode::Acceleration, 0.2f},
                                           ForceCase{ForceMode::Impulse, 5},
                                           ForceCase{ForceMode::VelocityChange, 10}));

TEST_F(BodyTest, ForceAtAPointOffCentreAlsoTurnsTheBody) {
  GameObject* box = Box("Crate", {0, 0, 0}, {1, 1, 1});
  Rigidbody* body = box->AddComponent<Rigidbody>();
  body->useGravity = false;
  Step(1);
  // The force comes first, then the point it acts on. No step follows, so the impulse must show in
  // the velocities at once.
  body->AddForceAtPosition({0, 0, 1}, {1, 0, 0}, ForceMode::Impulse);
  EXPECT_GT(body->velocity().z, 0);
  // Pushing the right edge forwards turns the box to the left: negative yaw.
  EXPECT_LT(body->angularVelocity().y, 0);
  // A point's velocity is the body's own plus angular velocity cross offset. With yaw -w and the
  // offset 1 m along x, that adds +w along z, so the edge outruns the centre.
  Vector3 edge = body->GetPointVelocity({1, 0, 0});
  EXPECT_GT(edge.z, body->velocity().z);
}

TEST_F(BodyTest, StateDumpListsBodiesWithPositionAndVelocity) {
  GameObject* box = Box("Crate", {1, 2, 3}, {1, 1, 1});
  // No step runs before the capture, so gravity has not touched the velocity and the dump must
  // show the values just as they were set.
  box->AddComponent<Rigidbody>()->SetVelocity({0, 0, 4});
  nlohmann::json dump = StateDump::Capture(world);
  ASSERT_EQ(dump["bodies"].size(), 1u);
  EXPECT_EQ(dump["bodies"][0]["path"], "Crate");
  EXPECT_FLOAT_EQ(dump["bodies"][0]["position"][1].get<float>(), 2);
  EXPECT_FLOAT_EQ(dump["bodies"][0]["velocity"][2].get<float>(), 4);
}

using ContactTest = PhysicsFixture;

TEST_F(ContactTest, CollisionReportsContactPointsAndImpactSpeed) {
  Ground();
  // The centre at 5.5 m puts the underside at 5 m, which is the fall height used for the impact
  // speed below.
  GameObject* box = Box("Crate", {0, 5.5f, 0}, {1, 1, 1});
  Drop(*this, box);
  auto* recorder = box->AddComponent<ContactRecorder>();
  // The fall takes about 1 s, or 50 steps, which leaves some 100 steps of lying on the ground for
  // the stay count.
  Step(150);
  ASSERT_EQ(recorder->Count("CollisionEnter"), 1);
  EXPECT_GT(recorder->Count("CollisionStay"), 10);
  // This refers into the recorder's vector, so don't step the world while it is in use: another
  // collision could make the vector grow and move its elements.
  const Collision& hit = recorder->collisions.at(0);
  EXPECT_EQ(hit.gameObject->name(), "Ground");
  // The ground is a collider without a body, so there is no rigidbody to report.
  EXPECT_EQ(hit.rigidbody, nullptr);
  // A 5 m fall lands at about sqrt(2 g h) = 9.9 m/s.
  EXPECT_NEAR(hit.relativeVelocity.magnitude(), std::sqrt(2 * 9.81f * 5), 0.5f);
  ASSERT_FALSE(hit.contacts.empty());
  for (const ContactPoint& c : hit.contacts) {
    EXPECT_NEAR(c.point.y, 0, 0.1f);
    EXPECT_GT(c.normal.y, 0.99f);  // from the ground towards the box
    EXPECT_EQ(c.thisCollider, box->GetComponent<Collider>());
    EXPECT_EQ(c.otherCollider->gameObject().name(), "Ground");
  }
}

class TriggerTest : public PhysicsFixture {
 protected:
  // A zone 2 m long at z = 5, and a taxi body whose child collider crosses it at 5 m/s.
  void SetUp() override {
    // The zone reaches from z = 4 to 6. The 0.25 m sphere starts at z = 0, touches it at 3.75
    // after about 38 steps and leaves it at 6.25 after about 63.
    zone = Box("Zone", {0, 0, 5}, {2, 2, 2});
    zone->GetComponent<Collider>()->SetTrigger(true);
    zoneRecorder = zone->AddComponent<ContactRecorder>();
    taxi = world.CreateObject("Car");
    // The body sits on the parent and the collider on the child, so the tests can tell which of
    // the two objects a callback reaches.
    auto* body = taxi->AddComponent<Rigidbody>();
    body->useGravity = false;
    body->SetVelocity({0, 0, 5});
    GameObject* bumper = world.CreateObject("Bumper", &taxi->transform());
    bumper->SetTag("Player");
    bumper->AddComponent<SphereCollider>()->SetRadius(0.25f);
    taxiRecorder = taxi->AddComponent<ContactRecorder>();
    bumperRecorder = bumper->AddComponent<ContactRecorder>();
  }

  GameObject* zone = nullptr;
  GameObject* taxi = nullptr;
  ContactRecorder* zoneRecorder = nullptr;
  ContactRecorder* taxiRecorder = nullptr;
  ContactRecorder* bumperRecorder = nullptr;
};

TEST_F(TriggerTest, CrossingFiresEnterOnceStayEveryStepExitOnce) {
  Step(100);
  ASSERT_EQ(zoneRecorder->Count("TriggerEnter"), 1);
  ASSERT_EQ(zoneRecorder->Count("TriggerExit"), 1);
  EXPECT_EQ(zoneRecorder->Count("CollisionEnter"), 0);
  // The fixture runs one step per frame, so frame numbers count steps. The enter and exit frames
  // have no stay of their own: entering at 38 and leaving at 63 would give 24 stays.
  int enter = -1, exit = -1;
  for (const auto& e : zoneRecorder->entries) {
    EXPECT_EQ(e.other, "Bumper");
    if (e.what == "TriggerEnter") enter = e.frame;
    if (e.what == "TriggerExit") exit = e.frame;
  }
  // 2.5 m of overlap at 5 m/s is about 25 steps, each with one stay.
  EXPECT_EQ(zoneRecorder->Count("TriggerStay"), exit - enter - 1);
  EXPECT_NEAR(exit - enter, 25, 3);
}

TEST_F(TriggerTest, BothTheChildAndTheBodyObjectHearTheZone) {
  Step(100);
  EXPECT_EQ(bumperRecorder->Count("TriggerEnter"), 1);
  // The car object has no collider itself. It hears of the zone because its body owns the bumper's
  // collider.
  EXPECT_EQ(taxiRecorder->Count("TriggerEnter"), 1);
  EXPECT_EQ(taxiRecorder->Count("TriggerExit"), 1);
  EXPECT_EQ(taxiRecorder->entries.at(0).other, "Zone");
}

TEST_F(TriggerTest, DisabledTriggerStopsReporting) {
  // 45 steps at 5 m/s put the sphere's centre at z = 4.5, well inside the zone.
  Step(45);  // inside by now
  ASSERT_EQ(zoneRecorder->Count("TriggerEnter"), 1);
  zone->GetComponent<Collider>()->SetEnabled(false);
  // Counted after the switch-off, so an entry written during SetEnabled itself would not fail the
  // test. What must not come is a stay or an exit in the later steps.
  int before = static_cast<int>(zoneRecorder->entries.size());
  Step(10);
  EXPECT_EQ(static_cast<int>(zoneRecorder->entries.size()), before);
}

TEST_F(ContactTest, ThrowingCallbackIsLoggedAndTheStepGoesOn) {
  Ground();
  GameObject* box = Box("Crate", {0, 1, 0}, {1, 1, 1});
  Drop(*this, box);
  // Added before the recorder, so the recorder comes after the throwing behaviour on the same
  // object and shows whether the exception cut the round short.
  box->AddComponent<ThrowingBehaviour>();
  auto* recorder = box->AddComponent<ContactRecorder>();
  auto* groundRecorder = world.Find("Ground")->AddComponent<ContactRecorder>();
  LogCapture log;
  // The half-metre fall takes about 16 steps, leaving over 80 in contact, enough for the more than
  // 50 stays expected below.
  Step(100);
  EXPECT_EQ(log.Count("OnCollisionEnter: bumper fell off"), 1);
  // The behaviour after the throwing one, and the other side, still heard of it.
  EXPECT_EQ(recorder->Count("CollisionEnter"), 1);
  EXPECT_EQ(groundRecorder->Count("CollisionEnter"), 1);
  EXPECT_GT(recorder->Count("CollisionStay"), 50);
  EXPECT_NEAR(box->transform().position().y, 0.5f, 0.05f);
}

TEST_F(TriggerTest, ThrowingTriggerCallbackIsLoggedAndOthersStillHearIt) {
  // SetUp has already put a recorder on the zone, ahead of this one. The check here is therefore
  // on the other side, the bumper.
  zone->AddComponent<ThrowingBehaviour>();
  LogCapture log;
  Step(100);
  EXPECT_EQ(log.Count("OnTriggerEnter: zone broke"), 1);
  EXPECT_EQ(bumperRecorder->Count("TriggerEnter"), 1);
  EXPECT_EQ(bumperRecorder->Count("TriggerExit"), 1);
}

// Absurd tuning (a huge negative spring, say) can leave NaN in a body: it keeps its last good
// pose at rest instead of spreading NaN into the game's transforms, counters and saved progress.
TEST_F(BodyTest, ABodyPushedToANonFinitePoseKeepsItsLastGoodPose) {
  GameObject* box = Box("Crate", {1, 2, 3}, {1, 1, 1});
  Rigidbody* body = Drop(*this, box);
  body->useGravity = false;
  Step(2);
  const Vector3 before = box->transform().position();
  LogCapture log;
  // What a NaN force from a wheel leaves in the body's velocity.
  body->SetVelocity({std::numeric_limits<float>::quiet_NaN(), 0, 0});
  // Several steps, so that a warning repeated in every step would show up in the count.
  Step(3);
  const Vector3 after = box->transform().position();
  EXPECT_TRUE(std::isfinite(after.x) && std::isfinite(after.y) && std::isfinite(after.z));
  EXPECT_NEAR(Vector3::Distance(after, before), 0, 1e-3f);
  EXPECT_EQ(log.Count("non-finite pose"), 1) << "said once, not every step";
}
