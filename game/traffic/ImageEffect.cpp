/*
 * Builds a material from the shader name and lends it to the camera while enabled. Awake has to
 * run first, because OnEnable and LateUpdate dereference the material it makes.
 */
#include "game/traffic/ImageEffect.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"

namespace taxi {

void ImageEffect::Reflect(engine::Reflector& r) {
  r.Field("shader", shader);
}

void ImageEffect::Awake() {
  material_ = std::make_shared<engine::Material>(shader);
}

void ImageEffect::OnEnable() {
  if (auto* camera = gameObject().GetComponent<engine::Camera>()) {
    PrepareMaterial(*material_);
    // The camera has one effect slot, so this replaces whatever was there.
    camera->imageEffect = material_;
  }
}

void ImageEffect::OnDisable() {
  auto* camera = gameObject().GetComponent<engine::Camera>();
  // Another effect may have taken the camera since; leave it alone then.
  if (camera && camera->imageEffect == material_) camera->imageEffect = nullptr;
}

void ImageEffect::LateUpdate() {
  // Sends the parameters again so that field changes reach the material.
  PrepareMaterial(*material_);
}

TAXI_REGISTER_COMPONENT(ImageEffect);

}  // namespace taxi
