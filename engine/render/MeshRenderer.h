#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/render/Material.h"

namespace engine {

class MeshFilter;

// Draws the mesh of the object's MeshFilter with a material. Static renderers (city blocks,
// roads) are merged by material into a few big meshes at the first frame they are drawn, so
// they must not move afterwards.
class MeshRenderer : public Component {
  TAXI_COMPONENT(MeshRenderer)

 public:
  bool castShadows = true;
  bool receiveShadows = true;
  bool isStatic = false;

  // The material shared with other renderers; changing it changes them all.
  const std::shared_ptr<Material>& sharedMaterial() const { return material_; }
  void SetSharedMaterial(std::shared_ptr<Material> material);
  // The scene material of this colour, shared by every renderer that scene data gives it.
  void SetColor(Color color);
  // This renderer's own copy, made from the shared material on the first call.
  Material& material();

  MeshFilter* filter() const;
  // Live renderers in the order they went live.
  static const std::vector<MeshRenderer*>& all();
  // Grows whenever a static renderer goes live, leaves or changes material.
  static unsigned staticSetVersion();

  void Reflect(Reflector& r) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Forget();

  std::shared_ptr<Material> material_;
  bool ownsMaterial_ = false;
  bool listed_ = false;  // in the list of live renderers
  // Scene data describes the material by its parts; equal parts share one material.
  std::string shaderName_ = "Diffuse";
  Color color_ = Color::white();
  std::shared_ptr<Texture2D> mainTexture_;
};

}  // namespace engine
