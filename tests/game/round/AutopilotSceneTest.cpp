#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Quaternion.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/services/DesktopAds.h"
#include "game/ads/LoadingAd.h"
#include "game/round/Autopilot.h"
#include "tests/game/round/GameSceneFixture.h"

namespace roundtest {
namespace {

class AutopilotSceneTest : public GameSceneFixture {
 protected:
  // The city with the autopilot on, run until it has closed the first screens and wave 1 plays.
  void StartFirstWave() {
    LoadCity();
    taxi::Autopilot::enabled = true;
    RunUntil(10, [] { return SV::currentGameState == SV::GAME_PLAY && SV::currentWave == 1; });
  }
};

// A fresh start: the tutorial and the control options come up, the autopilot closes them,
// serves wave 1 (one customer, 200 s), presses Next and serves wave 2 (seven, 500 s).
TEST_F(AutopilotSceneTest, FromAFreshStartWinsTheFirstTwoWavesWithinTheirRoundTimes) {
  LoadCity();
  taxi::Autopilot::enabled = true;
  float wave1 = RunUntil(200, [] { return SV::currentGameState == SV::GAME_OVER; });
  ASSERT_TRUE(SV::gameWin) << "wave 1 lost after " << wave1 << " s";
  EXPECT_EQ(SV::totalDelivery, 1);
  EXPECT_EQ(SV::currentControl, 2) << "the autopilot drives with the on-screen buttons";

  // No ad network is set up in this city, so game over asks for no interstitial and no loading
  // panel waits for one; any ad that did cover the screen would hold Next until it had gone.
  auto adCovers = [&] {
    bool loading = false;
    world.ForEachObject([&](engine::GameObject& object) {
      if (auto* panel = object.GetComponent<taxi::LoadingAd>()) {
        loading |= panel->isActiveAndEnabled();
      }
    });
    return loading || engine::DesktopAds::Shared().card().has_value();
  };
  bool adSeen = false, nextUnderTheAd = false;
  RunUntil(30, [&] {
    const bool ad = adCovers();
    adSeen |= ad;
    nextUnderTheAd |= ad && SV::currentGameState != SV::GAME_OVER;
    return SV::currentGameState == SV::GAME_PLAY;
  });
  ASSERT_EQ(SV::currentGameState, SV::GAME_PLAY) << "Next did not start the next round";
  EXPECT_FALSE(adSeen);
  EXPECT_FALSE(nextUnderTheAd);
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

// The taxi rolls east at 8 m/s, 7 m from the end of the ground, across the city's last street
// (which runs north-south): it stops short of the edge, turns onto the street and serves wave 1.
TEST_F(AutopilotSceneTest, NeverRunsOffTheEndOfTheGround) {
  StartFirstWave();
  engine::GameObject* car = world.Find("Car");
  ASSERT_NE(car, nullptr);
  auto* body = car->GetComponent<engine::Rigidbody>();
  ASSERT_EQ(SV::currentGameState, SV::GAME_PLAY);
  car->transform().SetPositionAndRotation({493, 0.1f, 226}, engine::Quaternion::Euler(0, 90, 0));
  body->SetVelocity({8, 0, 0});
  float lowest = 1e9f, farthestEast = 0;
  float seconds = RunUntil(200, [&] {
    const engine::Vector3 p = car->transform().position();
    lowest = std::fmin(lowest, p.y);
    farthestEast = std::fmax(farthestEast, p.x);
    return SV::currentGameState == SV::GAME_OVER;
  });
  EXPECT_GT(lowest, -0.5f) << "fell off the ground";
  EXPECT_LT(farthestEast, 498.5f) << "the ground ends at x = 500";
  EXPECT_TRUE(SV::gameWin) << "wave 1 not won after " << seconds << " s";
}

// Something the taxi cannot see on the street map blocks its lane a metre in front of its
// nose: pressing on gets it nowhere, so it backs off, plans again from where it stands and
// goes round to serve wave 1.
TEST_F(AutopilotSceneTest, BacksOffWhatBlocksItsLaneAndStillWins) {
  StartFirstWave();
  engine::GameObject* car = world.Find("Car");
  ASSERT_NE(car, nullptr);
  auto* body = car->GetComponent<engine::Rigidbody>();
  ASSERT_EQ(SV::currentGameState, SV::GAME_PLAY);
  const engine::Transform& taxi = car->transform();
  engine::GameObject* block = world.CreateObject("Block");
  block->transform().SetPositionAndRotation(
      taxi.position() + taxi.forward() * 3.7f + engine::Vector3{0, 1, 0}, taxi.rotation());
  block->AddComponent<engine::BoxCollider>()->SetSize({3, 2, 1});
  float fastestBack = 0;  // m/s, reversing
  float seconds = RunUntil(200, [&] {
    fastestBack = std::fmax(fastestBack, -engine::Vector3::Dot(body->velocity(), taxi.forward()));
    return SV::currentGameState == SV::GAME_OVER;
  });
  EXPECT_GT(fastestBack, 1.0f) << "it never backed off";
  EXPECT_TRUE(SV::gameWin) << "wave 1 not won after " << seconds << " s";
}

// Time runs out: a player presses Next on the time-up screen and plays the wave again.
TEST_F(AutopilotSceneTest, AfterALostRoundPressesNextAndPlaysTheWaveAgain) {
  StartFirstWave();
  ASSERT_EQ(SV::currentGameState, SV::GAME_PLAY);
  RunUntil(1, [] { return false; });  // the wave has set its round time
  SV::currentRound_TimeLimit = 0.5f;
  RunUntil(15, [] { return SV::currentGameState == SV::GAME_OVER; });
  ASSERT_EQ(SV::currentGameState, SV::GAME_OVER);
  ASSERT_FALSE(SV::gameWin);
  RunUntil(30, [] { return SV::currentGameState == SV::GAME_PLAY && SV::currentWave > 0; });
  EXPECT_EQ(SV::currentGameState, SV::GAME_PLAY) << "the time-up screen was left standing";
  EXPECT_EQ(SV::currentWave, 1);
  EXPECT_GT(SV::currentRound_TimeLimit, 150.0f);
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
