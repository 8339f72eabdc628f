#pragma once

#include <memory>

#include "engine/render/Texture2D.h"
#include "game/traffic/ImageEffect.h"

namespace taxi {

// A colour-ramp look for the camera image: the ramp texture and per-channel offsets go to the
// effect material as "_RampTex" and "_RampOffset".
class ColorCorrectionEffectPCMac_26 : public ImageEffect {
  TAXI_COMPONENT(ColorCorrectionEffectPCMac_26)

 public:
  static constexpr const char* kRampTexture = "_RampTex";
  static constexpr const char* kRampOffset = "_RampOffset";

  std::shared_ptr<engine::Texture2D> textureRampPC;   // the ramp on every platform
  std::shared_ptr<engine::Texture2D> textureRampMac;  // kept for scene data; not drawn
  float rampOffsetR = 0;
  float rampOffsetG = 0;
  float rampOffsetB = 0;

  void Reflect(engine::Reflector& r) override;

 protected:
  void PrepareMaterial(engine::Material& material) override;
};

}  // namespace taxi
