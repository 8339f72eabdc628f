/*
 * Reads the quality level on each update and passes one decision to the assigned effects, so a
 * changed setting takes hold without a restart.
 */
#include "game/traffic/EffectController.h"

#include "engine/core/ComponentRegistry.h"
#include "game/traffic/ImageEffect.h"
#include "game/traffic/QualityLevel.h"

namespace taxi {

void EffectController::Reflect(engine::Reflector& r) {
  r.Field("generate2dReflection", generate2dReflection);
  r.Field("glowEffect", glowEffect);
  r.Field("motionBlur", motionBlur);
  r.Field("colorCorrection", colorCorrection);
}

void EffectController::Update() {
  // Strictly above: level 2 switches the effects off, level 3 on.
  const bool on = QualityLevel::Current() > QualityLevel::kLowEnd;
  for (ImageEffect* effect : {generate2dReflection, glowEffect, motionBlur, colorCorrection}) {
    if (effect) effect->SetEnabled(on);
  }
}

TAXI_REGISTER_COMPONENT(EffectController);

}  // namespace taxi
