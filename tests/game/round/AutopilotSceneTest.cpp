#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"
#include "game/round/Autopilot.h"
#include "tests/game/round/GameSceneFixture.h"

namespace roundtest {
namespace {

class AutopilotSceneTest : public GameSceneFixture {};

// A fresh start: the tutorial and the control options come up, the autopilot closes them,
// serves wave 1 (one customer, 200 s), presses Next and serves wave 2 (seven, 500 s).
TEST_F(AutopilotSceneTest, FromAFreshStartWinsTheFirstTwoWavesWithinTheirRoundTimes) {
  LoadCity();
  taxi::Autopilot::enabled = true;
  float wave1 = RunUntil(200, [] { return SV::currentGameState == SV::GAME_OVER; });
  ASSERT_TRUE(SV::gameWin) << "wave 1 lost after " << wave1 << " s";
  EXPECT_EQ(SV::totalDelivery, 1);
  EXPECT_EQ(SV::currentControl, 2) << "the autopilot drives with the on-screen buttons";

  RunUntil(5, [] { return SV::currentGameState == SV::GAME_PLAY; });
  ASSERT_EQ(SV::currentGameState, SV::GAME_PLAY) << "Next did not start the next round";
  RunUntil(500 + 7 * 10,
           [] { return SV::currentGameState == SV::GAME_OVER && SV::currentWave == 2; });
  EXPECT_EQ(SV::currentWave, 2);
  EXPECT_TRUE(SV::gameWin) << SV::totalPickAvailable << " pick-ups and " << SV::totalDropAvailable
                           << " drop-offs left";
  EXPECT_EQ(SV::totalDelivery, 8);
  EXPECT_EQ(SV::switchToWave, 3);
  EXPECT_GT(SV::currentMoney, 1000);
  EXPECT_GT(SV::currentScore, 8 * 50 - 1);
}

TEST_F(AutopilotSceneTest, LeavesTheButtonsAloneUnlessEnabled) {
  LoadCity();
  SV::currentGameState = SV::GAME_PLAY;
  RunUntil(3, [] { return false; });
  EXPECT_FALSE(SV::isAccPressed || SV::isBrakePressed || SV::isPressed);
  EXPECT_LT(world.Find("Car")->GetComponent<engine::Rigidbody>()->velocity().magnitude(), 0.5f);
}

}  // namespace
}  // namespace roundtest
