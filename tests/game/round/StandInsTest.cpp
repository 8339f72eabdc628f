#include <gtest/gtest.h>

#include "engine/core/LogCapture.h"
#include "game/round/AdEngine.h"
#include "game/promotion/Rateus_Handler.h"
#include "tests/game/round/RoundFixture.h"

namespace {

using StandInsTest = RoundFixture;

TEST_F(StandInsTest, FirstAdManagerIsTheInstanceUntilItIsDestroyed) {
  EXPECT_EQ(taxi::AdEngine::_instance, nullptr);
  engine::GameObject* object = world.CreateObject("AdManager");
  auto* first = object->AddComponent<taxi::AdEngine>();
  world.CreateObject("AdManager 2")->AddComponent<taxi::AdEngine>();
  EXPECT_EQ(taxi::AdEngine::_instance, first);
  engine::Destroy(object);
  world.Frame(0);
  EXPECT_EQ(taxi::AdEngine::_instance, nullptr);
}

TEST_F(StandInsTest, RequestsOnlyLeaveALogLine) {
  auto* ads = world.CreateObject("AdManager")->AddComponent<taxi::AdEngine>();
  engine::GameObject* rateUs = world.CreateObject("Rate_Us");
  rateUs->AddComponent<taxi::Rateus_Handler>();
  engine::LogCapture log;
  ads->fullAd();
  ads->HideAds();
  EXPECT_TRUE(rateUs->SendMessage("rate_us"));
  EXPECT_EQ(log.lines().size(), 3u);
  EXPECT_TRUE(log.Contains("rate prompt"));
}

}  // namespace
