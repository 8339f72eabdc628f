/*
 * Decides each frame whether the wheel beside it skids, from sideways slip or from a launch under
 * throttle, then spawns sounds and lays marks. Update keeps its own smoothed throttle from the
 * shared pedal flags and calls LaySegment on skidding frames. Each segment is an object of its own
 * that joins onto the edge stored in lastPos, and `skidding` tells whether there is such an edge
 * to join.
 */
#include "game/vehicle/SkiddingScript.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/services/PlayerPrefs.h"
#include "game/state/Controller_StaticValues.h"

namespace taxi {

using engine::Mathf;
using engine::Vector3;

TAXI_REGISTER_COMPONENT(SkiddingScript);

void SkiddingScript::Reflect(engine::Reflector& r) {
  r.Field("currentFrictionValue", currentFrictionValue);
  r.Field("skidAt", skidAt);
  r.Field("soundEmition", soundEmition);
  r.Field("soundWait", soundWait);
  r.Field("skidSound", skidSound);
  r.Field("skidSmoke", skidSmoke);
  r.Field("smokeDepth", smokeDepth);
  r.Field("markWidth", markWidth);
  r.Field("startSkid", startSkid);
  r.Field("skidding", skidding);
  r.Field("vertical", vertical);
  r.Field("horizontal", horizontal);
  r.Field("isSound", isSound);
}

void SkiddingScript::Start() {
  isSound = engine::PlayerPrefs::GetInt("isSound");
  if (skidSmoke) {
    skidSmoke->transform().SetPosition(transform().position() - Vector3(0, smokeDepth, 0));
  }
  if (!skidMaterial) {
    skidMaterial = std::make_shared<engine::Material>("Unlit");
    skidMaterial->color = engine::Color(0.1f, 0.1f, 0.1f, 0.8f);
    skidMaterial->alphaBlend = true;
  }
}

void SkiddingScript::Update() {
  using SV = Controller_StaticValues;
  if (SV::currentGameState != SV::GAME_PLAY) return;
  const float dt = engine::Time::deltaTime;
  const float target = SV::isAccPressed ? 1.0f : (SV::isBrakePressed ? -1.0f : 0.0f);
  // Going from rest to full throttle takes 0.2 s; the accelerator wins when both pedals are
  // pressed.
  vertical = Mathf::MoveTowards(vertical, target, 5 * dt);

  auto* wheel = gameObject().GetComponent<engine::WheelCollider>();
  if (!wheel) return;
  engine::WheelHit hit;
  const bool grounded = wheel->GetGroundHit(hit);
  currentFrictionValue = grounded ? Mathf::Abs(hit.sidewaysSlip) : 0;
  const float rpm = wheel->rpm();
  const bool launch =
      rpm > 10 && rpm < 300 && vertical > 0 && startSkid && grounded && hit.collider != nullptr;

  if ((currentFrictionValue >= skidAt && soundWait <= 0) || (soundWait <= 0 && launch)) {
    if (isSound == 1 && skidSound) {
      engine::Instantiate(*skidSound, hit.point, engine::Quaternion::identity());
    }
    // With soundEmition at 15 and 60 fps the wait falls by 0.25 a frame, so a lasting skid spawns
    // a sound about every fourth frame.
    soundWait = 1;
  }
  soundWait -= dt * soundEmition;

  if (currentFrictionValue >= skidAt || launch) {
    LaySegment();
  } else {
    // Ends the run, so the next skid starts a fresh strip instead of being joined to this one
    // across the gap.
    skidding = 0;
  }
}

void SkiddingScript::LaySegment() {
  auto* wheel = gameObject().GetComponent<engine::WheelCollider>();
  engine::WheelHit hit;
  if (!wheel || !wheel->GetGroundHit(hit)) return;
  engine::GameObject* mark = gameObject().world().CreateObject("Mark");
  auto mesh = std::make_shared<engine::Mesh>();
  const engine::Quaternion rotation = engine::Quaternion::Euler(transform().eulerAngles());
  auto corner = [&](float sign) {
    // Lifted by 1 cm so that the mark does not coincide with the road surface.
    return hit.point + rotation * Vector3(sign * markWidth, 0.01f, 0);
  };

  std::vector<Vector3> vertices(4);
  if (skidding != 0) {
    // Corners run near right, near left, far left, far right. lastPos holds left then right, so it
    // is read in reverse to keep the order the triangle indices expect.
    vertices = {lastPos[1], lastPos[0], corner(-1), corner(+1)};
  } else {
    // A new run has no earlier edge, so this segment has zero length and only supplies the edge
    // for the next one.
    vertices = {corner(+1), corner(-1), corner(-1), corner(+1)};
    skidding = 1;
  }
  lastPos[0] = vertices[2];
  lastPos[1] = vertices[3];
  mesh->SetVertices(vertices);
  mesh->SetTriangles({0, 1, 2, 2, 3, 0});
  mesh->RecalculateNormals();
  mesh->SetUVs({{1, 0}, {0, 0}, {0, 1}, {1, 1}});
  mark->AddComponent<engine::MeshFilter>()->mesh = mesh;
  mark->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(skidMaterial);
  engine::Destroy(mark, kMarkLifetime);
  lastMark_ = mark;
}

}  // namespace taxi
