/*
 * Applies the chosen paint and tyre textures once in Start, then keeps the shared play counters in
 * Controller_StaticValues up to date. Update turns speed into whole metres driven, FixedUpdate
 * times each jump with a downward ray and scores it, and OnCollisionEnter counts contacts and
 * spawns sparks and sounds. Update and FixedUpdate do nothing outside GAME_PLAY, while collisions
 * are handled in any game state. Start must run first, because Update needs the rigidbody it looks
 * up.
 */
#include "game/vehicle/CarControleScript.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/physics/Collision.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/services/PlayerPrefs.h"
#include "game/state/Controller_StaticValues.h"
#include "game/vehicle/ZorvikVehicleControllerFree.h"

namespace taxi {

using engine::Vector3;

TAXI_REGISTER_COMPONENT(CarControleScript);

void CarControleScript::Reflect(engine::Reflector& r) {
  r.Field("gearRatio", gearRatio);
  r.Field("spark", spark);
  r.Field("collisionSound", collisionSound);
  r.Field("isJump", isJump);
  r.Field("jumpStartTime", jumpStartTime);
  r.Field("jumpEndTime", jumpEndTime);
  r.Field("distToGround", distToGround);
  r.Field("dis", dis);
  r.Field("isSound", isSound);
  r.Field("rigidbody", rigidbody);
  r.Field("mS", mS);
  r.Field("centerOfMass", centerOfMass);
}

int CarControleScript::JumpBonus(float airSeconds) {
  if (airSeconds <= kMinimumAirTime) return 0;
  // The fraction is cut off: 1.28 s gives 25.6 and so 25 points. Since 0.5 s or less earns
  // nothing, the smallest bonus is 10.
  return static_cast<int>(airSeconds * kBonusPerSecond);
}

int CarControleScript::TakeWholeMetres(float& carried, float metres) {
  // NaN from a blown-up body or a negative frame counts nothing; no frame overflows the count.
  if (!(metres > 0)) return 0;
  // What is carried between calls stays below 1, so capping the frame at 2.0e9 keeps the sum in
  // int range for the cast. With 0.9 carried and 0.33 m driven, the sum 1.23 returns 1 and leaves
  // 0.23.
  carried += std::min(metres, 2.0e9f);
  const float whole = std::floor(carried);
  carried -= whole;
  return static_cast<int>(whole);
}

void CarControleScript::Start() {
  rigidbody = gameObject().GetComponent<engine::Rigidbody>();
  // Crash sounds follow the player's sound setting like every other sound.
  isSound = engine::PlayerPrefs::GetInt("isSound");
  if (engine::GameObject* holder = engine::GameObject::Find("Controller_StaticValues")) {
    if (auto* music = holder->GetComponent<engine::AudioSource>()) music->SetVolume(kMusicVolume);
  }
  Paint();
}

void CarControleScript::Paint() {
  using SV = Controller_StaticValues;
  auto load = [](int index) {
    // The stored index counts from 0 and the file names from 1, so index 0 loads Texture/car_1.
    return engine::Resources::Load<engine::Texture2D>("Texture/car_" + std::to_string(index + 1));
  };
  if (engine::Transform* body = transform().Find("Body")) {
    if (auto* renderer = body->gameObject().GetComponent<engine::MeshRenderer>()) {
      renderer->material().mainTexture = load(SV::carTexture);
    }
  }
  if (engine::Transform* wheel = transform().Find("FR_Wheel")) {
    auto* renderer = wheel->gameObject().GetComponent<engine::MeshRenderer>();
    if (renderer && renderer->sharedMaterial()) {
      // This writes to the shared material, so other renderers using that same material take the
      // tyre texture too.
      renderer->sharedMaterial()->mainTexture = load(SV::tyreTexture);
    }
  }
}

void CarControleScript::Update() {
  using SV = Controller_StaticValues;
  if (SV::currentGameState != SV::GAME_PLAY || !rigidbody) return;
  SV::totalDistance = SV::AddToCounter(
      SV::totalDistance, TakeWholeMetres(distanceCarried, rigidbody->velocity().magnitude() *
                                                              engine::Time::deltaTime));
}

void CarControleScript::FixedUpdate() {
  using SV = Controller_StaticValues;
  if (SV::currentGameState != SV::GAME_PLAY) return;
  engine::PhysicsWorld* physics = engine::PhysicsWorld::current();
  if (!physics) return;
  engine::RaycastHit hit;
  // The ray starts 0.5 m above the origin and is 0.5 m longer to make up for it, so it still ends
  // distToGround below the origin.
  const bool grounded = physics->Raycast(
      transform().position() + Vector3(0, 0.5f, 0), Vector3::down(), hit, distToGround + 0.5f,
      engine::LayerMask::kDefaultRaycastLayers, physics->settings().queriesHitTriggers);
  // isJump holds the last known state, so take-off and landing are each handled once, however many
  // physics steps the flight lasts.
  if (!grounded && !isJump) {
    isJump = true;
    jumpStartTime = SV::currentTime;
  } else if (grounded && isJump) {
    isJump = false;
    jumpEndTime = SV::currentTime;
    const int bonus = JumpBonus(jumpEndTime - jumpStartTime);
    if (bonus > 0) {
      SV::currentScore += bonus;
      SV::OfferScorePrompt(static_cast<float>(bonus));
    }
  }
}

void CarControleScript::OnCollisionEnter(const engine::Collision& collision) {
  if (collision.transform() == &transform()) return;
  // Each contact point counts as one crash, so an impact with three points adds 3 to totalCrash.
  for (const engine::ContactPoint& contact : collision.contacts) {
    if (spark) engine::Instantiate(*spark, contact.point, engine::Quaternion::identity());
    Controller_StaticValues::totalCrash =
        Controller_StaticValues::AddToCounter(Controller_StaticValues::totalCrash, 1);
    if (isSound == 1 && collisionSound) {
      engine::Instantiate(*collisionSound, contact.point, engine::Quaternion::identity(),
                          &transform());
    }
  }
}

}  // namespace taxi
