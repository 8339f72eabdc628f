/*
 * Checks what the taxi earns or triggers when it touches pick-up zones, drop-off zones, time
 * bonuses, hydrants and post boxes. Most tests hand the taxi's child collider straight to a
 * trigger or collision handler and read the outcome from the shared static values, which start
 * from their reset state in each test. ZonePhysicsTest repeats the boarding rules through real
 * physics steps. A pick-up finds its drop-off by number through the pick-and-drop controller, so
 * the fixture has to build both ends before a boarding can open anything.
 */
#include <gtest/gtest.h>

#include "engine/core/LogCapture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "game/round/Controller_CustomerDestination.h"
#include "game/round/Controller_CustomerLocation.h"
#include "game/round/Controller_HydPB.h"
#include "game/round/Controller_PickDrop.h"
#include "game/round/Controller_TimeBonus_OnRoad.h"
#include "tests/game/round/RoundFixture.h"

using taxi::Controller_CustomerDestination;
using taxi::Controller_CustomerLocation;

namespace {

// The taxi as the zones see it: the root "Car" with its body and a collider on a child; one
// pick-up zone (number 5) and its drop-off zone.
class ZoneTest : public RoundFixture {
 protected:
  void SetUp() override {
    taxi = world.CreateObject("Car");
    body = taxi->AddComponent<engine::Rigidbody>();
    body->useGravity = false;
    bodyCollider =
        world.CreateObject("Body", &taxi->transform())->AddComponent<engine::BoxCollider>();

    pickDrop = world.CreateObject("Controller_PickDrop")->AddComponent<taxi::Controller_PickDrop>();
    // The object's name is the link: it must equal the id given to the pick-up below, and the
    // transform must be in the controller's list, for boarding to switch this zone on.
    engine::GameObject* dropZone = world.CreateObject("5");
    drop = dropZone->AddComponent<Controller_CustomerDestination>();
    pickDrop->shortRangeDropPoints.push_back(&dropZone->transform());

    pick = world.CreateObject("PickUp")->AddComponent<Controller_CustomerLocation>();
    pick->id = 5;
    world.Frame(0);  // the wave points start switched off
    // Set after the first frame, so the tests start from exactly one of each and can see a
    // boarding or a delivery take the count to 0.
    SV::totalPickAvailable = SV::totalDropAvailable = 1;
  }

  engine::GameObject* taxi = nullptr;
  engine::Rigidbody* body = nullptr;
  engine::Collider* bodyCollider = nullptr;
  taxi::Controller_PickDrop* pickDrop = nullptr;
  Controller_CustomerDestination* drop = nullptr;
  Controller_CustomerLocation* pick = nullptr;
};

TEST_F(ZoneTest, StoppedTaxiBoardsOneCustomerAndOpensTheDropOff) {
  // The body has been given no velocity, so the taxi counts as stopped.
  pick->OnTriggerStay(*bodyCollider);
  EXPECT_EQ(SV::currentCustomerCount, 1);
  EXPECT_EQ(SV::totalPickAvailable, 0);
  EXPECT_FALSE(pick->gameObject().activeSelf());
  EXPECT_TRUE(drop->gameObject().activeSelf());
  EXPECT_TRUE(drop->isNew);
}

TEST_F(ZoneTest, TaxiAtOneMetrePerSecondOrMoreBoardsNobody) {
  // The limit is strict: 1.0 is refused and 0.99 boards. The refused calls leave the zone unused,
  // so the same one can serve the last call.
  for (float speed : {1.0f, 5.0f}) {
    body->SetVelocity({0, 0, speed});
    pick->OnTriggerStay(*bodyCollider);
    EXPECT_EQ(SV::currentCustomerCount, 0) << speed;
  }
  body->SetVelocity({0, 0, 0.99f});
  pick->OnTriggerStay(*bodyCollider);
  EXPECT_EQ(SV::currentCustomerCount, 1);
}

TEST_F(ZoneTest, ZonesIgnoreWhatIsNotPartOfTheTaxi) {
  // Three near misses, each lacking one thing: the first collider's parent has a body but is not
  // named "Car", the second is named "Car" but has no parent, and the third's parent is named
  // "Car" but has no body.
  engine::GameObject* other = world.CreateObject("Van");
  other->AddComponent<engine::Rigidbody>();
  auto* vanBody =
      world.CreateObject("Body", &other->transform())->AddComponent<engine::BoxCollider>();
  auto* loose = world.CreateObject("Car")->AddComponent<engine::BoxCollider>();  // no parent
  auto* noBody = world.CreateObject("Bumper", &world.CreateObject("Car")->transform())
                     ->AddComponent<engine::BoxCollider>();
  for (engine::Collider* collider :
       {static_cast<engine::Collider*>(vanBody), static_cast<engine::Collider*>(loose),
        static_cast<engine::Collider*>(noBody)}) {
    pick->OnTriggerStay(*collider);
  }
  EXPECT_EQ(SV::currentCustomerCount, 0);
  EXPECT_TRUE(pick->isNew);
}

TEST_F(ZoneTest, EleventhCustomerBoardsATwelfthIsRefused) {
  SV::currentCustomerCount = 10;
  pick->OnTriggerStay(*bodyCollider);
  EXPECT_EQ(SV::currentCustomerCount, 11);

  auto* second = world.CreateObject("PickUp 2")->AddComponent<Controller_CustomerLocation>();
  second->OnTriggerStay(*bodyCollider);
  EXPECT_EQ(SV::currentCustomerCount, 11);
  // A refusal must not use up the zone: it stays new, and the same call boards once the count is
  // back at 10.
  EXPECT_TRUE(second->isNew) << "waits until a customer is dropped";
  SV::currentCustomerCount = 10;
  second->OnTriggerStay(*bodyCollider);
  EXPECT_EQ(SV::currentCustomerCount, 11);
}

TEST_F(ZoneTest, ReopenedZoneIsNewAgain) {
  // Boarding switches the zone's object off, so the SetActive(true) that follows is a real change
  // from off to on, and that is what makes the zone new again.
  pick->OnTriggerStay(*bodyCollider);
  pick->gameObject().SetActive(true);
  EXPECT_TRUE(pick->isNew);
}

// What one delivery adds for a zone category: money, score, and seconds on the round's time limit.
struct FareCase {
  int cat;
  int fare, score, seconds;
};

class FareTest : public ZoneTest, public ::testing::WithParamInterface<FareCase> {};

TEST_P(FareTest, DeliveryPaysByTheZonesCategory) {
  const FareCase& c = GetParam();
  // The category has to be set before the frame below, because the fare is worked out from it
  // there.
  drop->cat = static_cast<std::uint8_t>(c.cat);
  drop->gameObject().SetActive(true);
  world.Frame(0);  // the zone's first frame sets its fare
  // Starting values other than zero show that a delivery adds and does not overwrite: category 1
  // turns 100, 7 and 50 into 120, 57 and 60.
  SV::currentMoney = 100;
  SV::currentScore = 7;
  SV::currentRound_TimeLimit = 50;
  SV::currentCustomerCount = 1;
  SV::isCarHasCust = true;
  drop->OnTriggerStay(*bodyCollider);
  EXPECT_EQ(SV::currentMoney, 100 + c.fare);
  EXPECT_EQ(SV::currentScore, 7 + c.score);
  EXPECT_FLOAT_EQ(SV::currentRound_TimeLimit, 50.0f + c.seconds);
  EXPECT_EQ(SV::totalDelivery, 1);
  EXPECT_EQ(SV::totalDropAvailable, 0);
  EXPECT_EQ(SV::currentCustomerCount, 0);
  EXPECT_FALSE(SV::isCarHasCust);
  EXPECT_EQ(SV::whatIsCarDoing, SV::NOTHING);
  EXPECT_TRUE(SV::showMoneyPrompt);
  EXPECT_FLOAT_EQ(SV::moneyPromptValue, static_cast<float>(c.fare));
  EXPECT_FALSE(drop->gameObject().activeSelf());
}

// Categories 0 and 4 lie outside 1 to 3 and fall back to 10 money, 10 points and 10 seconds. The
// lambda names each case after its category, which must be unique within the suite.
INSTANTIATE_TEST_SUITE_P(Categories, FareTest,
                         ::testing::Values(FareCase{1, 20, 50, 10}, FareCase{2, 40, 90, 20},
                                           FareCase{3, 60, 150, 30}, FareCase{0, 10, 10, 10},
                                           FareCase{4, 10, 10, 10}),
                         [](const auto& info) { return "Cat" + std::to_string(info.param.cat); });

// The first zone keeps its default category and pays 20, the second pays 60. Both reach the money,
// but the pop-up still waiting from the first is not replaced.
TEST_F(ZoneTest, TwoDropOffsInOneFramePayBothAndAnnounceTheFirst) {
  auto* second = world.CreateObject("6")->AddComponent<Controller_CustomerDestination>();
  second->cat = 3;
  drop->gameObject().SetActive(true);
  world.Frame(0);
  drop->OnTriggerStay(*bodyCollider);
  second->OnTriggerStay(*bodyCollider);
  EXPECT_EQ(SV::currentMoney, 20 + 60);
  EXPECT_EQ(SV::totalDelivery, 2);
  EXPECT_FLOAT_EQ(SV::moneyPromptValue, 20);
}

TEST_F(ZoneTest, DropOffZoneDeliversOnceHoweverLongTheTaxiStays) {
  drop->gameObject().SetActive(true);
  drop->OnTriggerStay(*bodyCollider);
  // A direct call reaches the handler even though the first delivery switched the object off, so
  // the zone itself has to refuse the second one.
  drop->OnTriggerStay(*bodyCollider);
  EXPECT_EQ(SV::totalDelivery, 1);
}

// The same rules through the physics: triggers, steps and the taxi's real body.
class ZonePhysicsTest : public ZoneTest {
 protected:
  ZonePhysicsTest() { world.AddSubsystem(physics); }
  // The physics member is destroyed before the base fixture's world, so it must leave the world
  // here, while both still exist.
  ~ZonePhysicsTest() override { world.RemoveSubsystem(physics); }
  void SetUp() override {
    ZoneTest::SetUp();
    auto* volume = pick->gameObject().AddComponent<engine::BoxCollider>();
    // Centred on z = 10, the volume reaches from about z = 8 to 12. As a trigger it reports the
    // taxi without stopping it.
    volume->SetSize({4, 4, 4});
    volume->SetTrigger(true);
    pick->transform().SetPosition({0, 0, 10});
  }
  void Step(int frames) {
    for (int i = 0; i < frames; ++i) world.Frame(0.02f);
  }
  engine::PhysicsWorld physics;
};

TEST_F(ZonePhysicsTest, StoppingInsideBoardsExactlyOneCustomerOverManySteps) {
  taxi->transform().SetPosition({0, 0, 10});
  // One second inside the zone: a customer boards, the zone switches off, and the remaining steps
  // add nobody.
  Step(50);
  EXPECT_EQ(SV::currentCustomerCount, 1);
  EXPECT_TRUE(drop->gameObject().activeSelf());
}

TEST_F(ZonePhysicsTest, DrivingThroughBoardsNobody) {
  body->SetVelocity({0, 0, 8});
  // 150 frames are 3 s, up to 24 m at 8 m/s. The assertion below makes sure the taxi really
  // crossed the zone, since a taxi that never arrived would board nobody either.
  Step(150);
  ASSERT_GT(taxi->transform().position().z, 14) << "the taxi has left the zone";
  EXPECT_EQ(SV::currentCustomerCount, 0);
  EXPECT_TRUE(pick->gameObject().activeSelf());
}

class TimeBonusTest : public ZoneTest {
 protected:
  void SetUp() override {
    ZoneTest::SetUp();
    engine::GameObject* object = world.CreateObject("TimeBonus");
    collider = object->AddComponent<engine::SphereCollider>();
    renderer = object->AddComponent<engine::MeshRenderer>();
    bonus = object->AddComponent<taxi::Controller_TimeBonus_OnRoad>();
    SV::currentRound_TimeLimit = 100;
  }
  engine::Collider* collider = nullptr;
  engine::MeshRenderer* renderer = nullptr;
  taxi::Controller_TimeBonus_OnRoad* bonus = nullptr;
};

TEST_F(TimeBonusTest, TakingItAddsTenSecondsAndHidesIt) {
  // Taking the bonus shows in the enabled flags of its collider and renderer, which the later
  // tests read to tell whether it is there.
  bonus->OnTriggerEnter(*bodyCollider);
  EXPECT_FLOAT_EQ(SV::currentRound_TimeLimit, 110);
  EXPECT_FALSE(collider->enabled());
  EXPECT_FALSE(renderer->enabled());
  EXPECT_TRUE(SV::showTimerPrompt);
  EXPECT_FLOAT_EQ(SV::timerPromptValue, 10);
}

TEST_F(TimeBonusTest, AColliderNamedCarWithAParentTakesItTooButAStrangerDoesNot) {
  auto* loose = world.CreateObject("Car")->AddComponent<engine::BoxCollider>();
  bonus->OnTriggerEnter(*loose);
  EXPECT_TRUE(collider->enabled()) << "no parent";
  // The bonus is less strict than the zones: the collider's own name is enough if it has some
  // parent, here a "Trailer" without a body.
  auto* named = world.CreateObject("Car", &world.CreateObject("Trailer")->transform())
                    ->AddComponent<engine::BoxCollider>();
  bonus->OnTriggerEnter(*named);
  EXPECT_FALSE(collider->enabled());
}

TEST_F(TimeBonusTest, TakenAtThirtySecondsOfPlayItReappearsAtNinety) {
  for (float initial : {0.0f, 60.0f, 500.0f}) {
    // Whatever value stands here beforehand, taking the bonus at 30 must set the return to 30 + 60
    // = 90. Each round ends with the bonus back, so the next can take it again.
    bonus->regenrateTime = initial;
    SV::currentTime = 30;
    bonus->OnTriggerEnter(*bodyCollider);
    // Steps of 0.5 are exact in a float, so the last check falls at 89.5 and the bonus returns at
    // exactly 90, not after it.
    for (float t = 30; t < 90; t += 0.5f) {
      SV::currentTime = t;
      bonus->FixedUpdate();
      ASSERT_FALSE(collider->enabled()) << "initial " << initial << ", play time " << t;
    }
    SV::currentTime = 90;
    bonus->FixedUpdate();
    EXPECT_TRUE(collider->enabled()) << initial;
    EXPECT_TRUE(renderer->enabled()) << initial;
  }
}

TEST_F(TimeBonusTest, SecondBonusKeepsTheFirstTimerPopUp) {
  SV::showTimerPrompt = true;
  SV::timerPromptValue = 10;
  bonus->OnTriggerEnter(*bodyCollider);
  // The seconds are added even while a pop-up is waiting: 100 + 10.
  EXPECT_FLOAT_EQ(SV::currentRound_TimeLimit, 110);
  EXPECT_FLOAT_EQ(SV::timerPromptValue, 10);
}

class HydrantTest : public ZoneTest {
 protected:
  // A hit as the taxi makes it: collider and object are those of the child, while the body is the
  // one on the root "Car".
  engine::Collision HitByTaxi() {
    engine::Collision hit;
    hit.collider = bodyCollider;
    hit.gameObject = &bodyCollider->gameObject();
    hit.rigidbody = body;
    return hit;
  }
};

TEST_F(HydrantTest, HydrantScoresTwentyOnce) {
  auto* hydrant = world.CreateObject("hydrant")->AddComponent<taxi::Controller_HydPB>();
  hydrant->OnCollisionEnter(HitByTaxi());
  // The second hit must add nothing, so the score is 20 and not 40.
  hydrant->OnCollisionEnter(HitByTaxi());
  EXPECT_EQ(SV::currentScore, 20);
  EXPECT_TRUE(SV::showScorePrompt);
  EXPECT_FLOAT_EQ(SV::scorePromptValue, 20);
}

TEST_F(HydrantTest, PostBoxScoresThirtyAndOtherPropsNothing) {
  // Both props carry the same component; the object's name decides the points. A prop that scores
  // nothing also keeps its canScore flag.
  auto* postBox = world.CreateObject("PB_upper")->AddComponent<taxi::Controller_HydPB>();
  auto* bench = world.CreateObject("bench")->AddComponent<taxi::Controller_HydPB>();
  postBox->OnCollisionEnter(HitByTaxi());
  bench->OnCollisionEnter(HitByTaxi());
  EXPECT_EQ(SV::currentScore, 30);
  EXPECT_TRUE(bench->canScore);
}

TEST_F(HydrantTest, OnlyTheTaxiScores) {
  auto* hydrant = world.CreateObject("hydrant")->AddComponent<taxi::Controller_HydPB>();
  engine::GameObject* van = world.CreateObject("Van");
  engine::Collision hit;
  hit.rigidbody = van->AddComponent<engine::Rigidbody>();
  hit.gameObject = van;
  hydrant->OnCollisionEnter(hit);
  EXPECT_EQ(SV::currentScore, 0);
  // The van's hit does not use up the hydrant, so the taxi can still score on it later.
  EXPECT_TRUE(hydrant->canScore);
}

}  // namespace
