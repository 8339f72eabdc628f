#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Vector3.h"
#include "game/round/StreetGraph.h"

namespace engine {
class Rigidbody;
class Transform;
}  // namespace engine

namespace taxi {

class Controller_PickDrop;

// A driver for demos, end-to-end runs and benchmarks. It plans over the street graph to the
// nearest open zone (a waiting customer or an open drop-off), stops in it, and goes on to the
// next. It waits for vehicles about to cross its way, keeps off the kerbs and the city's edge,
// and backs off and plans again when it gets nowhere, round what blocked it; after a round it
// presses Next, won or lost, once no ad covers the screen. Like a player it only presses the
// on-screen driving buttons (the shared input flags) and the screens' buttons (handlers by name
// on "UI Root"). It sits in the game scene on the object "Autopilot" and does nothing unless
// `enabled` is set (the app's --autopilot flag).
class Autopilot : public engine::Behaviour {
  TAXI_COMPONENT(Autopilot)

 public:
  struct Settings {
    float cruiseSpeed = 15;          // m/s on a straight street
    float cornerSpeed = 6.5f;        // m/s through a right-angled turn
    float turnBackSpeed = 3;         // m/s through a turn back or a sharp miss of the line
    float deceleration = 3;          // m/s^2 planned for slowing down (the brakes give more)
    float speedBand = 0.6f;          // m/s over the wanted speed before braking
    float stopSpeed = 0.5f;          // m/s below which the brake pedal would start reversing
    float lookAheadMin = 5;          // m, pure-pursuit look-ahead at a standstill
    float lookAheadPerSpeed = 0.7f;  // s, look-ahead grows with speed
    float lookAheadMax = 16;         // m
    float wheelbase = 2.65f;         // m
    float fullLock = 27;             // degrees of wheel angle at full steering input
    float turnPenalty = 60;          // m added to routes that set off behind the taxi
    float arriveDistance = 1.5f;     // m from the stop point where the taxi halts
    float backUpReach = 12;          // m behind the taxi within which it reverses to a stop point
    float offRouteDistance = 9;      // m from the route that makes it plan again
    float stuckTime = 2;             // s of pressing on without moving before backing off
    float backOffTime = 1.6f;        // s of reversing to get unstuck
    float noProgressTime = 6;        // s without gaining `progressStep` along the route
    float progressStep = 3;          // m along the route that count as getting somewhere
    float offRoadLimit = 6;          // m from a street's centre line where the kerb is near
    float trafficRange = 40;         // m within which other vehicles are watched
    float trafficClearanceSide = 3.2f;    // m between centres across the taxi: a coming collision
    float trafficClearanceLength = 5.0f;  // m between centres along the taxi
    float trafficHorizon = 2.5f;          // s ahead that the vehicles' paths are compared
    float trafficGap = 7;                 // m between centres kept behind a vehicle ahead
    float answerDelay = 0.5f;             // s a screen stays up before its button is pressed
    float detourOffset = 4;               // m to the left that a route swings round a blockage
    float detourLead = 6;                 // m before and after a blockage that the swing takes
  };

  // Set by the app's --autopilot flag; survives scene reloads.
  static inline bool enabled = false;
  static constexpr const char* kRateLaterPath = "Rate_Us/rate_us_prompt_new/Panel/Later";

  Settings settings;

  void Reflect(engine::Reflector& r) override;
  void Start() override;
  void Update() override;

  // What the pedals should do to go from `speed` towards `wanted` (both m/s, forward positive).
  struct Pedals {
    bool accelerate = false;
    bool brake = false;
  };
  static Pedals PedalsFor(float speed, float wanted, const Settings& settings);
  // The highest speed (m/s) at which the taxi can still slow to `cornerSpeed` in `distance` m.
  static float ApproachSpeed(float cornerSpeed, float distance, float deceleration);
  // Wanted speed (m/s) through a corner turning `degrees` off the straight.
  static float CornerSpeed(float degrees, const Settings& settings);
  // Steering input (-1 left .. 1 right) that puts the taxi on a circle through `target`,
  // given in the taxi's frame (x right, z forward, m).
  static float PursuitSteering(engine::Vector3 localTarget, const Settings& settings);
  // Which steering button to hold so the steering input `current` moves towards `wanted`:
  // -1 left, 0 none, 1 right.
  static int SteeringButton(float wanted, float current);
  // The steering input after `dt` seconds of holding `button` (the taxi's own button rule).
  static float StepSteering(float current, int button, float dt);
  // The first moment (s) within `horizon` at which the taxi, going straight on at `speed`
  // (m/s), comes closer to another vehicle than the settings' clearances; negative for never.
  // The vehicle's position and velocity are given in the taxi's frame (x right, z forward).
  static float ConflictTime(engine::Vector3 localPosition, engine::Vector3 localVelocity,
                            float speed, float horizon, const Settings& settings);

  // The route the taxi follows now, in lane; empty when there is nowhere to go.
  const std::vector<engine::Vector3>& route() const { return route_; }

 private:
  enum class Mode { Driving, BackingOff, Holding };

  bool FindScene();
  void AnswerScreens();
  // An ad, its panel or a prompt from outside the round's UI owns the input.
  bool CoveredFromOutside() const;
  // The rate prompt that game over may open: the autopilot answers it LATER.
  static bool AnswerRatePrompt();
  void Press(const char* handler);
  void Drive(float dt);
  void ChooseTarget();
  void PlanTo(engine::Transform* zone);
  std::vector<engine::Transform*> OpenZones() const;
  float RouteProgress(engine::Vector3 position);
  engine::Vector3 RoutePoint(float distance) const;
  float WantedSpeed(float progress, float headingError) const;
  void SetFlags(Pedals pedals, int steering);
  void ReleaseAll();
  void ReportProgress();
  void ReportRoundEnd();
  void FindTraffic();
  // The highest speed (m/s) that keeps the taxi clear of the traffic around it.
  float TrafficSpeedLimit(engine::Vector3 position, engine::Vector3 forward, float speed) const;
  void StartBackingOff();
  // Swings the route to the left round each blockage that lies on it.
  void DetourBlockages();

  engine::GameObject* car_ = nullptr;
  engine::Rigidbody* body_ = nullptr;
  StreetGraph* graph_ = nullptr;
  Controller_PickDrop* pickDrop_ = nullptr;
  engine::GameObject* uiRoot_ = nullptr;
  std::vector<engine::Rigidbody*> traffic_;  // every other vehicle in the scene

  std::vector<engine::Transform*> openZones_;
  engine::Transform* target_ = nullptr;
  std::vector<engine::Vector3> route_;
  std::vector<float> routeDistance_;  // m along the route to each of its points
  // Where pressing on got nowhere on the way to the current target: something the street map
  // does not know of (a wreck, a prop, a car that stopped) stands there.
  std::vector<engine::Vector3> blockages_;
  float progress_ = 0;  // m along the route to the taxi
  Mode mode_ = Mode::Driving;
  float modeTime_ = 0;       // s in the current mode
  float stuckTime_ = 0;      // s pressing on without moving
  float watchProgress_ = 0;  // m along the route when progress was last seen
  float watchTime_ = 0;      // s since then
  float steering_ = 0;       // the taxi's steering input as the buttons have moved it
  float screenTime_ = 0;     // s the current screen has been up
  int lastScreenState_ = -1;
  bool nextPressed_ = false;
  int reportedDeliveries_ = -1;
  int reportedWave_ = -1;
};

}  // namespace taxi
