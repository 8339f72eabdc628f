/*
 * Supplies the ramp parameters for the material that ImageEffect creates and puts on the camera.
 * The base calls PrepareMaterial on enabling and in each late update, so changed offsets take hold
 * without re-enabling.
 */
#include "game/traffic/ColorCorrectionEffectPCMac_26.h"

#include "engine/core/Color.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/render/Material.h"

namespace taxi {

void ColorCorrectionEffectPCMac_26::Reflect(engine::Reflector& r) {
  // Keeps the inherited shader field among the reflected ones.
  ImageEffect::Reflect(r);
  r.Field("textureRampPC", textureRampPC);
  r.Field("textureRampMac", textureRampMac);
  r.Field("rampOffsetR", rampOffsetR);
  r.Field("rampOffsetG", rampOffsetG);
  r.Field("rampOffsetB", rampOffsetB);
}

void ColorCorrectionEffectPCMac_26::PrepareMaterial(engine::Material& material) {
  material.SetTexture(kRampTexture, textureRampPC);
  // The material keeps four-component vectors as colours.
  material.SetColor(kRampOffset, engine::Color{rampOffsetR, rampOffsetG, rampOffsetB, 0});
}

TAXI_REGISTER_COMPONENT(ColorCorrectionEffectPCMac_26);

}  // namespace taxi
