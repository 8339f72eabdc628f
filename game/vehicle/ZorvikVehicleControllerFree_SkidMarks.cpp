// Skid-mark meshes: one ring buffer of vertex pairs per wheel.
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "game/vehicle/ZorvikVehicleControllerFree.h"

namespace taxi {

using engine::Color;
using engine::Mathf;
using engine::Vector2;
using engine::Vector3;

// Brings an index into 0 to count - 1, negative ones included: with a count of 10, -1 gives 9, 12
// gives 2 and -25 gives 5. A count of 0 returns the index untouched and avoids dividing by zero.
int ZorvikVehicleControllerFree::WrapIndex(int count, int index) {
  if (count == 0) return index;
  return ((index + count) % count + count) % count;
}

// Moves on by one vertex pair and keeps the result between vertexCount and twice that. With 8
// vertices, 10 becomes 12 and 14 wraps to 8. The added count keeps n - 4 from going negative in
// GenerateSkidMarks, given at least four vertices.
int ZorvikVehicleControllerFree::NextRingPosition(int stored, int vertexCount) {
  return (stored + 2) % vertexCount + vertexCount;
}

// Builds a banded pattern that changes only with y. The mesh runs v across the mark, so the bands
// become streaks along it, with faint edges on the colour texture. Rows outside both sets stay
// white.
std::shared_ptr<engine::Texture2D> ZorvikVehicleControllerFree::GenerateTextureAndNormalMap(
    bool normalMap) {
  auto texture = std::make_shared<engine::Texture2D>(32, 32, engine::TextureFormat::RGBA32, false);
  const Color a = normalMap ? Color(0, 0, 0, 0.5f) : Color(1, 1, 1, 0.15f);
  const Color b = normalMap ? Color(0, 0, 0, 1) : Color(1, 1, 1, 0.6f);
  for (int y = 0; y < 32; ++y) {
    Color row = Color::white();
    if (y == 0 || y == 1 || y == 30 || y == 31) row = a;
    if (y == 6 || y == 7 || y == 15 || y == 16 || y == 24 || y == 25) row = b;
    for (int x = 0; x < 32; ++x) texture->SetPixel(x, y, row);
  }
  texture->Apply();
  return texture;
}

// The material must exist before GerarRendRef runs, since each wheel's renderer is bound to it
// there. All wheels share this one material, while the meshes are separate.
void ZorvikVehicleControllerFree::SetSkidMarksValues() {
  skidMaterial_ = std::make_shared<engine::Material>(skidMarksShader);
  skidMaterial_->mainTexture = GenerateTextureAndNormalMap(false);
  skidMaterial_->SetTexture("_NormalMap", GenerateTextureAndNormalMap(true));
  skidMaterial_->SetFloat("_NormFactor", 0.7f);
  skidMaterial_->SetFloat("_Glossiness", 0);
  skidMaterial_->SetFloat("_Metallic", 0);
  const Color& c = _skidMarks.standardColor;
  skidMaterial_->color = Color(c.r, c.g, c.b, 0.9f);
  skidMaterial_->alphaBlend = true;
  for (WheelClassFree* wheel : _wheels.InOrder()) {
    wheel->rendSKDmarks = GerarRendRef(wheel->wheelCollider->gameObject().name());
  }
}

// Allocates the full buffers once, so GenerateSkidMarks only overwrites entries and the mesh never
// grows. The wheel and the mesh filter share ownership of the mesh.
std::shared_ptr<engine::Mesh> ZorvikVehicleControllerFree::GerarRendRef(
    const std::string& wheelName) {
  // The holder gets no parent, unlike the sound objects, because the vertices are written in world
  // space and marks must not travel with the car.
  engine::GameObject* holder =
      gameObject().world().CreateObject("SkidMesh " + wheelName + " " + gameObject().name());
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->SetVertices(std::vector<Vector3>(kSkidMeshVertices));
  mesh->SetNormals(std::vector<Vector3>(kSkidMeshVertices));
  mesh->SetUVs(std::vector<Vector2>(kSkidMeshVertices));
  mesh->SetColors(std::vector<Color>(kSkidMeshVertices, Color::clear()));
  // With every index at 0 each triangle has no area, so nothing shows until a mark is written.
  mesh->SetTriangles(std::vector<uint32_t>(kSkidMeshIndices, 0));
  mesh->MarkDynamic();
  holder->AddComponent<engine::MeshFilter>()->mesh = mesh;
  auto* renderer = holder->AddComponent<engine::MeshRenderer>();
  renderer->SetSharedMaterial(skidMaterial_);
  renderer->castShadows = false;
  return mesh;
}

void ZorvikVehicleControllerFree::CheckGroundForSKidMarks() {
  auto wheels = _wheels.InOrder();
  for (int i = 0; i < kWheelCount; ++i) {
    WheelClassFree& wheel = *wheels[i];
    if (!wheel.wheelCollider) continue;
    // GenerateSkidMarks reads the old flag before this assignment replaces it, which is how it
    // knows whether a strip continues. A wheel in the air stores false, so its next mark starts a
    // new strip.
    wheel.generateSkidBool = grounded_[i] && GenerateSkidMarks(i, wheel);
  }
}

// Each call uses up a vertex pair, so it must come after the checks that may decide against a new
// mark.
int ZorvikVehicleControllerFree::GetCurrentVerticeIndexForMesh(int wheelIndex, int vertexCount) {
  int n = NextRingPosition(skidRingPositions_[wheelIndex], vertexCount);
  skidRingPositions_[wheelIndex] = n;
  return n;
}

// Returns whether the wheel is marking, which can be true without a new pair being added. When a
// pair is added, it becomes the new end of the strip and is joined to the previous pair if the
// wheel was already marking.
bool ZorvikVehicleControllerFree::GenerateSkidMarks(int k, WheelClassFree& wheel) {
  engine::WheelCollider& collider = *wheel.wheelCollider;
  engine::Mesh* mesh = wheel.rendSKDmarks.get();
  engine::WheelHit hit;
  if (!mesh || !collider.GetGroundHit(hit) || !collider.isGrounded()) return false;

  const float sensibility = _skidMarks.sensibility;
  const float width = _skidMarks.standardBrandWidth * vehicleScale_;
  const float rpm = collider.rpm();
  const bool previous = wheel.generateSkidBool;
  const Vector3 contact =
      wheel.wheelWorldPosition - collider.transform().up() * collider.radius * vehicleScale_;
  float strength = Mathf::Max(Mathf::Abs(hit.sidewaysSlip), Mathf::Abs(hit.forwardSlip));
  const Vector3 u = body_ ? body_->velocity().normalized() : Vector3::zero();
  // Half the mark's width as a vector, turned to suit the direction of travel. Driving straight
  // with a width of 0.3 gives 0.15 along the sideways direction; sliding fully sideways gives 0.03
  // along the forward axis.
  const Vector3 half = hit.sidewaysDir * (width * 0.5f * Vector3::Dot(u, hit.forwardDir)) -
                       hit.forwardDir * (width * 0.1f * Vector3::Dot(u, hit.sidewaysDir));

  // These cases mark whatever the slip says: a nearly stopped wheel at high speed, wheelspin at
  // low speed, and a wheel below 5 rpm while the car moves. At a sensibility of 1 the first two
  // mean above 75 km/h under 3 rpm, and below 20 km/h with forward slip over 1.2.
  if ((KMh > 75 / sensibility && Mathf::Abs(rpm) < 3 / sensibility) ||
      (KMh < Mathf::Clamp(sensibility, 1.0f, 3.0f) * 20 &&
       Mathf::Abs(hit.forwardSlip) > 1.2f / sensibility) ||
      (Mathf::Abs(rpm) < 5 && KMh > 5)) {
    // The value only has to pass the threshold below; opacity is clamped to 1 afterwards.
    strength = 10;
  }
  if (strength < 1 / sensibility) return false;

  const Vector3 gap = lastMarkPoints_[k] - contact - half;
  const float g = gap.sqrMagnitude();
  const float opacity = Mathf::Clamp(strength, 0.0f, 1.0f);
  // Too close to the last point for a new pair, about 0.32 units since g is squared. Returning
  // true keeps the strip alive, so the next pair still connects.
  if (g < 0.1f && previous) return true;

  const int vertexCount = mesh->vertexCount();
  const int n = GetCurrentVerticeIndexForMesh(k, vertexCount);
  mesh->Edit([&](engine::Mesh::Arrays a) {
    auto V = [&](int i) { return GetRepeatedArrayIndex(a.vertices, i); };
    auto T = [&](int i) { return GetRepeatedArrayIndex(a.triangles, i); };

    const Vector3 lift = hit.normal * 0.02f;
    const Vector3 shift = hit.sidewaysDir * wheel.skidMarkShift;
    // The small lift along the ground normal keeps the mark from flickering against the road
    // surface.
    a.vertices[V(n - 1)] = contact + lift - half + shift;
    a.vertices[V(n - 2)] = contact + lift + half + shift;
    a.normals[GetRepeatedArrayIndex(a.normals, n - 1)] = hit.normal;
    a.normals[GetRepeatedArrayIndex(a.normals, n - 2)] = hit.normal;
    const Color& c = _skidMarks.standardColor;
    const Color markColor(c.r, c.g, c.b, Mathf::Clamp(opacity * 0.9f, 0.01f, 1.0f));
    a.colors[GetRepeatedArrayIndex(a.colors, n - 1)] = markColor;
    a.colors[GetRepeatedArrayIndex(a.colors, n - 2)] = markColor;

    // Keep the triangles just ahead of the newest pair degenerate so old and new strips never
    // join.
    const int q = 3 * n;
    const uint32_t collapsed = a.triangles[T(q + 11)];
    // For n = 10 this covers indices 30 to 40, and 41 already holds the same value, so the next
    // two quads have no area.
    for (int i = q; i <= q + 10; ++i) a.triangles[T(i)] = collapsed;

    auto UV = [&](int i) -> Vector2& { return GetRepeatedArrayValue(a.uv, i); };
    if (previous) {
      // Two triangles fill the quad between the previous pair and the new one. They go into the
      // six indices just before q: 24 to 29 for n = 10.
      const int corners[6] = {n - 2, n - 4, n - 3, n - 3, n - 1, n - 2};
      for (int j = 0; j < 6; ++j) a.triangles[T(q - 6 + j)] = static_cast<uint32_t>(V(corners[j]));
      // The texture runs on from the previous pair, so the pattern shows no seam within a strip.
      UV(n - 1) = UV(n - 3) + Vector2(g * 0.01f, 0);
      UV(n - 2) = UV(n - 4) + Vector2(g * 0.01f, 0);
    } else {
      // A new strip restarts the texture and writes no triangles; the next pair will connect to
      // this one.
      UV(n - 1) = Vector2(0, 0);
      UV(n - 2) = Vector2(0, 1);
    }
    // The next call measures its gap from this stored corner.
    lastMarkPoints_[k] = a.vertices[V(n - 1)];
  });
  return true;
}

}  // namespace taxi
