/*
 * Keeps a list of the enabled cameras and builds the matrices that take a world point to the
 * screen. OnEnable adds a camera to the list, and OnDisable and OnDestroy take it out again, so
 * main() and allCameras() see only what is listed at that moment. WorldToScreenPoint chains the
 * view and projection matrices, which are computed afresh at each call from the transform, the
 * fields and the Screen size.
 */
#include "engine/render/Camera.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflector.h"
#include "engine/render/Material.h"
#include "engine/render/Screen.h"

namespace engine {

TAXI_REGISTER_COMPONENT(Camera);

namespace {

std::vector<Camera*>& LiveCameras() {
  static std::vector<Camera*> cameras;
  return cameras;
}

void Forget(Camera* camera) {
  auto& cameras = LiveCameras();
  cameras.erase(std::remove(cameras.begin(), cameras.end(), camera), cameras.end());
}

}  // namespace

Camera* Camera::main() {
  for (Camera* c : LiveCameras()) {
    if (c->gameObject().CompareTag("MainCamera")) return c;
  }
  return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
  std::vector<Camera*> cameras = LiveCameras();
  // Stable, so cameras of equal depth keep the order in which they were enabled.
  std::stable_sort(cameras.begin(), cameras.end(),
                   [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  return cameras;
}

float Camera::aspect() const {
  return Screen::height > 0 ? static_cast<float>(Screen::width) / Screen::height : 1.0f;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
  // Our world is left-handed and looks down +z; GL's view space looks down -z.
  Matrix4x4 unscaled =
      Matrix4x4::TRS(transform().position(), transform().rotation(), Vector3::one());
  // The object's own scale is left out, so scaling it does not stretch the view.
  return Matrix4x4::Scale({1, 1, -1}) * unscaled.inverse();
}

Matrix4x4 Camera::projectionMatrix() const {
  return Matrix4x4::Perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane);
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  Vector4 view = worldToCameraMatrix() * Vector4(world, 1);
  Vector4 clip = projectionMatrix() * view;
  // A point in the camera's own plane has w = 0 and no place on the screen.
  if (clip.w == 0) return {0, 0, 0};
  float x = (clip.x / clip.w * 0.5f + 0.5f) * Screen::width;
  float y = (clip.y / clip.w * 0.5f + 0.5f) * Screen::height;
  return {x, y, -view.z};
}

void Camera::Reflect(Reflector& r) {
  r.Field("fieldOfView", fieldOfView);
  r.Field("nearClipPlane", nearClipPlane);
  r.Field("farClipPlane", farClipPlane);
  r.Field("depth", depth);
  r.Field("clearFlags", clearFlags);
  r.Field("backgroundColor", backgroundColor);
}

void Camera::OnEnable() {
  // Removing first keeps a repeated enable from listing the camera twice.
  Forget(this);
  LiveCameras().push_back(this);
}

void Camera::OnDisable() {
  Forget(this);
}

void Camera::OnDestroy() {
  Forget(this);
}

}  // namespace engine
