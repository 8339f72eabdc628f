/*
 * Tests the city's scenery behaviours: birds, camera effects, timed removal, spinning props, mesh
 * combining and lit window bands. Each test builds a few objects in an empty world, steps it in
 * fixed frames of 1/60 s and inspects the outcome, so times turn into frame counts. Birds and
 * effects depend on a quality level that comes from the settings unless the player has chosen one.
 * Both sources are shared by the whole process, so the fixture clears the choice and puts the
 * settings back around each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/services/Settings.h"
#include "game/traffic/BirdsBehaviour.h"
#include "game/traffic/ColorCorrectionEffectPCMac_26.h"
#include "game/traffic/CombineChildren.h"
#include "game/traffic/DestroyTimerScript.h"
#include "game/traffic/EffectController.h"
#include "game/traffic/QualityLevel.h"
#include "game/traffic/Rotate.h"
#include "game/traffic/WindowBands.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;  // s

class SceneryTest : public ::testing::Test {
 protected:
  // Keeps a copy of the settings before a test writes to them, and clears the player's choice so
  // that SetQuality alone decides the level.
  SceneryTest() {
    engine::Time::Reset();
    saved = engine::Settings::Current();
    taxi::QualityLevel::Choose(std::nullopt);
  }
  ~SceneryTest() override {
    engine::Settings::SetCurrent(saved);
    taxi::QualityLevel::Choose(std::nullopt);
  }
  void SetQuality(int level) {
    engine::Settings::Current().Set(taxi::QualityLevel::kSettingKey, level);
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) world.Frame(kFrame);
  }
  // Skips objects already marked as destroyed, which the world may still visit.
  int Count(const std::string& name) {
    int n = 0;
    world.ForEachObject([&](engine::GameObject& o) { n += o.name() == name && !o.destroyed(); });
    return n;
  }
  engine::Settings saved;
  engine::World world;
};

TEST_F(SceneryTest, QualityLevelReadsTheSettingClamped) {
  SetQuality(9);
  EXPECT_EQ(taxi::QualityLevel::Current(), 5);
  SetQuality(-1);
  EXPECT_EQ(taxi::QualityLevel::Current(), 0);
}

// Levels 2 and 3 lie on either side of the threshold. In 25 s at least two flocks must come: the
// first by 4 s at the latest, the second at most 19 s later, at 23 s.
TEST_F(SceneryTest, BirdsFlyOnlyAboveLowEndQuality) {
  for (int level : {2, 3}) {
    SetQuality(level);
    auto flock = std::make_shared<engine::Template>();
    // A bare name is enough for a template here, because the test only counts the clones by name.
    flock->root = std::make_shared<nlohmann::json>(nlohmann::json{{"name", "Flock"}});
    auto* nest = world.CreateObject("Nest");
    nest->AddComponent<taxi::BirdsBehaviour>()->birdsTemplate = flock;
    Frames(60 * 25);
    if (level == 2) {
      EXPECT_EQ(Count("Flock(Clone)"), 0);
    } else {
      EXPECT_GE(Count("Flock(Clone)"), 2);  // first at 2..4 s, then every 5..19 s
    }
    // Removes the nest so that it cannot send up birds during the next level's count.
    engine::Destroy(nest);
  }
}

// One controller lives through both levels, so the change after the first frame shows that it
// follows the setting while running and not just at its start. The ramp's green offset is traced
// through to the material the camera draws with.
TEST_F(SceneryTest, EffectsFollowTheQualityLevel) {
  auto* cameraObject = world.CreateObject("MainCamera");
  auto* camera = cameraObject->AddComponent<engine::Camera>();
  auto* ramp = cameraObject->AddComponent<taxi::ColorCorrectionEffectPCMac_26>();
  ramp->rampOffsetG = 0.25f;
  auto* controller = cameraObject->AddComponent<taxi::EffectController>();
  controller->colorCorrection = ramp;  // the other three are missing
  SetQuality(2);
  Frames(1);
  EXPECT_FALSE(ramp->enabled());
  EXPECT_EQ(camera->imageEffect, nullptr);
  SetQuality(3);
  Frames(1);
  EXPECT_TRUE(ramp->enabled());
  ASSERT_NE(camera->imageEffect, nullptr);
  EXPECT_EQ(camera->imageEffect->GetColor("_RampOffset").g, 0.25f);
  EXPECT_TRUE(camera->imageEffect->HasProperty("_RampTex"));
}

// The options page's level overrides the setting for the birds and the effects alike.
TEST_F(SceneryTest, ThePlayersQualityLevelGovernsBirdsAndEffects) {
  struct Case {
    int setting, chosen;
    bool costly;  // birds fly and the effects run
  };
  // In every case the setting and the choice fall on opposite sides of the threshold between 2 and
  // 3, so reading the setting by mistake would fail all four.
  const Case cases[] = {{5, 2, false}, {0, 3, true}, {5, 0, false}, {2, 5, true}};
  for (const Case& c : cases) {
    SetQuality(c.setting);
    taxi::QualityLevel::Choose(c.chosen);
    auto* cameraObject = world.CreateObject("MainCamera");
    auto* ramp = cameraObject->AddComponent<taxi::ColorCorrectionEffectPCMac_26>();
    cameraObject->AddComponent<taxi::EffectController>()->colorCorrection = ramp;
    auto* birds = world.CreateObject("Nest")->AddComponent<taxi::BirdsBehaviour>();
    Frames(1);
    EXPECT_EQ(ramp->enabled(), c.costly) << "chosen " << c.chosen;
    EXPECT_EQ(birds->enabled(), c.costly) << "chosen " << c.chosen;
    engine::Destroy(cameraObject);
    engine::Destroy(&birds->gameObject());
    // Lets the destroyed objects go before the next case creates another MainCamera and Nest.
    Frames(1);
  }
}

// Seven seconds are 420 frames: after 419 the object must still be there. Two more frames, not
// one, leave room for rounding in the summed frame times.
TEST_F(SceneryTest, DestroyTimerRemovesOnTheFirstFrameAtSevenSeconds) {
  world.CreateObject("Spark")->AddComponent<taxi::DestroyTimerScript>();
  Frames(419);
  EXPECT_EQ(Count("Spark"), 1);
  Frames(2);
  EXPECT_EQ(Count("Spark"), 0);
}

// 30 frames are half a second, so 50 degrees means 100 degrees a second. The starting tilt of 10
// degrees shows which axis is used: a turn about the prop's own tilted axis would change the x
// angle too.
TEST_F(SceneryTest, RotateSpinsAboutTheVerticalAxis) {
  auto* prop = world.CreateObject("Prop");
  prop->transform().SetEulerAngles({10, 0, 0});
  prop->AddComponent<taxi::Rotate>();
  Frames(30);
  EXPECT_NEAR(prop->transform().eulerAngles().y, 50, 0.5f);
  EXPECT_NEAR(prop->transform().eulerAngles().x, 10, 1e-2f);
}

class CombineChildrenTest : public SceneryTest {
 protected:
  // Adds a unit box below `parent`, placed in the parent's space. Blocks given the same material
  // pointer are the ones expected to merge.
  engine::MeshRenderer* Child(engine::GameObject* parent, engine::Vector3 at,
                              std::shared_ptr<engine::Material> material) {
    auto* child = world.CreateObject("Block", &parent->transform());
    child->transform().SetLocalPosition(at);
    child->AddComponent<engine::MeshFilter>()->mesh = engine::Mesh::Box({1, 1, 1});
    auto* renderer = child->AddComponent<engine::MeshRenderer>();
    renderer->SetSharedMaterial(std::move(material));
    return renderer;
  }
  // Two materials with the same default contents, so only their identity as objects tells them
  // apart.
  std::shared_ptr<engine::Material> brick = std::make_shared<engine::Material>();
  std::shared_ptr<engine::Material> glass = std::make_shared<engine::Material>();
};

TEST_F(CombineChildrenTest, TwoMaterialsMakeTwoCombinedChildren) {
  auto* city = world.CreateObject("City");
  auto* a = Child(city, {0, 0, 0}, brick);
  auto* b = Child(city, {5, 0, 0}, brick);
  auto* c = Child(city, {0, 0, 5}, glass);
  auto* hidden = Child(city, {9, 0, 9}, glass);
  // Switched off before the combining runs, so this block must stay out of the glass mesh.
  hidden->SetEnabled(false);
  city->AddComponent<taxi::CombineChildren>();
  Frames(1);
  EXPECT_FALSE(a->enabled() || b->enabled() || c->enabled() || hidden->enabled());
  EXPECT_NE(hidden->filter()->mesh, nullptr);  // keeps its own mesh
  int combined = 0;
  for (engine::Transform* child : city->transform().children()) {
    if (child->gameObject().name() != "Combined mesh") continue;
    ++combined;
    auto* renderer = child->gameObject().GetComponent<engine::MeshRenderer>();
    // Brick has two visible blocks. Glass has one, as the hidden block is not counted.
    const int boxes = renderer->sharedMaterial() == brick ? 2 : 1;
    EXPECT_EQ(child->gameObject().GetComponent<engine::MeshFilter>()->mesh->vertexCount(),
              boxes * engine::Mesh::Box({1, 1, 1})->vertexCount());
  }
  EXPECT_EQ(combined, 2);
}

// With a single material no extra child is needed and the parent gets the mesh itself. The city
// stands at x = 100 to show that the vertices are relative to it: boxes centred at -5 and 5 with
// half a metre to each side give a centre of 0 and an extent of 5.5.
TEST_F(CombineChildrenTest, OneMaterialRendersOnTheObjectItself) {
  auto* city = world.CreateObject("City");
  city->transform().SetPosition({100, 0, 0});
  Child(city, {5, 0, 0}, brick);
  Child(city, {-5, 0, 0}, brick);
  city->AddComponent<taxi::CombineChildren>();
  Frames(1);
  auto* renderer = city->GetComponent<engine::MeshRenderer>();
  ASSERT_NE(renderer, nullptr);
  EXPECT_TRUE(renderer->enabled());
  EXPECT_EQ(renderer->sharedMaterial(), brick);
  const auto& mesh = *city->GetComponent<engine::MeshFilter>()->mesh;
  EXPECT_EQ(mesh.triangleCount(), 2 * engine::Mesh::Box({1, 1, 1})->triangleCount());
  EXPECT_NEAR(mesh.bounds().center.x, 0, 1e-4f);  // in the city's own space
  EXPECT_NEAR(mesh.bounds().extents.x, 5.5f, 1e-4f);
}

TEST_F(SceneryTest, WindowBandsFaceOutOfTheirBuildingOnEveryFloor) {
  auto* building = world.CreateObject("Building");
  auto* bands = building->AddComponent<taxi::WindowBands>();
  bands->floors = 2;
  bands->size = {20, 7, 10};
  const auto mesh = bands->BuildMesh();
  ASSERT_EQ(mesh->vertexCount(), 2 * 4 * 4);  // floors x faces x corners
  const auto& v = mesh->vertices();
  const auto& t = mesh->triangles();
  for (size_t i = 0; i + 2 < t.size(); i += 3) {
    const engine::Vector3 a = v[t[i]], b = v[t[i + 1]], c = v[t[i + 2]];
    // Clockwise front faces: (b - a) x (c - a) points the way the face is seen from.
    const engine::Vector3 front = engine::Vector3::Cross(b - a, c - a);
    // The building's centre is the origin, so a + b + c, three times the triangle's middle, points
    // outwards from it. A positive product with the front means the triangle is seen from outside.
    EXPECT_GT(engine::Vector3::Dot(front, a + b + c), 0) << "triangle " << i / 3 << " faces in";
    EXPECT_GT(engine::Vector3::Dot(front, mesh->normals()[t[i]]), 0);
  }
  for (const engine::Vector3& corner : v) {
    // Half of the 20 by 10 footprint plus the stand-off. A corner matching both x and z would lie
    // off the building's edge, and one matching neither would be inside or adrift, so exactly one
    // must hold.
    const bool onX = std::abs(std::abs(corner.x) - (10 + bands->standOff)) < 1e-4f;
    const bool onZ = std::abs(std::abs(corner.z) - (5 + bands->standOff)) < 1e-4f;
    EXPECT_TRUE(onX != onZ) << "each corner stands off exactly one wall";
  }
}

// The sign is an ordinary renderer given the same colour, so equal pointers show that the bands
// take the material shared by colour and do not make their own.
TEST_F(SceneryTest, WindowBandsShareTheSceneMaterialOfTheirColour) {
  const engine::Color glow(1, 0.88f, 0.5f, 1);
  std::vector<engine::GameObject*> buildings;
  world.BeginBatch();  // as a scene is built: the fields are set before the buildings wake
  for (const char* name : {"A", "B"}) {
    auto* building = world.CreateObject(name);
    building->AddComponent<taxi::WindowBands>()->color = glow;
    buildings.push_back(building);
  }
  world.EndBatch(buildings);
  auto* sign = world.CreateObject("Sign")->AddComponent<engine::MeshRenderer>();
  sign->SetColor(glow);
  for (engine::GameObject* building : buildings) {
    engine::Transform* windows = building->transform().Find(taxi::WindowBands::kChildName);
    ASSERT_NE(windows, nullptr);
    EXPECT_EQ(windows->gameObject().GetComponent<engine::MeshRenderer>()->sharedMaterial(),
              sign->sharedMaterial())
        << "one material for every band, so the city merges them into one mesh";
    // One floor of four faces with four corners each, as `floors` keeps its default here.
    EXPECT_EQ(windows->gameObject().GetComponent<engine::MeshFilter>()->mesh->vertexCount(), 16);
  }
}

}  // namespace
