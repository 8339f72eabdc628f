/*
 * Checks that Controller_Message puts a text on the lower message line and starts its animation,
 * restarts both for a newer message, and copes with a scene that has no such line. The fixture
 * builds the line before the controller and runs one frame, so each test begins with the
 * controller started.
 */
#include <gtest/gtest.h>

#include "engine/core/LogCapture.h"
#include "engine/ui/UIAnimation.h"
#include "engine/ui/UILabel.h"
#include "game/round/Controller_Message.h"
#include "tests/game/round/RoundFixture.h"

using taxi::Controller_Message;

namespace {

class MessageTest : public RoundFixture {
 protected:
  void SetUp() override {
    engine::GameObject* line = MakePath(Controller_Message::kLowerMessagePath);
    engine::UIAnimationClip clip;
    clip.name = Controller_Message::kShowAnimation;
    // Alpha starts at 0 and ends at 1 after 3 s, so an alpha of 0 identifies the start of the
    // clip.
    clip.tracks.push_back({"", engine::AnimatedProperty::Alpha, {{0, {0, 0, 0}}, {3, {1, 0, 0}}}});
    animation = line->AddComponent<engine::UIAnimation>();
    animation->clips.push_back(clip);
    label = MakePath(std::string(Controller_Message::kLowerMessagePath) + "/message")
                ->AddComponent<engine::UILabel>();
    message = world.CreateObject("Controller_Message")->AddComponent<Controller_Message>();
    world.Frame(0);
  }
  engine::UIAnimation* animation = nullptr;
  engine::UILabel* label = nullptr;
  Controller_Message* message = nullptr;
};

TEST_F(MessageTest, ShowsTheTextAndPlaysTheLine) {
  message->ShowLowerMessage("You Made New High Score.");
  EXPECT_EQ(label->text(), "You Made New High Score.");
  EXPECT_TRUE(animation->IsPlaying(Controller_Message::kShowAnimation));
}

TEST_F(MessageTest, SecondMessageReplacesTheFirstAndRestartsTheLine) {
  message->ShowLowerMessage("first");
  for (int i = 0; i < 50; ++i) world.Frame(0.02f);  // 1 s into the 3 s clip
  message->ShowLowerMessage("second");
  EXPECT_EQ(label->text(), "second");
  EXPECT_FLOAT_EQ(label->finalAlpha(), 0) << "back at the clip's first key";
}

TEST_F(MessageTest, MidMessageShowsNothing) {
  message->ShowMidMessage("ignored");
  EXPECT_EQ(label->text(), "");
  EXPECT_FALSE(animation->isPlaying());
}

TEST_F(MessageTest, SceneWithoutAMessageLineDropsTheMessage) {
  // The line is taken away after the controller has started, which leaves it as in a scene without
  // one. The text must then reach the log instead of a label.
  message->lowerMessage = nullptr;
  engine::LogCapture log;
  message->ShowLowerMessage("lost");
  EXPECT_TRUE(log.Contains("lost"));
}

}  // namespace
