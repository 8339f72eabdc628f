#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/render/GpuHandle.h"

namespace engine {

// A GPU program by name. Sources are written in the GLSL subset shared by desktop GL 3.3 and
// GLES 3.0; the renderer puts the version line in front. Vertex inputs: location 0 position,
// 1 normal, 2 uv, 3 colour. Uniforms the renderer sets: u_Model, u_ViewProj, u_NormalMatrix,
// u_CameraPos, u_LightDir, u_LightColor, u_Ambient, u_HasNormals, _MainTex and _Color; a
// material sets its own floats, colours and textures by uniform name. Each source is compiled
// with TAXI_MESH_NORMALS defined for meshes with normals and TAXI_MAIN_TEXTURE for a main
// texture other than the white one, so a shader can leave out what a draw does not need.
class Shader {
 public:
  Shader(std::string name, std::string vertexSource, std::string fragmentSource)
      : name_(std::move(name)),
        vertex_(std::move(vertexSource)),
        fragment_(std::move(fragmentSource)) {}

  const std::string& name() const { return name_; }
  const std::string& vertexSource() const { return vertex_; }
  const std::string& fragmentSource() const { return fragment_; }
  std::unique_ptr<GpuHandle>& gpu() { return gpu_; }

  // Built in: "Diffuse" (lit by the directional light), "Unlit", "ImageEffect/Grayscale"
  // (blends the image to grey by _Amount). Null, with a log line naming it, for an unknown name.
  static std::shared_ptr<Shader> Find(std::string_view name);
  static void Register(std::shared_ptr<Shader> shader);

 private:
  std::string name_;
  std::string vertex_;
  std::string fragment_;
  std::unique_ptr<GpuHandle> gpu_;
};

}  // namespace engine
