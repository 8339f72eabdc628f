#pragma once

#include <memory>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Matrix4x4.h"
#include "engine/core/Vector3.h"

namespace engine {

class Material;

enum class CameraClearFlags { SolidColor, Depth, Nothing };

// A perspective view into the world. Cameras draw in order of depth; the one tagged
// "MainCamera" is Camera::main().
class Camera : public Component {
  TAXI_COMPONENT(Camera)

 public:
  float fieldOfView = 60;      // degrees, vertical
  float nearClipPlane = 0.3f;  // m
  float farClipPlane = 1000;   // m
  float depth = 0;             // lower draws first
  CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
  Color backgroundColor = {0.19f, 0.3f, 0.47f, 1};
  // When set, the camera's image passes through this material (its _MainTex is the image)
  // before it reaches the screen.
  std::shared_ptr<Material> imageEffect;

  // The first live camera tagged "MainCamera"; null when there is none.
  static Camera* main();
  // Live cameras, lowest depth first.
  static std::vector<Camera*> allCameras();

  float aspect() const;                   // of the screen
  Matrix4x4 worldToCameraMatrix() const;  // GL view space: looks down -z
  Matrix4x4 projectionMatrix() const;
  // Pixels from the bottom-left corner; z is the distance in front of the camera in metres.
  Vector3 WorldToScreenPoint(Vector3 world) const;

  void Reflect(Reflector& r) override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
};

}  // namespace engine
