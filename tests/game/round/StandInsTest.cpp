/*
 * Sends "rate_us" by name to an object with the rating handler and checks that the message is
 * received and leaves exactly one log line.
 */
#include <gtest/gtest.h>

#include "engine/core/LogCapture.h"
#include "game/ads/AdEngine.h"
#include "game/promotion/Rateus_Handler.h"
#include "tests/game/round/RoundFixture.h"

namespace {

using StandInsTest = RoundFixture;

TEST_F(StandInsTest, RatePromptOnlyLeavesALogLine) {
  engine::GameObject* rateUs = world.CreateObject("Rate_Us");
  rateUs->AddComponent<taxi::Rateus_Handler>();
  engine::LogCapture log;
  EXPECT_TRUE(rateUs->SendMessage("rate_us"));
  EXPECT_EQ(log.lines().size(), 1u);
  EXPECT_TRUE(log.Contains("rate prompt"));
}

}  // namespace
