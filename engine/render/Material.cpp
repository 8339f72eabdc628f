/*
 * Holds a material's shader and its parameters, looked up by name. The texture name _MainTex leads
 * to the public mainTexture member, other textures to a map.
 */
#include "engine/render/Material.h"

namespace engine {

Material::Material(std::string_view shaderName) {
  SetShader(shaderName);
}

void Material::SetShader(std::string_view shaderName) {
  shaderName_ = std::string(shaderName);
  shader_ = Shader::Find(shaderName);
  // shaderName_ keeps the requested name even when the fallback is used.
  if (!shader_) shader_ = Shader::Find("Diffuse");
}

void Material::SetTexture(const std::string& name, std::shared_ptr<Texture2D> texture) {
  if (name == "_MainTex") {
    mainTexture = std::move(texture);
  } else {
    textures_[name] = std::move(texture);
  }
}

std::shared_ptr<Texture2D> Material::GetTexture(const std::string& name) const {
  if (name == "_MainTex") return mainTexture;
  auto it = textures_.find(name);
  return it == textures_.end() ? nullptr : it->second;
}

// An unset name reads as 0; HasProperty tells that apart from a stored 0.
float Material::GetFloat(const std::string& name) const {
  auto it = floats_.find(name);
  return it == floats_.end() ? 0.0f : it->second;
}

Color Material::GetColor(const std::string& name) const {
  if (name == "_Color") return color;
  auto it = colors_.find(name);
  return it == colors_.end() ? Color::clear() : it->second;
}

bool Material::HasProperty(const std::string& name) const {
  // The two built-in names count as present even when no main texture is set.
  return name == "_Color" || name == "_MainTex" || floats_.count(name) || colors_.count(name) ||
         textures_.count(name);
}

}  // namespace engine
