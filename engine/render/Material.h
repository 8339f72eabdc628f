#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/core/Color.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"

namespace engine {

// How a surface is drawn: a shader by name and its parameters. Renderers share one material
// (what the static batcher groups by) unless one asks for its own copy.
class Material {
 public:
  // An unknown shader name logs once and falls back to "Diffuse".
  explicit Material(std::string_view shaderName = "Diffuse");
  Material(const Material& other) = default;
  Material& operator=(const Material& other) = default;

  const std::shared_ptr<Shader>& shader() const { return shader_; }
  const std::string& shaderName() const { return shaderName_; }
  void SetShader(std::string_view shaderName);

  std::shared_ptr<Texture2D> mainTexture;
  Color color = Color::white();  // _Color
  // Blends by source alpha and draws after the opaque objects, without writing depth.
  bool alphaBlend = false;

  void SetTexture(const std::string& name, std::shared_ptr<Texture2D> texture);
  std::shared_ptr<Texture2D> GetTexture(const std::string& name) const;
  void SetFloat(const std::string& name, float value) { floats_[name] = value; }
  float GetFloat(const std::string& name) const;
  void SetColor(const std::string& name, Color value) { colors_[name] = value; }
  Color GetColor(const std::string& name) const;
  bool HasProperty(const std::string& name) const;

  const std::map<std::string, std::shared_ptr<Texture2D>>& textures() const { return textures_; }
  const std::map<std::string, float>& floats() const { return floats_; }
  const std::map<std::string, Color>& colors() const { return colors_; }

 private:
  std::string shaderName_;
  std::shared_ptr<Shader> shader_;
  std::map<std::string, std::shared_ptr<Texture2D>> textures_;
  std::map<std::string, float> floats_;
  std::map<std::string, Color> colors_;
};

}  // namespace engine
