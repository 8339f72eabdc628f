#include "game/round/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Reflector.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/InputLayer.h"
#include "engine/ui/UIButton.h"
#include "game/round/Controller_PickDrop.h"
#include "game/state/Controller_StaticValues.h"

namespace taxi {

using engine::Mathf;
using engine::Vector3;
using SV = Controller_StaticValues;

TAXI_REGISTER_COMPONENT(Autopilot);

namespace {

constexpr float kRadToDeg = 57.29578f;
// How far ahead (m) corners are looked for; beyond it the taxi can always brake in time.
constexpr float kCornerHorizon = 90;
// The lowest speed (m/s) kept while rolling up to a stop point, so it is reached at all.
constexpr float kCreepSpeed = 1.6f;
constexpr float kReverseSpeed = 1.3f;     // m/s when backing up to a stop point just passed
constexpr const char* kCarLayer = "CAR";  // the traffic's and the park vehicles' layer
constexpr float kEdgeLookAhead = 0.8f;    // s of motion looked ahead for the kerb line
constexpr float kKerbMargin = 2;          // m past offRoadLimit that the taxi never goes
constexpr float kLookBehind = 3.5f;       // m behind the taxi's centre: where reversing leads
constexpr float kBlockageAhead = 3;       // m ahead of the taxi's centre: what it pressed against

Vector3 Flat(Vector3 v) {
  return {v.x, 0, v.z};
}

}  // namespace

void Autopilot::Reflect(engine::Reflector& r) {
  r.Field("cruiseSpeed", settings.cruiseSpeed);
  r.Field("cornerSpeed", settings.cornerSpeed);
  r.Field("turnBackSpeed", settings.turnBackSpeed);
  r.Field("deceleration", settings.deceleration);
  r.Field("speedBand", settings.speedBand);
  r.Field("stopSpeed", settings.stopSpeed);
  r.Field("lookAheadMin", settings.lookAheadMin);
  r.Field("lookAheadPerSpeed", settings.lookAheadPerSpeed);
  r.Field("lookAheadMax", settings.lookAheadMax);
  r.Field("wheelbase", settings.wheelbase);
  r.Field("fullLock", settings.fullLock);
  r.Field("turnPenalty", settings.turnPenalty);
  r.Field("arriveDistance", settings.arriveDistance);
  r.Field("backUpReach", settings.backUpReach);
  r.Field("offRouteDistance", settings.offRouteDistance);
  r.Field("stuckTime", settings.stuckTime);
  r.Field("backOffTime", settings.backOffTime);
  r.Field("answerDelay", settings.answerDelay);
  r.Field("detourOffset", settings.detourOffset);
  r.Field("detourLead", settings.detourLead);
  r.Field("noProgressTime", settings.noProgressTime);
  r.Field("progressStep", settings.progressStep);
  r.Field("offRoadLimit", settings.offRoadLimit);
  r.Field("trafficRange", settings.trafficRange);
  r.Field("trafficClearanceSide", settings.trafficClearanceSide);
  r.Field("trafficClearanceLength", settings.trafficClearanceLength);
  r.Field("trafficHorizon", settings.trafficHorizon);
  r.Field("trafficGap", settings.trafficGap);
}

// ---- The pieces of driving ----

Autopilot::Pedals Autopilot::PedalsFor(float speed, float wanted, const Settings& settings) {
  Pedals pedals;
  if (speed < wanted) {
    pedals.accelerate = true;
  } else if (speed > wanted + settings.speedBand && speed > settings.stopSpeed) {
    // Below stopSpeed the brake pedal would select reverse; the taxi rolls to a stop instead.
    pedals.brake = true;
  }
  return pedals;
}

float Autopilot::ApproachSpeed(float cornerSpeed, float distance, float deceleration) {
  return std::sqrt(cornerSpeed * cornerSpeed + 2 * deceleration * std::max(distance, 0.0f));
}

float Autopilot::CornerSpeed(float degrees, const Settings& settings) {
  constexpr float kStraight = 15, kRightAngle = 90, kTurnBack = 135;  // degrees
  if (degrees <= kStraight) return settings.cruiseSpeed;
  if (degrees <= kRightAngle) {
    float t = (degrees - kStraight) / (kRightAngle - kStraight);
    return Mathf::Lerp(settings.cruiseSpeed, settings.cornerSpeed, t);
  }
  float t = Mathf::Clamp01((degrees - kRightAngle) / (kTurnBack - kRightAngle));
  return Mathf::Lerp(settings.cornerSpeed, settings.turnBackSpeed, t);
}

float Autopilot::PursuitSteering(Vector3 localTarget, const Settings& settings) {
  const float squared = localTarget.x * localTarget.x + localTarget.z * localTarget.z;
  if (squared < 1e-4f) return 0;
  // A target behind needs full lock whatever the circle says.
  if (localTarget.z < 0) return localTarget.x >= 0 ? 1.0f : -1.0f;
  const float curvature = 2 * localTarget.x / squared;  // 1/m
  const float wheelAngle = std::atan(settings.wheelbase * curvature) * kRadToDeg;
  return Mathf::Clamp(wheelAngle / settings.fullLock, -1.0f, 1.0f);
}

int Autopilot::SteeringButton(float wanted, float current) {
  constexpr float kCentre = 0.04f;  // inputs this small are left to spring back to centre
  constexpr float kBand = 0.02f;
  if (std::abs(wanted) < kCentre) return 0;
  if (wanted > current + kBand) return 1;
  if (wanted < current - kBand) return -1;
  return wanted > 0 ? 1 : -1;
}

float Autopilot::StepSteering(float current, int button, float dt) {
  if (button != 0) return Mathf::MoveTowards(current, static_cast<float>(button), 2 * dt);
  return Mathf::MoveTowards(current, 0, 10 * dt);
}

float Autopilot::ConflictTime(Vector3 localPosition, Vector3 localVelocity, float speed,
                              float horizon, const Settings& settings) {
  constexpr float kStep = 0.1f;  // s
  for (float t = 0; t <= horizon; t += kStep) {
    const Vector3 other = localPosition + localVelocity * t;
    if (std::abs(other.x) < settings.trafficClearanceSide &&
        std::abs(other.z - std::max(speed, 0.0f) * t) < settings.trafficClearanceLength) {
      return t;
    }
  }
  return -1;
}

// ---- In the scene ----

void Autopilot::Start() {
  if (enabled) FindScene();
}

bool Autopilot::FindScene() {
  if (car_ && graph_) return true;
  car_ = engine::GameObject::Find("Car");
  body_ = car_ ? car_->GetComponent<engine::Rigidbody>() : nullptr;
  engine::GameObject* graphObject = engine::GameObject::Find("StreetGraph");
  graph_ = graphObject ? graphObject->GetComponent<StreetGraph>() : nullptr;
  engine::GameObject* pickDrop = engine::GameObject::Find("Controller_PickDrop");
  pickDrop_ = pickDrop ? pickDrop->GetComponent<Controller_PickDrop>() : nullptr;
  uiRoot_ = engine::GameObject::Find("UI Root");
  if (!car_ || !body_ || !graph_ || !pickDrop_) {
    engine::Log::Error("Autopilot: the scene lacks the taxi, the street graph or the zones");
    enabled = false;
    return false;
  }
  FindTraffic();
  return true;
}

void Autopilot::FindTraffic() {
  traffic_.clear();
  const int carLayer = engine::LayerMask::NameToLayer(kCarLayer);
  engine::World::current().ForEachObject([&](engine::GameObject& object) {
    if (&object == car_ || object.layer() != carLayer) return;
    if (auto* body = object.GetComponent<engine::Rigidbody>()) traffic_.push_back(body);
  });
}

float Autopilot::TrafficSpeedLimit(Vector3 position, Vector3 forward, float speed) const {
  const Vector3 right = {forward.z, 0, -forward.x};
  float limit = settings.cruiseSpeed;
  for (const engine::Rigidbody* other : traffic_) {
    if (!other->gameObject().activeInHierarchy()) continue;
    const Vector3 offset = Flat(other->transform().position()) - position;
    if (offset.sqrMagnitude() > settings.trafficRange * settings.trafficRange) continue;
    const Vector3 local{Vector3::Dot(offset, right), 0, Vector3::Dot(offset, forward)};
    if (local.z < 0) continue;  // behind: it is for that driver to brake
    const Vector3 velocity = Flat(other->velocity());
    const Vector3 localVelocity{Vector3::Dot(velocity, right), 0, Vector3::Dot(velocity, forward)};
    if (ConflictTime(local, localVelocity, speed, settings.trafficHorizon, settings) < 0) continue;
    // Stop short of where the paths meet, a car's length before the other vehicle.
    const float meet = std::max(local.z - settings.trafficGap, 0.0f);
    limit = std::min(limit, ApproachSpeed(0, meet, settings.deceleration));
  }
  return limit;
}

void Autopilot::Update() {
  if (!enabled || !FindScene()) return;
  AnswerScreens();
  if (SV::currentGameState != SV::GAME_PLAY || SV::currentControl != 2) {
    ReleaseAll();
    return;
  }
  ReportProgress();
  Drive(engine::Time::deltaTime);
}

void Autopilot::Press(const char* handler) {
  screenTime_ = 0;
  if (!uiRoot_ || !uiRoot_->SendMessage(handler)) {
    engine::Log::Warning(std::string("Autopilot: nothing on \"UI Root\" answers ") + handler);
  }
}

bool Autopilot::CoveredFromOutside() const {
  return !uiRoot_ || !engine::InputLayer::OwnerWithin(*uiRoot_);
}

bool Autopilot::AnswerRatePrompt() {
  engine::GameObject* later = engine::GameObject::Find(kRateLaterPath);
  if (!later || !later->activeInHierarchy() || !engine::InputLayer::Reaches(*later)) return false;
  if (auto* button = later->GetComponent<engine::UIButton>()) button->Click();
  return true;
}

void Autopilot::AnswerScreens() {
  const int state = SV::currentGameState;
  if (state != lastScreenState_) {
    if (state == SV::GAME_OVER) ReportRoundEnd();
    lastScreenState_ = state;
    screenTime_ = 0;
  }
  // A full-screen ad, the panel of one loading or another prompt takes the input until it
  // goes; the answer waits from then on.
  if (CoveredFromOutside()) {
    screenTime_ = 0;
    AnswerRatePrompt();
    return;
  }
  screenTime_ += engine::Time::unscaledDeltaTime;
  if (screenTime_ < settings.answerDelay) return;
  auto shown = [](const char* path) {
    engine::GameObject* object = engine::GameObject::Find(path);
    return object && object->activeInHierarchy();
  };
  switch (state) {
    case SV::GAME_IDLE:
      if (shown("UI Root/menu_ControlOption/FareOption")) {
        Press("Clicked_OkFare");
      } else if (shown("UI Root/menu_ControlOption/Control_Option")) {
        Press(SV::currentControl != 2 ? "Clicked_JoyStick" : "Clicked_OkControl");
      } else {
        Press("Clicked_Tutorial_Done");
      }
      break;
    case SV::GAME_PLAY:
      // Steering by tilt cannot be pressed; switch to the buttons in the pause screen.
      if (SV::currentControl != 2) Press("Clicked_Pause");
      break;
    case SV::GAME_PAUSE:
      Press(SV::currentControl != 2 ? "Clicked_JoyStick" : "Clicked_Resume");
      break;
    case SV::GAME_OVER:
      // Won: on to the next wave; lost: the same wave again, as a player would go on.
      if (!nextPressed_) {
        nextPressed_ = true;
        Press("Clicked_Next");
      }
      break;
    default:
      break;
  }
}

std::vector<engine::Transform*> Autopilot::OpenZones() const {
  std::vector<engine::Transform*> open;
  for (const auto* list : {&pickDrop_->shortRangePickPoints, &pickDrop_->midRangePickPoints,
                           &pickDrop_->longRangePickPoints, &pickDrop_->shortRangeDropPoints,
                           &pickDrop_->midRangeDropPoints, &pickDrop_->longRangeDropPoints}) {
    for (engine::Transform* zone : *list) {
      if (zone && zone->gameObject().activeInHierarchy()) open.push_back(zone);
    }
  }
  return open;
}

void Autopilot::ChooseTarget() {
  // Keeps the zone it is heading for unless another is clearly nearer: no dithering.
  constexpr float kSwitchMargin = 30;  // m
  const Vector3 position = car_->transform().position();
  const StreetGraph::Spot from = graph_->Locate(position);
  const Vector3 heading = car_->transform().forward();
  engine::Transform* best = nullptr;
  float bestCost = 0, currentCost = -1;
  for (engine::Transform* zone : openZones_) {
    StreetGraph::Route r =
        graph_->Plan(from, heading, graph_->Locate(zone->position()), settings.turnPenalty);
    if (!r.found) continue;
    if (zone == target_) currentCost = r.cost;
    if (!best || r.cost < bestCost) {
      best = zone;
      bestCost = r.cost;
    }
  }
  if (currentCost >= 0 && currentCost <= bestCost + kSwitchMargin) return;
  if (best) {
    PlanTo(best);
  } else {
    target_ = nullptr;
    route_.clear();
  }
}

void Autopilot::PlanTo(engine::Transform* zone) {
  if (zone != target_) blockages_.clear();
  target_ = zone;
  const Vector3 position = car_->transform().position();
  StreetGraph::Route r = graph_->Plan(graph_->Locate(position), car_->transform().forward(),
                                      graph_->Locate(zone->position()), settings.turnPenalty);
  route_ = StreetGraph::KeepRight(r.points, graph_->laneOffset);
  DetourBlockages();
  routeDistance_.assign(route_.size(), 0);
  for (size_t i = 1; i < route_.size(); ++i) {
    routeDistance_[i] = routeDistance_[i - 1] + Vector3::Distance(route_[i - 1], route_[i]);
  }
  progress_ = 0;
  mode_ = Mode::Driving;
  stuckTime_ = 0;
  watchProgress_ = 0;
  watchTime_ = 0;
}

float Autopilot::RouteProgress(Vector3 position) {
  // Only a stretch near the last progress counts, so a route that passes by itself twice
  // never jumps ahead.
  constexpr float kBehind = 5, kAhead = 30;  // m
  const Vector3 p = Flat(position);
  float bestDistance = 1e9f, bestProgress = progress_;
  for (size_t i = 1; i < route_.size(); ++i) {
    if (routeDistance_[i] < progress_ - kBehind || routeDistance_[i - 1] > progress_ + kAhead) {
      continue;
    }
    const Vector3 a = route_[i - 1], b = route_[i];
    const float length = routeDistance_[i] - routeDistance_[i - 1];
    float along = length > 0 ? Mathf::Clamp(Vector3::Dot(p - a, b - a) / length, 0.0f, length) : 0;
    const float distance = Vector3::Distance(p, length > 0 ? a + (b - a) * (along / length) : a);
    if (distance < bestDistance) {
      bestDistance = distance;
      bestProgress = routeDistance_[i - 1] + along;
    }
  }
  progress_ = bestProgress;
  return bestDistance;
}

Vector3 Autopilot::RoutePoint(float distance) const {
  const float total = routeDistance_.back();
  if (distance >= total) {
    // Past the stop point the line carries on straight, so the wheels stay straight there.
    const size_t n = route_.size();
    Vector3 direction = (route_[n - 1] - route_[n - 2]).normalized();
    return route_[n - 1] + direction * (distance - total);
  }
  size_t i = 1;
  while (i + 1 < route_.size() && routeDistance_[i] < distance) ++i;
  const float length = routeDistance_[i] - routeDistance_[i - 1];
  const float t = length > 0 ? (distance - routeDistance_[i - 1]) / length : 0;
  return Vector3::LerpUnclamped(route_[i - 1], route_[i], t);
}

float Autopilot::WantedSpeed(float progress, float headingError) const {
  const float remaining = routeDistance_.back() - progress;
  float wanted = std::max(
      kCreepSpeed, ApproachSpeed(0, remaining - settings.arriveDistance, settings.deceleration));
  wanted = std::min(wanted, settings.cruiseSpeed);
  for (size_t i = 1; i + 1 < route_.size(); ++i) {
    const float ahead = routeDistance_[i] - progress;
    if (ahead < -1 || ahead > kCornerHorizon) continue;
    const float degrees = Vector3::Angle(route_[i] - route_[i - 1], route_[i + 1] - route_[i]);
    wanted = std::min(wanted, ApproachSpeed(CornerSpeed(degrees, settings), std::max(ahead, 0.0f),
                                            settings.deceleration));
  }
  // Pointing well off the line (after a miss or a turn back) calls for walking pace.
  wanted = std::min(wanted, CornerSpeed(headingError, settings));
  return wanted;
}

void Autopilot::Drive(float dt) {
  std::vector<engine::Transform*> open = OpenZones();
  const bool targetOpen = std::find(open.begin(), open.end(), target_) != open.end();
  if (open != openZones_ || !targetOpen) {
    openZones_ = std::move(open);
    if (!targetOpen) target_ = nullptr;
    ChooseTarget();
  }
  const engine::Transform& car = car_->transform();
  const Vector3 position = Flat(car.position());
  const Vector3 forward = Flat(car.forward()).normalized();
  const Vector3 right = {forward.z, 0, -forward.x};
  const float speed = Vector3::Dot(body_->velocity(), forward);
  auto local = [&](Vector3 world) {
    Vector3 d = Flat(world) - position;
    return Vector3{Vector3::Dot(d, right), 0, Vector3::Dot(d, forward)};
  };

  if (!target_ || route_.size() < 2) {
    SetFlags(PedalsFor(speed, 0, settings), 0);
    return;
  }
  if (RouteProgress(position) > settings.offRouteDistance && mode_ == Mode::Driving) {
    PlanTo(target_);
    RouteProgress(position);
  }

  const Vector3 stop = local(route_.back());
  const float remaining = routeDistance_.back() - progress_;
  const float lookAhead = Mathf::Clamp(settings.lookAheadMin + settings.lookAheadPerSpeed * speed,
                                       settings.lookAheadMin, settings.lookAheadMax);
  const Vector3 aim = local(RoutePoint(progress_ + lookAhead));
  const float wantedSteering = PursuitSteering(aim, settings);
  modeTime_ += dt;

  Pedals pedals;
  int button = SteeringButton(wantedSteering, steering_);
  if (mode_ == Mode::BackingOff) {
    pedals.brake = true;  // at a standstill the brake pedal reverses
    button = wantedSteering > 0 ? -1 : 1;
    // Backing off ends on time, when something behind blocks it, or before it backs off the
    // street (a kerb, the city's edge).
    const bool blocked = modeTime_ > 0.8f && std::abs(speed) < 0.3f;
    const float offRoad = graph_->Locate(position).offRoad;
    const float offRoadBehind = graph_->Locate(position - forward * kLookBehind).offRoad;
    const bool leavingStreet = offRoadBehind > settings.offRoadLimit && offRoadBehind > offRoad;
    if (modeTime_ >= settings.backOffTime || blocked || leavingStreet) PlanTo(target_);
  } else if (remaining <= settings.arriveDistance ||
             (stop.z < 0 && stop.magnitude() < settings.backUpReach && std::abs(speed) < 2)) {
    // At the stop point: halt, or back up straight onto it when it was overshot.
    button = 0;
    if (stop.z < -settings.arriveDistance && std::abs(stop.x) < 4) {
      pedals.brake = speed > -kReverseSpeed;
    } else {
      pedals = PedalsFor(speed, 0, settings);
    }
    stuckTime_ = 0;
    watchTime_ = 0;
  } else {
    const float headingError = std::abs(std::atan2(aim.x, aim.z)) * kRadToDeg;
    float wanted = WantedSpeed(progress_, headingError);
    // Judged at the pace it means to go, so a car about to cross is waited for at a standstill.
    wanted = std::min(wanted, TrafficSpeedLimit(position, forward, std::max(speed, wanted)));
    // Running wide towards the kerb (or the city's edge): slow to a crawl, and once over the
    // line, back off onto the street.
    const float offRoad = graph_->Locate(position).offRoad;
    const float offRoadAhead = graph_->Locate(position + forward * std::max(speed, 2.0f)).offRoad;
    const bool runningWide = offRoadAhead > settings.offRoadLimit && offRoadAhead > offRoad;
    if (runningWide) wanted = std::min(wanted, settings.turnBackSpeed);
    pedals = PedalsFor(speed, wanted, settings);
    // Pulling away into a sharp turn: the wheel goes over first, as a driver would turn it.
    if (std::abs(speed) < 1 && std::abs(wantedSteering - steering_) > 0.3f) {
      pedals.accelerate = false;
    }
    stuckTime_ = pedals.accelerate && std::abs(speed) < 0.4f ? stuckTime_ + dt : 0;
    if (progress_ > watchProgress_ + settings.progressStep) {
      watchProgress_ = progress_;
      watchTime_ = 0;
    } else {
      watchTime_ += dt;
    }
    // Pressing on without moving, or getting nowhere along the route (pushed, carried or
    // wedged): back off and plan again from where the taxi is.
    const bool betterBehind =
        graph_->Locate(position - forward * kLookBehind).offRoad < offRoad - 0.5f;
    if (stuckTime_ > settings.stuckTime) blockages_.push_back(position + forward * kBlockageAhead);
    if (stuckTime_ > settings.stuckTime || watchTime_ > settings.noProgressTime ||
        (runningWide && offRoad > settings.offRoadLimit && betterBehind)) {
      StartBackingOff();
    }
  }
  // Whatever it is doing, it never carries on over the kerb line of the street it is on.
  const Vector3 motion = Flat(body_->velocity()) * kEdgeLookAhead;
  const float edgeAhead = graph_->Locate(position + motion).offRoad;
  if (edgeAhead > settings.offRoadLimit + kKerbMargin &&
      edgeAhead > graph_->Locate(position).offRoad) {
    if (speed > 0.3f) pedals = {false, true};
    if (speed < -0.3f) pedals = {true, false};
    if (mode_ == Mode::BackingOff) PlanTo(target_);
  }
  SetFlags(pedals, button);
}

void Autopilot::DetourBlockages() {
  constexpr float kOnTheLine = 2.5f;  // m from the route within which a blockage is in the way
  for (const Vector3 blockage : blockages_) {
    for (size_t i = 1; i < route_.size(); ++i) {
      const Vector3 a = Flat(route_[i - 1]), b = Flat(route_[i]);
      const float length = Vector3::Distance(a, b);
      if (length <= 0) continue;
      const Vector3 along = (b - a) / length;
      const float at = Vector3::Dot(Flat(blockage) - a, along);
      if (at < 0 || at > length || Vector3::Distance(a + along * at, Flat(blockage)) > kOnTheLine) {
        continue;
      }
      const Vector3 left{-along.z, 0, along.x};
      const Vector3 swing = left * settings.detourOffset;
      const Vector3 before = a + along * std::max(at - settings.detourLead, 0.0f) + swing;
      const Vector3 after = a + along * std::min(at + settings.detourLead, length) + swing;
      route_.insert(route_.begin() + static_cast<std::ptrdiff_t>(i), {before, after});
      break;
    }
  }
}

void Autopilot::StartBackingOff() {
  mode_ = Mode::BackingOff;
  modeTime_ = 0;
  stuckTime_ = 0;
  watchTime_ = 0;
}

void Autopilot::SetFlags(Pedals pedals, int steering) {
  SV::isAccPressed = pedals.accelerate;
  SV::isBrakePressed = pedals.brake;
  SV::isLeftPressed = steering < 0;
  SV::isRightPressed = steering > 0;
  SV::isPressed = steering != 0;
  steering_ = StepSteering(steering_, steering, engine::Time::deltaTime);
}

void Autopilot::ReleaseAll() {
  SetFlags({}, 0);
}

void Autopilot::ReportRoundEnd() {
  engine::Log::Info(std::string("Autopilot: wave ") + std::to_string(SV::currentWave) +
                    (SV::gameWin ? " won, " : " lost, ") +
                    std::to_string(static_cast<int>(SV::currentRound_TimeLimit)) + " s left, " +
                    std::to_string(SV::totalCrash) + " crashes in all");
}

void Autopilot::ReportProgress() {
  if (SV::currentWave <= 0) return;  // the wave starts in the round controller's next update
  if (SV::totalDelivery == reportedDeliveries_ && SV::currentWave == reportedWave_) return;
  reportedDeliveries_ = SV::totalDelivery;
  reportedWave_ = SV::currentWave;
  engine::Log::Info("Autopilot: wave " + std::to_string(SV::currentWave) + ", " +
                    std::to_string(SV::totalPickAvailable) + " to pick up, " +
                    std::to_string(SV::totalDropAvailable) + " to drop off, " +
                    std::to_string(static_cast<int>(SV::currentRound_TimeLimit)) + " s left, " +
                    std::to_string(SV::totalDelivery) + " delivered, $" +
                    std::to_string(SV::currentMoney) + ", score " +
                    std::to_string(SV::currentScore));
}

}  // namespace taxi
