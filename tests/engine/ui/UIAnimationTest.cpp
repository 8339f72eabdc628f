/*
 * Checks, frame by frame, that keyed animation clips and single-property tweens move, scale, fade
 * and hide objects as their keys say. The fixture builds a small pop-up with two clips; a test
 * starts a clip by name, steps the world in 10 ms frames and reads the result back from the
 * transform, the label or the active flag. The tween tests run one body over a table of cases,
 * sampling a value after a given time. Time passes through world.Frame alone, so results depend on
 * the number of frames stepped and not on how fast the test runs.
 */
#include <gtest/gtest.h>

#include "engine/core/LogCapture.h"
#include "engine/ui/Tween.h"
#include "engine/ui/UIAnimation.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIPanel.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace engine {
namespace {

class UIAnimationTest : public ::testing::Test, public uitest::UiFixture {
 protected:
  void SetUp() override {
    popup = world.CreateObject("scorePrompt", &rootObject->transform());
    GameObject* labelObject = world.CreateObject("Label", &popup->transform());
    label = labelObject->AddComponent<UILabel>();
    animation = popup->AddComponent<UIAnimation>();
    // Slides up 100 units and fades the label out over one second, then hides itself.
    UIAnimationClip clip{"scorePromptAnim", false, {}};
    // An empty path aims a track at the object holding the UIAnimation; "Label" names its child,
    // so the child's object name has to match.
    clip.tracks.push_back({"", AnimatedProperty::Position, {{0, {0, 0, 0}}, {1, {0, 100, 0}}}});
    // Single-valued properties such as Alpha and Active keep their value in x; y and z stay 0.
    clip.tracks.push_back({"Label", AnimatedProperty::Alpha, {{0, {1, 0, 0}}, {1, {0, 0, 0}}}});
    clip.tracks.push_back({"", AnimatedProperty::Active, {{0, {1, 0, 0}}, {1, {0, 0, 0}}}});
    animation->clips.push_back(clip);
    animation->clips.push_back(
        {"spin", true, {{"", AnimatedProperty::Scale, {{0, {1, 1, 1}}, {0.5f, {2, 2, 2}}}}}});
  }
  void Advance(float seconds) {
    // Adding 0.5 rounds to the nearest frame count instead of cutting down: 0.75 s gives 75.5,
    // hence 75 frames.
    for (int i = 0; i < static_cast<int>(seconds * 100 + 0.5f); ++i) world.Frame(0.01f);
  }

  GameObject* popup = nullptr;
  UILabel* label = nullptr;
  UIAnimation* animation = nullptr;
};

TEST_F(UIAnimationTest, PlayedClipChangesPropertiesOverTimeAndReportsPlaying) {
  EXPECT_TRUE(animation->Play("scorePromptAnim"));
  EXPECT_TRUE(animation->IsPlaying("scorePromptAnim"));
  EXPECT_FALSE(animation->IsPlaying("spin"));

  // Position moves 1 unit a frame and alpha 0.01, so the tolerances below allow about one frame of
  // drift.
  Advance(0.5f);
  EXPECT_NEAR(popup->transform().localPosition().y, 50, 1.5f);
  EXPECT_NEAR(label->alpha(), 0.5f, 0.02f);
  EXPECT_TRUE(popup->activeSelf());
  EXPECT_TRUE(animation->IsPlaying("scorePromptAnim"));

  // This brings the total to 1.1 s, past the last keys at 1 s, so the end values must be met
  // exactly rather than nearly.
  Advance(0.6f);
  EXPECT_FLOAT_EQ(popup->transform().localPosition().y, 100);
  EXPECT_FLOAT_EQ(label->alpha(), 0);
  EXPECT_FALSE(popup->activeSelf()) << "the last active key hides the pop-up";
  EXPECT_FALSE(animation->IsPlaying("scorePromptAnim"));
}

TEST_F(UIAnimationTest, PlayAgainRestartsFromTheBeginning) {
  animation->Play("scorePromptAnim");
  // At 0.7 s the clip has not reached the Active key that hides the pop-up, so the restart happens
  // on a visible object.
  Advance(0.7f);
  animation->Play("scorePromptAnim");
  // No frame runs after the second Play, so Play itself has to apply the first keys.
  EXPECT_FLOAT_EQ(popup->transform().localPosition().y, 0);
  EXPECT_FLOAT_EQ(label->alpha(), 1);
}

TEST_F(UIAnimationTest, StopFreezesTheClipWhereItIs) {
  animation->Play("scorePromptAnim");
  Advance(0.3f);
  animation->Stop("scorePromptAnim");
  // Taken after Stop, so the later comparison shows that 30 more frames leave the position alone.
  float y = popup->transform().localPosition().y;
  Advance(0.3f);
  EXPECT_FALSE(animation->IsPlaying("scorePromptAnim"));
  EXPECT_FLOAT_EQ(popup->transform().localPosition().y, y);
}

TEST_F(UIAnimationTest, LoopingClipKeepsPlayingAndWraps) {
  animation->Play("spin");
  // The clip lasts 0.5 s, so 0.75 s is 0.25 s into its second round: halfway from 1 to 2, a scale
  // of 1.5.
  Advance(0.75f);
  EXPECT_TRUE(animation->IsPlaying("spin"));
  EXPECT_NEAR(popup->transform().localScale().x, 1.5f, 0.03f);
}

TEST_F(UIAnimationTest, ClipsRunOnRealTimeWhileTheGameIsPaused) {
  // The time scale is global. It is put back before the check so that other tests do not run with
  // time stopped.
  Time::timeScale = 0;
  animation->Play("scorePromptAnim");
  Advance(0.5f);
  Time::timeScale = 1;
  EXPECT_NEAR(popup->transform().localPosition().y, 50, 1.5f);
}

TEST_F(UIAnimationTest, UnknownClipIsLoggedByName) {
  LogCapture log;
  EXPECT_FALSE(animation->Play("showLowerMessage"));
  EXPECT_TRUE(log.Contains("showLowerMessage"));
  EXPECT_FALSE(animation->isPlaying());
}

// The pop-up has no widget to take the alpha, so the fade goes to a UIPanel on it, and the label
// beneath shows the result in finalAlpha.
TEST_F(UIAnimationTest, AlphaOfAnObjectWithoutWidgetFadesItsBranch) {
  UIAnimationClip fade{
      "fade", false, {{"", AnimatedProperty::Alpha, {{0, {1, 0, 0}}, {1, {0.2f, 0, 0}}}}}};
  animation->clips.push_back(fade);
  animation->Play("fade");
  Advance(1.0f);
  // An assertion that ends the test, because the next line dereferences the panel.
  ASSERT_NE(popup->GetComponent<UIPanel>(), nullptr);
  EXPECT_NEAR(popup->GetComponent<UIPanel>()->alpha, 0.2f, 1e-4f);
  EXPECT_NEAR(label->finalAlpha(), 0.2f, 1e-4f);
}

struct TweenCase {
  const char* name;
  TweenProperty property;
  TweenStyle style;
  float seconds;
  float expected;  // x of the sampled value
};

class TweenTest : public ::testing::TestWithParam<TweenCase>, public uitest::UiFixture {};

TEST_P(TweenTest, SamplesTheRightValue) {
  const TweenCase& c = GetParam();
  GameObject* go = world.CreateObject("Tweened", &rootObject->transform());
  go->AddComponent<UILabel>();
  auto* tween = go->AddComponent<Tween>();
  tween->property = c.property;
  tween->style = c.style;
  // Running from 0 to 1 in one second makes the sampled value equal to the tween's progress,
  // whichever property is driven.
  tween->from = {0, 0, 0};
  tween->to = {1, 1, 1};
  tween->duration = 1;
  tween->PlayForward();
  for (int i = 0; i < static_cast<int>(c.seconds * 100 + 0.5f); ++i) world.Frame(0.01f);
  float value = c.property == TweenProperty::Position ? go->transform().localPosition().x
                : c.property == TweenProperty::Scale  ? go->transform().localScale().x
                                                      : go->GetComponent<UILabel>()->alpha();
  EXPECT_NEAR(value, c.expected, 0.02f);
  // A Once tween stops at its duration of 1 s; Loop and PingPong keep playing however long they
  // run.
  EXPECT_EQ(tween->isPlaying(), c.style != TweenStyle::Once || c.seconds < 1);
}

// At 1.25 s a loop is 0.25 into its second pass, while a ping-pong has turned back at 1 and come
// down to 0.75.
INSTANTIATE_TEST_SUITE_P(
    Styles, TweenTest,
    ::testing::Values(
        TweenCase{"PositionHalfway", TweenProperty::Position, TweenStyle::Once, 0.5f, 0.5f},
        TweenCase{"ScaleStopsAtTheEnd", TweenProperty::Scale, TweenStyle::Once, 1.5f, 1},
        TweenCase{"AlphaLoopsBackToTheStart", TweenProperty::Alpha, TweenStyle::Loop, 1.25f, 0.25f},
        TweenCase{"PingPongComesBack", TweenProperty::Position, TweenStyle::PingPong, 1.25f,
                  0.75f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TweenFinish, FinishedTweenCallsItsHandlersOnce) {
  uitest::UiFixture ui;
  Tween* tween = Tween::Begin(*ui.rootObject, TweenProperty::Scale, {2, 2, 2}, 0.1f);
  tween->onFinished = {{ui.rootObject, "Clicked_Play", nullptr}};
  // 30 frames make 0.3 s, three times the duration, so a handler that ran again after the end
  // would show up in the count.
  for (int i = 0; i < 30; ++i) ui.world.Frame(0.01f);
  EXPECT_EQ(ui.receiver->calls.size(), 1u);
  EXPECT_FLOAT_EQ(ui.rootObject->transform().localScale().x, 2);
}

}  // namespace
}  // namespace engine
