/*
 * Checks ray, line and sphere casts against boxes at known distances, along with the layer names
 * and the wheel friction curve that go with them. The cast tests place colliders and query
 * straight away without stepping, so a query has to see the transforms, layers and trigger flags
 * as they stand at that moment. Expected distances come from the near face of a box, which is its
 * centre less half its size. Layer names are shared by the whole process, so the tests that set
 * them also reset them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "PhysicsFixture.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/WheelFrictionCurve.h"

using namespace engine;

namespace {

enum class Cast { Ray, Line, Sphere };

struct CastCase {
  const char* name;
  Cast cast;
  int layerMask;
  const char* expectedTag;  // null: no hit
  // Not looked at when expectedTag is null.
  float expectedDistance;
};

// As a mask this layer is 1 << 8 = 256.
constexpr int kCarLayer = 8;

}  // namespace

// Along +z from (0, 1, 0): a wall on "Ignore Raycast" at z = 10, a car on "CAR" at z = 20.
class CastTest : public PhysicsFixture, public ::testing::WithParamInterface<CastCase> {
 protected:
  void SetUp() override {
    LayerMask::SetLayerName(kCarLayer, "CAR");
    // The near faces are at 10.5 - 0.5 = 10 for the wall and 21 - 1 = 20 for the car. The wall
    // hides the car from any cast whose mask includes the wall's layer.
    GameObject* wall = Box("Wall", {0, 1, 10.5f}, {4, 4, 1});
    wall->SetLayer(LayerMask::kIgnoreRaycastLayer);
    wall->SetTag("Wall");
    GameObject* car = Box("Car", {0, 1, 21}, {2, 2, 2});
    car->SetLayer(kCarLayer);
    car->SetTag("Traffic");
  }
  // The names outlive the fixture's world, so without this "CAR" would still be known in later
  // tests.
  void TearDown() override { LayerMask::ResetLayerNames(); }
};

TEST_P(CastTest, HonoursTheLayerMask) {
  const CastCase& c = GetParam();
  RaycastHit hit;
  bool found = false;
  Vector3 origin{0, 1, 0};
  switch (c.cast) {
    case Cast::Ray:
      // Without a mask the ray uses the short overload, which puts that overload's own default
      // distance and layers to the test. The line and sphere cases pass the default mask by name.
      found = c.layerMask == 0 ? Physics::Raycast(origin, {0, 0, 1}, hit)
                               : Physics::Raycast(origin, {0, 0, 1}, hit, 100, c.layerMask);
      break;
    case Cast::Line:
      found = Physics::Linecast(origin, {0, 1, 30}, hit,
                                c.layerMask == 0 ? Physics::kDefaultRaycastLayers : c.layerMask);
      break;
    case Cast::Sphere:
      // The distance is how far the sphere's centre travels before its surface touches, so it is
      // one radius less than the ray's: 20 - 0.5 = 19.5 for the car and 10 - 0.5 = 9.5 for the
      // wall.
      found = Physics::SphereCast(origin, 0.5f, {0, 0, 1}, hit, 100,
                                  c.layerMask == 0 ? Physics::kDefaultRaycastLayers : c.layerMask);
      break;
  }
  // A miss ends here, since hit holds nothing worth comparing.
  if (!c.expectedTag) {
    EXPECT_FALSE(found);
    return;
  }
  ASSERT_TRUE(found);
  EXPECT_EQ(hit.tag(), c.expectedTag);
  EXPECT_NEAR(hit.distance, c.expectedDistance, 0.02f);
  // The normal points back at the caster, against the +z direction of the cast.
  EXPECT_NEAR(hit.normal.z, -1, 1e-3f);
}

// Mask 0 stands for "no mask given".
INSTANTIATE_TEST_SUITE_P(
    Casts, CastTest,
    ::testing::Values(CastCase{"RayDefaultSkipsIgnoreRaycast", Cast::Ray, 0, "Traffic", 20},
                      CastCase{"RayAllLayersHitsWall", Cast::Ray, LayerMask::kAllLayers, "Wall",
                               10},
                      CastCase{"RayOnlyDefaultLayerMisses", Cast::Ray, 1, nullptr, 0},
                      CastCase{"RayCarMask", Cast::Ray, 1 << kCarLayer, "Traffic", 20},
                      CastCase{"LineDefault", Cast::Line, 0, "Traffic", 20},
                      CastCase{"LineAll", Cast::Line, LayerMask::kAllLayers, "Wall", 10},
                      CastCase{"SphereDefault", Cast::Sphere, 0, "Traffic", 19.5f},
                      CastCase{"SphereAll", Cast::Sphere, LayerMask::kAllLayers, "Wall", 9.5f}),
    [](const auto& info) { return std::string(info.param.name); });

using QueryTest = PhysicsFixture;

TEST_F(QueryTest, RayStopsShortOfMaxDistanceAndLineAtItsEnd) {
  // The near face is at z = 4.5, so a reach of 4.4 falls short and 4.6 touches it.
  Box("Crate", {0, 0, 5}, {1, 1, 1});
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 4.4f));
  EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 4.6f));
  EXPECT_FALSE(Physics::Linecast({0, 0, 0}, {0, 0, 4.4f}));
  // A direction of zero length counts as a miss, not as an error.
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}));
}

TEST_F(QueryTest, HitOnABodysChildReportsTheChildAndItsBody) {
  GameObject* taxi = world.CreateObject("Car");
  auto* body = taxi->AddComponent<Rigidbody>();
  body->useGravity = false;
  taxi->transform().SetPosition({0, 0, 10});
  GameObject* roof = world.CreateObject("Roof", &taxi->transform());
  // The roof ends up at (0, 2, 10), in the path of a ray cast at height 2. The car object has no
  // collider of its own, so the roof is all there is to hit.
  roof->transform().SetLocalPosition({0, 2, 0});
  roof->SetTag("TaxiRoof");
  roof->AddComponent<BoxCollider>();
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 2, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.tag(), "TaxiRoof");
  EXPECT_EQ(hit.rigidbody(), body);
  EXPECT_EQ(hit.gameObject(), roof);
  // The child's own layer decides, not the body's.
  roof->SetLayer(LayerMask::kIgnoreRaycastLayer);
  EXPECT_FALSE(Physics::Raycast({0, 2, 0}, {0, 0, 1}, hit));
}

TEST_F(QueryTest, TriggersAreHitOnlyWhenTheSettingsSaySo) {
  Box("Zone", {0, 0, 5}, {1, 1, 1})->GetComponent<Collider>()->SetTrigger(true);
  EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));
  RaycastHit hit;
  // The distance and mask would both allow the hit, so the last argument, which turns triggers
  // off, is what makes this a miss.
  EXPECT_FALSE(physics.Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, LayerMask::kAllLayers, false));
}

// A cast that starts inside a collider does not see that collider, only what lies beyond it:
// a camera's line cast out of a zone the taxi stands in must reach the wall behind.
TEST_F(QueryTest, CastsStartingInsideAColliderSeeOnlyWhatLiesBeyond) {
  // The zone reaches 5 m from the origin along x and z, so each cast below starts inside it.
  Box("Zone", {0, 0, 0}, {10, 4, 10})->GetComponent<Collider>()->SetTrigger(true);
  Box("Crate", {0, 0, 3}, {1, 1, 1});
  Box("Wall", {0, 0, -8}, {4, 4, 1});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Linecast({0, 0, 0}, {0, 0, -20}, hit));
  EXPECT_EQ(hit.gameObject()->name(), "Wall");
  // The wall's near face is at -8 + 0.5 = -7.5.
  EXPECT_NEAR(hit.distance, 7.5f, 0.02f);
  ASSERT_TRUE(Physics::SphereCast({0, 0, 0}, 0.2f, {0, 0, -1}, hit));
  EXPECT_EQ(hit.gameObject()->name(), "Wall");
  // Starting inside the crate, the ray leaves it and ends in the open.
  EXPECT_FALSE(Physics::Raycast({0, 0, 3}, {1, 0, 0}, hit, 3));
  // Still inside the zone but outside the crate, so the crate is now ahead and is found.
  ASSERT_TRUE(Physics::Raycast({0, 0, -1}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.gameObject()->name(), "Crate");
}

TEST(LayerMaskTest, BuiltInAndProjectNames) {
  // This test has no fixture to clean up for it, so it resets the shared names both here and at
  // its end.
  LayerMask::ResetLayerNames();
  EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
  EXPECT_EQ(LayerMask::NameToLayer("Ignore Raycast"), 2);
  EXPECT_EQ(LayerMask::NameToLayer("Water"), 4);
  EXPECT_EQ(LayerMask::NameToLayer("CAR"), -1);
  EXPECT_EQ(LayerMask::NameToLayer(""), -1);
  LayerMask::SetLayerName(8, "CAR");
  // The unknown name adds no bit and doesn't spoil the others: 256 | 32 = 288.
  EXPECT_EQ(LayerMask::GetMask({"CAR", "UI", "nothing"}), (1 << 8) | (1 << 5));
  EXPECT_EQ(LayerMask::LayerToName(8), "CAR");
  EXPECT_EQ(LayerMask::LayerToName(40), "");
  LayerMask::ResetLayerNames();
}

TEST(WheelFrictionCurveTest, RisesToTheExtremumAndSettlesAtTheAsymptote) {
  // By default the curve peaks at 1 for a slip of 0.4 and falls to 0.5 from 0.8 on. The sign of
  // the slip doesn't matter.
  WheelFrictionCurve curve;
  EXPECT_FLOAT_EQ(curve.Evaluate(0), 0);
  EXPECT_FLOAT_EQ(curve.Evaluate(0.4f), 1);
  EXPECT_FLOAT_EQ(curve.Evaluate(-0.4f), 1);
  EXPECT_FLOAT_EQ(curve.Evaluate(0.8f), 0.5f);
  EXPECT_FLOAT_EQ(curve.Evaluate(5), 0.5f);
  // A straight line to the peak would give exactly 0.5 here, so the rise has to bulge above it.
  EXPECT_GT(curve.Evaluate(0.2f), 0.5f);
  EXPECT_LT(curve.Evaluate(0.2f), 1);
  // Stiffness scales the result, so the peak of 1 becomes 2.
  curve.stiffness = 2;
  EXPECT_FLOAT_EQ(curve.Evaluate(0.4f), 2);
}

// Short downward rays, as a wheel casts them, over grounds far larger than the ray: every one
// must land on the top face, wherever on the ground it starts.
struct LargeGroundCase {
  const char* name;
  Vector3 size;  // m
};

class LargeGroundTest : public PhysicsFixture,
                        public ::testing::WithParamInterface<LargeGroundCase> {};

TEST_P(LargeGroundTest, ShortDownwardRaysAllHitTheTopFace) {
  const Vector3 size = GetParam().size;
  // Lowering the centre by half the thickness keeps the top face at y = 0 for every size.
  Box("Ground", {0, -size.y / 2, 0}, size);
  int misses = 0, wrongDistance = 0;
  // Stays 1 m inside the edges and at most 60 m from the centre: a 40 m ground gives 19, a 30 m
  // width gives 14.
  const float spanX = std::min(size.x / 2 - 1, 60.0f), spanZ = std::min(size.z / 2 - 1, 60.0f);
  for (int i = 0; i <= 24; ++i) {
    for (int j = 0; j <= 24; ++j) {
      // A grid of 25 by 25 starts. The small offsets keep the starts off round values such as the
      // exact centre at i = 12, and still fit in the 1 m margin.
      const Vector3 origin{-spanX + 2 * spanX * i / 24.0f + 0.137f, 0.45f,
                           -spanZ + 2 * spanZ * j / 24.0f + 0.071f};
      RaycastHit hit;
      // Starting 0.45 m up with a reach of 0.6 m, the ray ends 0.15 m below the top face. Misses
      // are counted, not asserted one by one, so a failure shows how many rays went through.
      if (!Physics::Raycast(origin, {0, -1, 0}, hit, 0.6f)) {
        ++misses;
      } else if (std::fabs(hit.distance - 0.45f) > 0.01f || hit.normal.y < 0.99f) {
        ++wrongDistance;
      }
    }
  }
  EXPECT_EQ(misses, 0) << "of 625 rays";
  EXPECT_EQ(wrongDistance, 0);
  // A ray that stops short of the top face still misses.
  EXPECT_FALSE(Physics::Raycast({3.3f, 0.45f, -7.1f}, {0, -1, 0}, 0.4f));
}

INSTANTIATE_TEST_SUITE_P(Grounds, LargeGroundTest,
                         ::testing::Values(LargeGroundCase{"Yard", {40, 1, 40}},
                                           LargeGroundCase{"DriveTestGround", {240, 1, 1200}},
                                           LargeGroundCase{"EightKilometres", {8000, 1, 8000}},
                                           LargeGroundCase{"LongThinStraight", {30, 2, 8000}}),
                         [](const ::testing::TestParamInfo<LargeGroundCase>& info) {
                           // The name becomes part of the test's name, so it may hold only
                           // letters, digits and underscores.
                           return info.param.name;
                         });
