/*
 * Pins down when the world calls a component's callbacks and how objects are found, switched off
 * and destroyed. The main instrument is Recorder, which appends "label:Callback" to one static
 * list; tests act on objects, step frames and compare that list, often clearing it first so that
 * only the later callbacks count. Awake and OnEnable come as soon as a component is added to an
 * active object outside a batch, while Start waits for a frame. Other tests cover the fixed-step
 * accumulator, exceptions thrown by callbacks, lookups by name or path, and handlers called by
 * name.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include "TestSupport.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/core/World.h"

using namespace engine;
using enginetest::Recorder;

TAXI_REGISTER_COMPONENT(Recorder);

namespace {

class LifecycleTest : public ::testing::Test {
 protected:
  // The clock and the event list are both static, and one test leaves timeScale at 0, so each test
  // begins by resetting them.
  void SetUp() override {
    Time::Reset();
    Recorder::events.clear();
  }
  World world;
};

// Spawns a Recorder on a new object during its own Update.
class Spawner : public Behaviour {
  TAXI_COMPONENT(Spawner)
 public:
  // Keeps the spawner to one child, however many frames run.
  bool spawned = false;
  void Update() override {
    if (spawned) return;
    spawned = true;
    gameObject().world().CreateObject("child")->AddComponent<Recorder>();
  }
};

class Thrower : public Behaviour {
  TAXI_COMPONENT(Thrower)
 public:
  void Update() override { throw std::runtime_error("boom"); }
};

TEST_F(LifecycleTest, CallbacksRunInFrameOrder) {
  auto* r = world.CreateObject("a")->AddComponent<Recorder>();
  EXPECT_EQ(Recorder::events, (std::vector<std::string>{"r:Awake", "r:OnEnable"}));
  Recorder::events.clear();
  // Start comes first in the frame, ahead of the fixed step, so FixedUpdate can rely on what Start
  // has set up.
  world.Frame(0.02f);  // one fixed step
  EXPECT_EQ(Recorder::events,
            (std::vector<std::string>{"r:Start", "r:FixedUpdate", "r:Update", "r:LateUpdate"}));
  EXPECT_TRUE(r->started());
}

TEST_F(LifecycleTest, FixedStepsFollowTheAccumulator) {
  world.CreateObject("a")->AddComponent<Recorder>();
  // Counts the fixed steps of a single frame. The list is cleared on each call, but the time left
  // over in the world carries on to the next call, so the order of the checks below matters.
  auto fixedSteps = [&](float frame) {
    Recorder::events.clear();
    world.Frame(frame);
    return std::count(Recorder::events.begin(), Recorder::events.end(), "r:FixedUpdate");
  };
  EXPECT_EQ(fixedSteps(0.05f), 2);  // 0.04 s stepped, 0.01 s carried over
  EXPECT_EQ(fixedSteps(0.005f), 0);
  EXPECT_EQ(fixedSteps(0.005f), 1);  // 0.01 + 0.005 + 0.005 reaches a step
  // A third of a second holds 16 whole steps of 0.02 s, which is 0.32 s; the rest of the 5 s frame
  // is not caught up later.
  EXPECT_EQ(fixedSteps(5.0f), 16);   // at most 1/3 s of game time per frame
  Time::timeScale = 0;
  EXPECT_EQ(fixedSteps(0.1f), 0);
}

TEST_F(LifecycleTest, ObjectMadeDuringUpdateStartsNextFrame) {
  world.CreateObject("spawner")->AddComponent<Spawner>();
  // The child is awoken and enabled inside the spawner's Update, but it gets neither Start nor
  // Update in that same frame.
  world.Frame(0.01f);
  EXPECT_EQ(Recorder::events, (std::vector<std::string>{"r:Awake", "r:OnEnable"}));
  Recorder::events.clear();
  world.Frame(0.01f);
  EXPECT_EQ(Recorder::events.front(), "r:Start");
}

TEST_F(LifecycleTest, ActivationGatesCallbacks) {
  GameObject* parent = world.CreateObject("parent");
  GameObject* child = world.CreateObject("child", &parent->transform());
  parent->SetActive(false);
  // The child's own switch is on; only the parent holds it back. Awake is put off until the whole
  // chain above is active, and then runs together with OnEnable.
  child->AddComponent<Recorder>();
  EXPECT_TRUE(Recorder::events.empty()) << "no Awake while inactive";
  EXPECT_TRUE(child->activeSelf());
  EXPECT_FALSE(child->activeInHierarchy());
  world.Frame(0.02f);
  EXPECT_TRUE(Recorder::events.empty());

  parent->SetActive(true);
  EXPECT_EQ(Recorder::events, (std::vector<std::string>{"r:Awake", "r:OnEnable"}));
  Recorder::events.clear();
  parent->SetActive(false);
  EXPECT_EQ(Recorder::events, (std::vector<std::string>{"r:OnDisable"}));
}

TEST_F(LifecycleTest, SwitchedOffBeforeStartStartsOnceWhenSwitchedOnAgain) {
  GameObject* first = world.CreateObject("first");
  GameObject* second = world.CreateObject("second");
  first->AddComponent<Recorder>()->label = "first";
  second->AddComponent<Recorder>()->label = "second";
  first->SetActive(false);
  enginetest::StepFrames(world, 3, 0.01f);
  // Each switching on could put the component in line to start again, so it is switched on twice
  // before the frame. Start must still come only once.
  first->SetActive(true);
  first->SetActive(false);
  first->SetActive(true);
  Recorder::events.clear();
  world.Frame(0.01f);
  EXPECT_EQ(std::count(Recorder::events.begin(), Recorder::events.end(), "first:Start"), 1);
  EXPECT_EQ(std::count(Recorder::events.begin(), Recorder::events.end(), "second:Start"), 0)
      << "started in the first frame";
}

TEST_F(LifecycleTest, AWaitingComponentDestroyedNeverStartsAndTheOthersStillDo) {
  GameObject* parent = world.CreateObject("parent");
  for (const char* name : {"a", "b", "c"}) {
    world.CreateObject(name, &parent->transform())->AddComponent<Recorder>()->label = name;
  }
  parent->SetActive(false);  // before their first frame: all three wait to start
  world.Frame(0.01f);
  // Destroy waits for a frame, so the steps that follow remove b while a, b and c are all still
  // waiting. Switching the parent on must then start the two that are left and not touch the
  // destroyed one.
  Destroy(world.Find("b"));
  enginetest::StepFrames(world, 2, 0.01f);
  parent->SetActive(true);
  Recorder::events.clear();
  world.Frame(0.01f);
  for (const char* start : {"a:Start", "c:Start"}) {
    EXPECT_EQ(std::count(Recorder::events.begin(), Recorder::events.end(), start), 1) << start;
  }
  EXPECT_EQ(std::count(Recorder::events.begin(), Recorder::events.end(), "b:Start"), 0);
}

TEST_F(LifecycleTest, DisabledBehaviourIsAwokenButNotEnabled) {
  GameObject* object = world.CreateObject("a");
  // Outside a batch, AddComponent would run Awake and OnEnable before it returned, too early for
  // SetEnabled(false) to matter. The batch holds both back until EndBatch, which awakens the
  // component but skips OnEnable because it is disabled by then.
  world.BeginBatch();
  auto* r = object->AddComponent<Recorder>();
  r->SetEnabled(false);
  world.EndBatch({object});
  EXPECT_EQ(Recorder::events, (std::vector<std::string>{"r:Awake"}));
  r->SetEnabled(true);
  EXPECT_EQ(Recorder::events.back(), "r:OnEnable");
}

TEST_F(LifecycleTest, DestroyTakesEffectAtEndOfFrameOrAfterDelay) {
  GameObject* now = world.CreateObject("now");
  now->AddComponent<Recorder>()->label = "now";
  GameObject* later = world.CreateObject("later");
  later->AddComponent<Recorder>()->label = "later";
  Destroy(now);
  Destroy(later, 0.5f);
  EXPECT_NE(world.Find("now"), nullptr) << "still there during the frame";
  world.Frame(0.1f);
  EXPECT_EQ(world.Find("now"), nullptr);
  EXPECT_NE(world.Find("later"), nullptr);
  EXPECT_NE(std::find(Recorder::events.begin(), Recorder::events.end(), "now:OnDestroy"),
            Recorder::events.end());
  // Five more frames bring the total to 0.6 s, past the 0.5 s delay; after the first frame only
  // 0.1 s had gone by.
  enginetest::StepFrames(world, 5, 0.1f);
  EXPECT_EQ(world.Find("later"), nullptr);
}

TEST_F(LifecycleTest, ExceptionEndsOnlyThatCallAndNamesTheObject) {
  LogCapture log;
  GameObject* parent = world.CreateObject("Car");
  world.CreateObject("Body", &parent->transform())->AddComponent<Thrower>();
  world.CreateObject("other")->AddComponent<Recorder>();
  world.Frame(0.01f);
  // The log entry is built from the object's path, the component type, the callback and the
  // exception's text. The recorder's Update is in the list as well, so the throw did not end the
  // frame for other objects.
  EXPECT_TRUE(log.Contains("Car/Body: Thrower.Update: boom"));
  EXPECT_NE(std::find(Recorder::events.begin(), Recorder::events.end(), "r:Update"),
            Recorder::events.end());
}

TEST_F(LifecycleTest, LookupsFindInactiveObjectsByNameAndPath) {
  GameObject* root = world.CreateObject("UI Root");
  GameObject* play = world.CreateObject("GamePlay", &root->transform());
  GameObject* timer = world.CreateObject("Timer", &play->transform());
  world.CreateObject("Label", &timer->transform());
  play->SetActive(false);
  // A bare name is searched for at any depth, while a name with slashes is followed as a path from
  // the top. Transform::Find starts from its own object instead, and ".." goes up one level.
  EXPECT_EQ(world.Find("Timer"), timer);
  EXPECT_EQ(world.Find("UI Root/GamePlay/Timer"), timer);
  EXPECT_EQ(GameObject::Find("UI Root/GamePlay/Timer/Label")->name(), "Label");
  EXPECT_EQ(&play->transform().Find("Timer/Label")->gameObject(), world.Find("Label"));
  EXPECT_EQ(timer->transform().Find("../Timer"), &timer->transform());
  EXPECT_EQ(world.Find("UI Root/Missing"), nullptr);
  EXPECT_EQ(timer->path(), "UI Root/GamePlay/Timer");
}

TEST_F(LifecycleTest, LookupByNameFollowsRenamesDestroysAndHierarchyOrder) {
  GameObject* a = world.CreateObject("A");
  GameObject* b = world.CreateObject("B");
  // The wheel under B is made first on purpose, so that creation order and hierarchy order give
  // different answers.
  GameObject* underB = world.CreateObject("Wheel", &b->transform());
  GameObject* underA = world.CreateObject("Wheel", &a->transform());
  EXPECT_EQ(world.Find("Wheel"), underA) << "the first in hierarchy order, not in creation order";
  underA->SetName("Spare");
  EXPECT_EQ(world.Find("Wheel"), underB);
  EXPECT_EQ(world.Find("Spare"), underA);
  // Destroying B takes its wheel along, so neither name may still be found after the frame.
  Destroy(b);
  world.Frame(0.01f);
  EXPECT_EQ(world.Find("Wheel"), nullptr);
  EXPECT_EQ(world.Find("B"), nullptr);
  EXPECT_EQ(world.Find("A/Spare"), underA);
}

TEST_F(LifecycleTest, HandlersAreCalledByName) {
  GameObject* object = world.CreateObject("a");
  auto* r = object->AddComponent<Recorder>();
  EXPECT_TRUE(object->SendMessage("Bump"));
  EXPECT_EQ(r->counter, 1);
  EXPECT_FALSE(object->SendMessage("NoSuchHandler"));
  LogCapture log;
  // The result tells whether a handler of that name exists, not whether it succeeded: a failing
  // handler still gives true, and its failure goes to the log.
  EXPECT_TRUE(object->SendMessage("Fail"));
  EXPECT_TRUE(log.Contains("a: Recorder.Fail: handler failed"));
}

}  // namespace
