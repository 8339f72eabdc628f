/*
 * Drives coroutines and delayed handler calls on a component by stepping a world through frames of
 * chosen length. Routines note their progress in a list or a counter on the component, and the
 * tests read it between frames to see which wait has ended. Routines are started either from a
 * routine object or by a name given in Reflect; delayed calls go by handler name. Clock state is
 * static, so it is reset before each test.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

class Blinker : public Behaviour {
  TAXI_COMPONENT(Blinker)
 public:
  std::vector<std::string> steps;
  bool gate = false;
  int ticks = 0;

  // Each entry is pushed just after a wait ends, so the last one tells how far the routine has
  // got.
  Routine Sequence() {
    steps.push_back("begin");
    co_await NextFrame{};
    steps.push_back("next frame");
    co_await WaitForSeconds{0.5f};
    steps.push_back("half second");
    co_await WaitUntil{[this] { return gate; }};
    steps.push_back("gate");
    co_await Child();
    steps.push_back("end");
  }
  Routine Child() {
    steps.push_back("child");
    co_await NextFrame{};
    steps.push_back("child done");
  }
  Routine Forever() {
    for (;;) {
      ++ticks;
      co_await NextFrame{};
    }
  }
  Routine Failing() {
    co_await NextFrame{};
    throw std::runtime_error("routine broke");
  }
  void Reflect(Reflector& r) override {
    // Starting by name calls this function for a fresh routine, whereas "Tick" below is a plain
    // handler for Invoke.
    r.NamedRoutine("Forever", [this] { return Forever(); });
    r.Handler("Tick", [this] { ++ticks; });
  }
};

class RoutineTest : public ::testing::Test {
 protected:
  void SetUp() override { Time::Reset(); }
  World world;
  Blinker* blinker = world.CreateObject("blinker")->AddComponent<Blinker>();
};

TEST_F(RoutineTest, WaitsResumeInOrder) {
  blinker->StartCoroutine(blinker->Sequence(), "Sequence");
  EXPECT_EQ(blinker->steps, (std::vector<std::string>{"begin"}))
      << "runs to its first wait at once";
  // 0.125 is exact in binary, so the four steps that follow the first wait add up to exactly 0.5
  // with no rounding.
  world.Frame(0.125f);
  EXPECT_EQ(blinker->steps.back(), "next frame");
  enginetest::StepFrames(world, 3, 0.125f);
  EXPECT_EQ(blinker->steps.back(), "next frame") << "0.375 s of the 0.5 s wait";
  world.Frame(0.125f);
  EXPECT_EQ(blinker->steps.back(), "half second");
  // The gate is still false, so time alone must not move the routine on.
  enginetest::StepFrames(world, 3, 0.125f);
  EXPECT_EQ(blinker->steps.back(), "half second");
  blinker->gate = true;
  world.Frame(0.125f);
  EXPECT_EQ(blinker->steps.back(), "child") << "an awaited routine starts in the same step";
  // Child finishes in this frame and its caller goes on in the same one, so "child done" is
  // already followed by "end".
  world.Frame(0.125f);
  EXPECT_EQ(blinker->steps.back(), "end");
}

TEST_F(RoutineTest, StartAndStopByName) {
  EXPECT_TRUE(blinker->StartCoroutine("Forever"));
  world.Frame(0.1f);
  world.Frame(0.1f);
  // One tick comes at the start, before any frame, and one from each of the two frames.
  EXPECT_EQ(blinker->ticks, 3);
  blinker->StopCoroutine("Forever");
  world.Frame(0.1f);
  EXPECT_EQ(blinker->ticks, 3);
  LogCapture log;
  EXPECT_FALSE(blinker->StartCoroutine("Missing"));
  EXPECT_TRUE(log.Contains("no routine named 'Missing'"));
}

TEST_F(RoutineTest, DeactivationStopsRoutines) {
  blinker->StartCoroutine("Forever");
  blinker->gameObject().SetActive(false);
  blinker->gameObject().SetActive(true);
  world.Frame(0.1f);
  // Only the tick from the start counts: activating the object again does not resume the routine.
  EXPECT_EQ(blinker->ticks, 1);
}

TEST_F(RoutineTest, FailingRoutineIsLoggedAndDropped) {
  LogCapture log;
  blinker->StartCoroutine(blinker->Failing(), "Failing");
  world.Frame(0.1f);
  // A second frame shows that the failed routine is not run and logged again.
  world.Frame(0.1f);
  EXPECT_EQ(log.Count("blinker: Blinker.routine Failing: routine broke"), 1);
}

TEST_F(RoutineTest, InvokeOnceRepeatingAndCancel) {
  blinker->Invoke("Tick", 0.25f);
  EXPECT_TRUE(blinker->IsInvoking("Tick"));
  world.Frame(0.125f);
  EXPECT_EQ(blinker->ticks, 0);
  world.Frame(0.125f);
  EXPECT_EQ(blinker->ticks, 1);
  EXPECT_FALSE(blinker->IsInvoking("Tick"));

  blinker->InvokeRepeating("Tick", 0.125f, 0.25f);
  enginetest::StepFrames(world, 6, 0.125f);  // fires at +0.125, +0.375, +0.625
  // One tick from the single call plus three repeats; the next is due at +0.875, after the 0.75 s
  // stepped here.
  EXPECT_EQ(blinker->ticks, 4);
  blinker->CancelInvoke("Tick");
  EXPECT_FALSE(blinker->IsInvoking());
  // These frames reach +1.375, past the due times +0.875 and +1.125, so a repeat that was still
  // alive would show.
  enginetest::StepFrames(world, 5, 0.125f);
  EXPECT_EQ(blinker->ticks, 4);

  LogCapture log;
  blinker->Invoke("Nope", 0);
  EXPECT_TRUE(log.Contains("no method named 'Nope'"));
}

}  // namespace
