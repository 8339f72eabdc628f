/*
 * Keeps the list of enabled renderers and hands equal material descriptions one common material.
 * Enabling appends a renderer, while disabling and destroying go through Forget, which tolerates
 * repeats. A static renderer also raises a shared counter when it is listed, unlisted or given
 * another material, so a reader can compare numbers instead of scanning the list.
 */
#include "engine/render/MeshRenderer.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflector.h"
#include "engine/render/MeshFilter.h"

namespace engine {

TAXI_REGISTER_COMPONENT(MeshRenderer);

namespace {

std::vector<MeshRenderer*>& LiveRenderers() {
  static std::vector<MeshRenderer*> renderers;
  return renderers;
}

unsigned& StaticVersion() {
  static unsigned version = 0;
  return version;
}

// The map holds materials weakly: one dies with its last user, and the next request for its key
// makes it anew. Alpha decides blending, so 0.5 gives a blended material and 1 an opaque one.
std::shared_ptr<Material> SharedSceneMaterial(const std::string& shader, Color color,
                                              const std::shared_ptr<Texture2D>& texture) {
  using Key = std::tuple<std::string, float, float, float, float, Texture2D*>;
  static std::map<Key, std::weak_ptr<Material>> materials;
  Key key{shader, color.r, color.g, color.b, color.a, texture.get()};
  if (auto existing = materials[key].lock()) return existing;
  auto material = std::make_shared<Material>(shader);
  material->color = color;
  material->mainTexture = texture;
  material->alphaBlend = color.a < 1;
  materials[key] = material;
  return material;
}

}  // namespace

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> material) {
  material_ = std::move(material);
  ownsMaterial_ = false;
  if (isStatic) ++StaticVersion();
}

void MeshRenderer::SetColor(Color color) {
  color_ = color;
  SetSharedMaterial(SharedSceneMaterial(shaderName_, color_, mainTexture_));
}

// SetSharedMaterial and SetColor drop the copy, so a reference kept from here may dangle after
// them, and the next call copies again.
Material& MeshRenderer::material() {
  if (!ownsMaterial_) {
    material_ = material_ ? std::make_shared<Material>(*material_) : std::make_shared<Material>();
    ownsMaterial_ = true;
    if (isStatic) ++StaticVersion();
  }
  return *material_;
}

MeshFilter* MeshRenderer::filter() const {
  return gameObject().GetComponent<MeshFilter>();
}

const std::vector<MeshRenderer*>& MeshRenderer::all() {
  return LiveRenderers();
}

unsigned MeshRenderer::staticSetVersion() {
  return StaticVersion();
}

void MeshRenderer::Reflect(Reflector& r) {
  r.Field("castShadows", castShadows);
  r.Field("receiveShadows", receiveShadows);
  r.Field("static", isStatic);
  r.Field("shader", shaderName_);
  r.Field("color", color_);
  r.Field("mainTexture", mainTexture_);
}

void MeshRenderer::Awake() {
  // A material set before Awake wins over the scene description.
  if (!material_) material_ = SharedSceneMaterial(shaderName_, color_, mainTexture_);
}

void MeshRenderer::OnEnable() {
  // Enabling twice must not list the renderer twice.
  Forget();
  LiveRenderers().push_back(this);
  listed_ = true;
  if (isStatic) ++StaticVersion();
}

void MeshRenderer::OnDisable() {
  Forget();
}

void MeshRenderer::OnDestroy() {
  Forget();
}

void MeshRenderer::Forget() {
  // A scene's renderers are enabled one by one as it loads; none of them is listed yet.
  if (!listed_) return;
  listed_ = false;
  auto& renderers = LiveRenderers();
  auto it = std::find(renderers.begin(), renderers.end(), this);
  if (it == renderers.end()) return;
  renderers.erase(it);
  if (isStatic) ++StaticVersion();
}

}  // namespace engine
