/*
 * Loads scenes and templates from JSON written to a temporary assets folder and checks the objects
 * that result. Scenes go in either at once through LoadSceneNow, which throws on bad data, or
 * through LoadScene, which queues a request that a later frame carries out and whose failure is
 * only logged. Field values, object references and handler bindings are read through each
 * component's Reflect. A static event list shows which lifecycle callbacks ran, and so whether a
 * load or a failed load touched live objects.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/LogCapture.h"
#include "engine/core/SceneLoadError.h"
#include "engine/core/Subsystem.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"

using namespace engine;
using enginetest::Recorder;

namespace {

// A component with every kind of reference scene data can hold.
class Wiring : public Behaviour {
  TAXI_COMPONENT(Wiring)
 public:
  // A nested struct with its own Reflect reads a JSON object; errors inside it are reported under
  // the path "Wiring.tuning".
  struct Tuning {
    float spring = 35000;  // N/m
    // The non-empty default lets a test tell a field left alone from one that was cleared.
    std::vector<int> table = {1, 2};
    void Reflect(Reflector& r) {
      r.Field("spring", spring);
      r.Field("table", table);
    }
  };
  GameObject* target = nullptr;
  Transform* anchor = nullptr;
  Recorder* recorder = nullptr;
  Tuning tuning;
  // Each entry pairs an object path with the name of a handler that the target registered in its
  // Reflect.
  std::vector<HandlerBinding> onClick;
  Vector3 offset;
  Color tint;
  AnimationCurve curve;
  void Reflect(Reflector& r) override {
    // These names are the keys scene data must use; a key that matches none of them fails the
    // load.
    r.Field("target", target);
    r.Field("anchor", anchor);
    r.Field("recorder", recorder);
    r.Field("tuning", tuning);
    r.Field("onClick", onClick);
    r.Field("offset", offset);
    r.Field("tint", tint);
    r.Field("curve", curve);
  }
};
// Makes "type": "Wiring" known to the loader, which refuses component types it cannot find.
TAXI_REGISTER_COMPONENT(Wiring);

class SceneLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Time::Reset();
    // The list is static and would otherwise carry events over from an earlier test.
    Recorder::events.clear();
  }
  // Declared before the world, so it is destroyed after it: the temporary root stays set while the
  // world tears down.
  enginetest::TempAssets assets;
  World world;
};

TEST_F(SceneLoadTest, BuildsObjectsFieldsAndReferences) {
  // The references use three path forms: "UI Root" from the top of the scene, ".." for the parent,
  // and "." for the object that holds the component. The field's type decides whether the object,
  // its transform or a component on it is stored.
  assets.Write("scenes/A.json", R"({"objects": [
    {"name": "Holder", "persistent": true, "components": [{"type": "Recorder", "label": "holder"}]},
    {"name": "UI Root", "position": [1, 2, 3], "rotation": [0, 90, 0], "children": [
      {"name": "Play", "active": false, "components": [
        {"type": "Recorder", "counter": 5, "label": "play"},
        {"type": "Wiring", "target": "UI Root", "anchor": "..", "recorder": ".",
         "tuning": {"spring": 20000}, "onClick": [{"target": "UI Root/Play", "method": "Bump"}],
         "offset": [0, 1, 0], "tint": "#FF8000", "curve": [[0, 1.5], [10, 2]]}]}]}]})");
  world.LoadSceneNow("A");
  GameObject* play = world.Find("UI Root/Play");
  ASSERT_NE(play, nullptr);
  auto* wiring = play->GetComponent<Wiring>();
  EXPECT_EQ(play->GetComponent<Recorder>()->counter, 5);
  EXPECT_EQ(wiring->target, world.Find("UI Root"));
  EXPECT_EQ(wiring->anchor, &world.Find("UI Root")->transform());
  EXPECT_EQ(wiring->recorder, play->GetComponent<Recorder>());
  EXPECT_EQ(wiring->tuning.spring, 20000);
  EXPECT_EQ(wiring->tuning.table, (std::vector<int>{1, 2})) << "untouched fields keep defaults";
  // The green byte of #FF8000 is 0x80, which is 128 of 255.
  EXPECT_FLOAT_EQ(wiring->tint.g, 128.0f / 255.0f);
  // Time 5 is halfway between the keys (0, 1.5) and (10, 2), which gives 1.75.
  EXPECT_FLOAT_EQ(wiring->curve.Evaluate(5), 1.75f);
  // Play has no position of its own, so it sits exactly where its parent does.
  EXPECT_LT(Vector3::Distance(play->transform().position(), {1, 2, 3}), 1e-5f);
  EXPECT_EQ(Recorder::events, (std::vector<std::string>{"holder:Awake", "holder:OnEnable"}))
      << "inactive objects are not awoken";
  ASSERT_EQ(wiring->onClick.size(), 1u);
  // The binding calls Bump on Play's Recorder, taking the counter from 5 to 6 although the object
  // is inactive.
  EXPECT_TRUE(wiring->onClick[0].Invoke());
  EXPECT_EQ(play->GetComponent<Recorder>()->counter, 6);
}

TEST_F(SceneLoadTest, SceneLoadsAtEndOfFrameKeepingPersistentObjects) {
  assets.Write("scenes/A.json", R"({"objects": [
    {"name": "Holder", "persistent": true, "components": [{"type": "Recorder", "label": "holder"}]},
    {"name": "Old", "components": [{"type": "Recorder", "label": "old"}]}]})");
  assets.Write("scenes/B.json", R"({"objects": [{"name": "New"}]})");
  world.LoadSceneNow("A");
  world.LoadScene("B");
  // LoadScene only records the request; the old scene stays until the frame below.
  EXPECT_NE(world.Find("Old"), nullptr);
  world.Frame(0.02f);
  EXPECT_EQ(world.sceneName(), "B");
  EXPECT_EQ(world.Find("Old"), nullptr);
  EXPECT_NE(world.Find("New"), nullptr);
  EXPECT_NE(world.Find("Holder"), nullptr);
  // The event shows that the old object got its callback and was not just dropped from the lookup.
  EXPECT_NE(std::find(Recorder::events.begin(), Recorder::events.end(), "old:OnDestroy"),
            Recorder::events.end());
}

// Counts the drawing hooks of the frames it sees.
struct DrawCounter : Subsystem {
  int renders = 0, presents = 0;
  void Render() override { ++renders; }
  void PresentFrame() override { ++presents; }
};

TEST_F(SceneLoadTest, TheFrameThatChangesScenesIsNotDrawnButAFailedChangeIs) {
  // The new scene's objects have not started in that frame: the old picture stays up.
  assets.Write("scenes/B.json", R"({"objects": [{"name": "New"}]})");
  DrawCounter counter;
  world.AddSubsystem(counter);
  world.LoadScene("B");
  world.Frame(0.02f);
  EXPECT_NE(world.Find("New"), nullptr);
  EXPECT_EQ(counter.renders, 0);
  EXPECT_EQ(counter.presents, 0);
  EXPECT_FALSE(world.presentedFrame());
  // No load is pending now, so this frame draws the new scene normally.
  world.Frame(0.02f);
  EXPECT_EQ(counter.renders, 1);
  EXPECT_EQ(counter.presents, 1);
  EXPECT_TRUE(world.presentedFrame());

  LogCapture log;
  world.LoadScene("Missing");
  // The load fails in this frame, so no scene changes and the frame is drawn.
  world.Frame(0.02f);
  EXPECT_EQ(counter.presents, 2) << "the scene that stays is drawn as usual";
  // The counter is a local that the world refers to, and the world outlives it, so it must be
  // taken out before the test returns.
  world.RemoveSubsystem(counter);
}

TEST_F(SceneLoadTest, RequestedSceneThatFailsIsLoggedAndTheSceneGoesOn) {
  assets.Write("scenes/Broken.json",
               R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})");
  world.CreateObject("Existing");
  LogCapture log;
  world.LoadScene("Broken");
  // Each request gets a frame of its own, so that both failures are reached and logged.
  world.Frame(0.02f);
  world.LoadScene("Missing");
  world.Frame(0.02f);
  EXPECT_TRUE(log.Contains(
      "scene not loaded: assets/scenes/Broken.json: object 'A': unknown component type 'Nope'"));
  EXPECT_TRUE(log.Contains("no such scene 'Missing'"));
  EXPECT_NE(world.Find("Existing"), nullptr);
}

TEST_F(SceneLoadTest, CancelledLoadNeverHappens) {
  assets.Write("scenes/B.json", R"({"objects": [{"name": "New"}]})");
  world.CreateObject("Existing");
  world.LoadScene("B");
  world.CancelSceneLoad();
  EXPECT_FALSE(world.sceneLoadPending());
  // A frame has to run here: without it the scene would be absent even if cancelling did nothing.
  world.Frame(0.02f);
  EXPECT_EQ(world.Find("New"), nullptr);
  EXPECT_NE(world.Find("Existing"), nullptr);
}

TEST_F(SceneLoadTest, DelayedLoadWaitsRealTime) {
  assets.Write("scenes/B.json", R"({"objects": [{"name": "New"}]})");
  world.LoadScene("B", 1.0f);
  // Three frames reach 0.75 s of the 1 s delay; the next one reaches exactly 1 s and loads the
  // scene.
  enginetest::StepFrames(world, 3, 0.25f);
  EXPECT_EQ(world.Find("New"), nullptr);
  world.Frame(0.25f);
  EXPECT_NE(world.Find("New"), nullptr);
}

TEST_F(SceneLoadTest, BadSceneNamesFileObjectAndNameAndChangesNothing) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"{\"objects\": [\n  {\"name\": \"A\",,}\n]}",
       "assets/scenes/Bad.json: syntax error at line 2, column"},
      {R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Nope"}]}]}]})",
       "assets/scenes/Bad.json: object 'A/B': unknown component type 'Nope'"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "countr": 1}]}]})",
       "object 'A': unknown field 'countr' of Recorder"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Wiring", "tuning": {"sprung": 1}}]}]})",
       "object 'A': unknown field 'sprung' of Wiring.tuning"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Wiring", "onClick": [{"method": "Clicked_Nothing"}]}]}]})",
       "object 'A': Wiring field 'onClick': unknown handler 'Clicked_Nothing'"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Wiring", "target": "Missing/Path"}]}]})",
       "Wiring field 'target': no object at 'Missing/Path'"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "counter": "five"}]}]})",
       "Recorder field 'counter': expected"},
      {R"({"objects": [{"name": "A", "positon": [0, 0, 0]}]})",
       "object 'A': unknown key 'positon'"},
  };
  world.CreateObject("Existing")->AddComponent<Recorder>();
  // Drops anything the setup recorded, so the check after the loop sees only what the failed loads
  // caused.
  Recorder::events.clear();
  for (const Case& c : cases) {
    assets.Write("scenes/Bad.json", c.text);
    try {
      world.LoadSceneNow("Bad");
      // ADD_FAILURE notes the problem without leaving the test, so the remaining cases still run.
      ADD_FAILURE() << "loaded: " << c.text;
    } catch (const SceneLoadError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    EXPECT_NE(world.Find("Existing"), nullptr);
    // Loading is all or nothing: even where object A itself is valid and only its child or a
    // component fails, no A may be left behind.
    EXPECT_EQ(world.Find("A"), nullptr);
  }
  // This covers both sides: the existing Recorder was not disabled or destroyed, and those in the
  // bad scenes were never awoken.
  EXPECT_TRUE(Recorder::events.empty()) << "no callback ran for a failed load";
}

TEST_F(SceneLoadTest, TemplatesInstantiateWithPoseParentAndOwnReferences) {
  // "./Glow" starts at the object holding the component, so every copy finds its own child.
  assets.Write("templates/Spark.json", R"({"name": "Spark", "components": [
      {"type": "Recorder", "label": "spark"}, {"type": "Wiring", "target": "./Glow"}],
    "children": [{"name": "Glow"}]})");
  GameObject* parent = world.CreateObject("Effects");
  std::shared_ptr<Template> spark = Resources::Load<Template>("templates/Spark");
  ASSERT_NE(spark, nullptr);
  GameObject* copy = Instantiate(*spark, {5, 0, 0}, Quaternion::identity(), &parent->transform());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->path(), "Effects/Spark(Clone)");
  // The target must be the Glow below this copy, not an object shared through the template.
  EXPECT_EQ(copy->GetComponent<Wiring>()->target, &copy->transform().GetChild(0)->gameObject());
  EXPECT_LT(Vector3::Distance(copy->transform().position(), {5, 0, 0}), 1e-5f);
  EXPECT_EQ(Recorder::events, (std::vector<std::string>{"spark:Awake", "spark:OnEnable"}));

  copy->GetComponent<Recorder>()->counter = 7;
  // Copying a live object takes its current values, so the counter is 7 and not the template's 0.
  GameObject* second = Instantiate(*copy);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->GetComponent<Recorder>()->counter, 7);
  EXPECT_EQ(second->GetComponent<Wiring>()->target, &second->transform().GetChild(0)->gameObject())
      << "references inside the copy point into the copy";
}

TEST_F(SceneLoadTest, ResourcePathsStayBelowAssets) {
  LogCapture log;
  // The first goes above the root, the second is absolute, the third goes one level down and two
  // up, and the last names nothing.
  for (const char* path : {"../secret", "/etc/passwd", "sprites/../../x", ""}) {
    EXPECT_FALSE(Resources::Resolve(path).has_value()) << path;
  }
  EXPECT_TRUE(log.Contains("resource path refused"));
  // No such file was written in this test, so Resolve judges only the form of the path; a missing
  // file is noticed by Load.
  EXPECT_TRUE(Resources::Resolve("templates/Spark").has_value());
  EXPECT_EQ(Resources::Load<Template>("templates/Missing"), nullptr);
  EXPECT_TRUE(log.Contains("missing template 'templates/Missing'"));
}

}  // namespace
