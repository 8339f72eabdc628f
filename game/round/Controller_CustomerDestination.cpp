/*
 * Pays out a delivery when the stopped taxi is in this trigger. Start turns the category into a
 * fare, score and time bonus, and OnTriggerStay adds these to the shared round state in
 * Controller_StaticValues, then deactivates the object. Enabling it again arms it for another
 * delivery.
 */
#include "game/round/Controller_CustomerDestination.h"

#include <iterator>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "game/round/StoppedTaxi.h"
#include "game/state/Controller_StaticValues.h"

namespace taxi {

using SV = Controller_StaticValues;

TAXI_REGISTER_COMPONENT(Controller_CustomerDestination);

namespace {

struct Fare {
  int customerFare;  // $
  int score;
  int time;  // s
};

// Fares of categories 1 .. 3.
constexpr Fare kFares[] = {{20, 50, 10}, {40, 90, 20}, {60, 150, 30}};

}  // namespace

void Controller_CustomerDestination::Reflect(engine::Reflector& r) {
  r.Field("a", a);
  r.Field("isNew", isNew);
  r.Field("cat", cat);
  r.Field("customerFare", customerFare);
  r.Field("score", score);
  r.Field("time", time);
}

void Controller_CustomerDestination::OnEnable() {
  isNew = true;
}

void Controller_CustomerDestination::Start() {
  // A category outside 1 to 3 leaves the three reward fields as they were; category 2 reads
  // kFares[1], giving $40, 90 points and 20 s.
  if (cat < 1 || cat > static_cast<int>(std::size(kFares))) return;
  const Fare& fare = kFares[cat - 1];
  customerFare = fare.customerFare;
  score = fare.score;
  time = fare.time;
}

void Controller_CustomerDestination::Update() {
  transform().Rotate({0, kSpin * engine::Time::deltaTime, 0});
}

void Controller_CustomerDestination::ShowScorePrompt() {
  SV::showScorePrompt = true;
}

void Controller_CustomerDestination::OnTriggerStay(engine::Collider& other) {
  // isNew is cleared before anything is counted, so further calls while the taxi stays cannot pay
  // twice; OnEnable sets it again.
  if (!StoppedTaxi::IsPartOf(other) || !isNew) return;
  isNew = false;
  SV::whatIsCarDoing = SV::NOTHING;
  SV::isCarHasCust = false;
  --SV::currentCustomerCount;
  --SV::totalDropAvailable;
  SV::totalDelivery = SV::AddToCounter(SV::totalDelivery, 1);
  SV::currentMoney = SV::AddToCounter(SV::currentMoney, customerFare);
  SV::currentScore = SV::AddToCounter(SV::currentScore, score);
  SV::currentRound_TimeLimit += static_cast<float>(time);
  SV::OfferMoneyPrompt(static_cast<float>(customerFare));
  gameObject().SetActive(false);
}

}  // namespace taxi
