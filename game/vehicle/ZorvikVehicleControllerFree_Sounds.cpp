// Engine, skid, wheel-knock and impact sounds.
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Collision.h"
#include "engine/physics/WheelCollider.h"
#include "engine/services/PlayerPrefs.h"
#include "game/vehicle/ZorvikVehicleControllerFree.h"

namespace taxi {

using engine::Mathf;

// Creates the taxi's audio sources and adjusts them to the driving state. SetUpSounds makes a
// source for each sound that has a clip and leaves the pointer null otherwise, and the later
// methods test for that. UpdateSounds then eases engine volume and pitch toward targets from gear,
// speed and throttle, detects wheel knocks from the wheel models' movement, and passes wheel slip
// through EvaluateSkidSound. EnginePitch and EvaluateSkidSound are pure rules, apart from the
// easing speed that EnginePitch updates for its caller.
bool ZorvikVehicleControllerFree::SoundOn() {
  // Only a stored 1 means on. The setting is read at the moment a sound is started, so a change
  // does not silence one that is already playing.
  return engine::PlayerPrefs::GetInt("isSound") == 1;
}

float ZorvikVehicleControllerFree::EnginePitch(const TorqueAdjustmentClassFree& torque, int gear,
                                               float kmh, float factor, float topPitch, float dt,
                                               float& pitchLerpSpeed) {
  const float k = torque.speedOfGear;
  // Gear 1 uses row 0, and neutral and reverse share that row. Tables shorter than the gear number
  // fall back to their last row, and an empty table yields 0.
  const int row = gear >= 1 ? gear - 1 : 0;
  auto speedAt = [&](const std::vector<int>& table) {
    if (table.empty()) return 0.0f;
    return k * static_cast<float>(table[Mathf::Clamp(row, 0, static_cast<int>(table.size()) - 1)]);
  };
  const float lo = speedAt(torque.minVelocityGears);
  const float hi = speedAt(torque.maxVelocityGears);
  // With factor 1, top pitch 1.5 and a gear range of 20 to 50, a speed of 40 gives 1.5 x 40 / 50 =
  // 1.2. The test on hi avoids a division by zero.
  float target = hi > 0 ? factor * topPitch * Mathf::Clamp(kmh, lo, hi) / hi : 0.85f;
  if (gear >= 1) {
    if (kmh < lo) {
      target = 0.85f;
      // Too slow for the gear: the pitch sinks gently at rate 0.5, and the rate recovers over
      // several frames once the speed fits again. The caller must therefore keep this value
      // between calls.
      pitchLerpSpeed = 0.5f;
    } else if (pitchLerpSpeed < 4.9f) {
      pitchLerpSpeed = Mathf::Lerp(pitchLerpSpeed, 5, Mathf::Min(1.0f, dt));
    }
  }
  return Mathf::Clamp(target, 0.85f, topPitch);
}

ZorvikVehicleControllerFree::SkidSound ZorvikVehicleControllerFree::EvaluateSkidSound(
    const std::array<WheelSkid, 4>& wheels, float kmh, float sensibility) {
  SkidSound result;
  // Sensibility must be above 0, as it is a divisor. At 2, fast is 37.5, slow is 40 and the slip
  // level that counts as skidding is 0.5.
  const float fast = 75 / sensibility;
  const float slow = Mathf::Clamp(sensibility, 1.0f, 3.0f) * 20;
  float largestSideways = 0;
  float largestForward = 0;
  for (const WheelSkid& w : wheels) {
    if (!w.grounded) continue;
    const float sideways = Mathf::Abs(w.sidewaysSlip);
    const float forward = Mathf::Abs(w.forwardSlip);
    largestSideways = Mathf::Max(largestSideways, sideways);
    largestForward = Mathf::Max(largestForward, forward);
    // The rpm is compared with its sign, so at speed a wheel turning backwards counts as well.
    if (kmh > fast && static_cast<double>(sensibility) * 0.3333333 > static_cast<double>(w.rpm)) {
      result.lockedWheel = true;
    }
    if (kmh < slow && static_cast<double>(sensibility) * 0.8333333 < static_cast<double>(forward)) {
      result.lockedWheel = true;
      result.hardSkid = true;
    }
    // A wheel that hardly turns while the taxi moves counts as locked at any sensibility.
    if (Mathf::Abs(w.rpm) < 5 && kmh > 5) {
      result.lockedWheel = true;
      result.hardSkid = true;
    }
  }
  result.level = Mathf::Max(largestSideways, largestForward);
  result.skidding = result.lockedWheel || result.level > 1 / sensibility;
  // A hard skid gets a fixed level, so its loudness does not depend on the measured slip.
  if (result.skidding && result.hardSkid) result.level = 0.8f;
  return result;
}

engine::AudioSource* ZorvikVehicleControllerFree::GenerateAudioSource(
    const std::string& name, float minDistance, float volume,
    const std::shared_ptr<engine::AudioClip>& clip, bool loop, bool playNow, bool playAwake) {
  engine::GameObject* holder = gameObject().world().CreateObject(name, &transform());
  holder->transform().SetLocalPosition(engine::Vector3::zero());
  auto* source = holder->AddComponent<engine::AudioSource>();
  source->minDistance = minDistance;
  source->SetVolume(volume);
  source->clip = clip;
  source->loop = loop;
  source->spatialBlend = 1;
  source->dopplerLevel = 0;
  // A source that plays on activation would ignore the sound setting; the setting decides here.
  source->playOnAwake = playAwake && SoundOn();
  // The caller's wish to play gives way to the setting as it stands at set-up.
  if (playNow && SoundOn()) source->Play();
  return source;
}

void ZorvikVehicleControllerFree::SetUpSounds() {
  if (_sounds.engineSound) {
    // The engine loop starts at volume 0, and UpdateSounds fades it in once the engine runs.
    engineSource_ =
        GenerateAudioSource("Sound of engine", 10, 0, _sounds.engineSound, true, true, true);
  }
  if (_sounds.wheelImpactSound) {
    wheelBeatsSource_ = GenerateAudioSource("Sound of wheel beats", 10, 0.25f,
                                            _sounds.wheelImpactSound, false, false, false);
  }
  if (_sounds.skiddingSound.standardSound) {
    skidSource_ = GenerateAudioSource("Sound of skid", 10, 1, _sounds.skiddingSound.standardSound,
                                      false, false, false);
  }
  const auto& impacts = _sounds.collisionSounds;
  if (!impacts.empty() && impacts.front().clip) {
    const auto& clip =
        impacts[engine::Random::cosmetic().Range(0, static_cast<int>(impacts.size()))].clip;
    impactSource_ = GenerateAudioSource("Sound of beats", 10, _sounds.volumeCollisionSounds, clip,
                                        false, false, false);
  }
}

void ZorvikVehicleControllerFree::UpdateSounds() {
  const float dt = engine::Time::deltaTime;
  if (skidSource_) UpdateSkidSound();

  if (changingGear_) {
    // During a gear change the factor sinks slowly toward 0.75, which lowers the pitch target; it
    // jumps back to 1 when the change ends.
    engineSoundFactor_ = Mathf::Lerp(engineSoundFactor_, 0.75f, Mathf::Min(1.0f, dt * 0.6f));
  } else {
    engineSoundFactor_ = 1;
  }
  const float topPitch = _sounds.speedOfEngineSound;
  pitchTarget_ = EnginePitch(_vehicleTorque, currentGear, KMh, engineSoundFactor_, topPitch, dt,
                             pitchLerpSpeed_);

  if (engineSource_) {
    if (engineRunning_) {
      engineSource_->SetVolume(Mathf::Lerp(engineSource_->volume(),
                                           Mathf::Clamp(Mathf::Abs(engineInput_), 0.45f, 0.95f),
                                           Mathf::Min(1.0f, dt * 5)));
      if (!handBrakeTrue && currentGear != 0) {
        engineSource_->SetPitch(Mathf::Lerp(engineSource_->pitch(), pitchTarget_,
                                            Mathf::Min(1.0f, dt * pitchLerpSpeed_)));
      } else {
        // With the hand brake on or in neutral, the pitch follows the pedal instead of the speed:
        // for a top pitch of 1.5 it runs from 0.85 at rest to 1.05 at full input.
        const float idle = 0.85f + Mathf::Abs(verticalInput_) * (topPitch * 0.7f - 0.85f);
        engineSource_->SetPitch(
            Mathf::Lerp(engineSource_->pitch(), idle, Mathf::Min(1.0f, dt * 5)));
      }
    } else {
      // A stopped engine fades out but its source is not stopped, so a restart only has to raise
      // volume and pitch again.
      engineSource_->SetVolume(Mathf::Lerp(engineSource_->volume(), 0, Mathf::Min(1.0f, dt)));
      engineSource_->SetPitch(Mathf::Lerp(engineSource_->pitch(), 0, Mathf::Min(1.0f, dt)));
    }
  }

  if (wheelBeatsSource_) {
    auto wheels = _wheels.InOrder();
    for (int i = 0; i < kWheelCount; ++i) {
      const float height = wheels[i]->wheelMesh->localPosition().y;
      // A wheel model that moved vertically by more than its sensitivity since the last call makes
      // a knock; several wheels can knock in the same frame.
      if (Mathf::Abs(previousWheelHeights_[i] - height) > impactSensitivity_[i] && SoundOn()) {
        wheelBeatsSource_->PlayOneShot(wheelBeatsSource_->clip);
      }
    }
    // Heights are stored after the comparison; storing them earlier would make the difference
    // zero.
    for (int i = 0; i < kWheelCount; ++i) {
      previousWheelHeights_[i] = wheels[i]->wheelMesh->localPosition().y;
    }
  }
}

void ZorvikVehicleControllerFree::UpdateSkidSound() {
  const float dt = engine::Time::deltaTime;
  std::array<WheelSkid, 4> skids{};
  auto wheels = _wheels.InOrder();
  for (int i = 0; i < kWheelCount; ++i) {
    engine::WheelHit hit;
    // A wheel without contact keeps its default entry, which EvaluateSkidSound skips.
    if (!grounded_[i] || !wheels[i]->wheelCollider->GetGroundHit(hit)) continue;
    wheels[i]->sidewaysSkid = Mathf::Abs(hit.sidewaysSlip);
    wheels[i]->forwardSkid = Mathf::Abs(hit.forwardSlip);
    skids[i] = {true, hit.sidewaysSlip, hit.forwardSlip, wheels[i]->wheelCollider->rpm()};
  }
  SkidSound skid = EvaluateSkidSound(skids, KMh, _skidMarks.sensibility);
  skidding_ = skid.skidding;
  skidLevel_ = skid.level;
  const float fraction = Mathf::Min(1.0f, dt * 7);
  const float standardVolume = _sounds.skiddingSound.standardVolume;
  if (!skidding_) {
    skidSource_->SetVolume(Mathf::Lerp(skidSource_->volume(), 0, fraction));
    // The fade approaches 0 without quite reaching it, so the source is stopped below 0.3.
    if (skidSource_->volume() < 0.3f) skidSource_->Stop();
    return;
  }
  skidSource_->SetVolume(Mathf::Lerp(skidSource_->volume(), skidLevel_ * standardVolume, fraction));
  // Locked wheels can have little measured slip, so this second step pulls the volume toward a
  // floor of 30 % of the standard volume.
  if (skid.lockedWheel && skidSource_->volume() < standardVolume * 0.3f) {
    skidSource_->SetVolume(Mathf::Lerp(skidSource_->volume(), standardVolume * 0.3f, fraction));
  }
  // The skid clip does not loop, so it is started again here whenever it has run out during a
  // skid.
  if (!skidSource_->isPlaying() && SoundOn()) skidSource_->Play();
}

// Draws a new clip for each impact and ignores the collision's strength. Range must exclude its
// upper bound for the index to stay inside the list.
void ZorvikVehicleControllerFree::PlayImpactSound(const engine::Collision&) {
  const auto& impacts = _sounds.collisionSounds;
  if (!impactSource_ || impacts.empty()) return;
  impactSource_->clip =
      impacts[engine::Random::cosmetic().Range(0, static_cast<int>(impacts.size()))].clip;
  if (SoundOn()) impactSource_->PlayOneShot(impactSource_->clip);
}

}  // namespace taxi
