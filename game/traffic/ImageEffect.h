#pragma once

#include <memory>
#include <string>

#include "engine/core/Behaviour.h"

namespace engine {
class Camera;
class Material;
}  // namespace engine

namespace taxi {

// A full-screen effect on the camera of its object: while enabled, the camera's image passes
// through the effect's material. The shader is scene data (glow, blur, reflection looks).
class ImageEffect : public engine::Behaviour {
  TAXI_COMPONENT(ImageEffect)

 public:
  std::string shader = "Unlit";  // the effect's shader by name

  engine::Material* material() const { return material_.get(); }

  void Reflect(engine::Reflector& r) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 protected:
  // Sets the material's parameters before the camera's image is drawn.
  virtual void PrepareMaterial(engine::Material&) {}

 private:
  std::shared_ptr<engine::Material> material_;
};

}  // namespace taxi
