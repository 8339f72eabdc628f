#include "engine/render/Shader.h"

#include <map>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Every vertex stage applies the material's colour (_Color) per corner, not per pixel: Mesa's
// software rasteriser keeps a copy of the fragment stage's constants, up to 64 KB, for each draw
// that changes them, and the colour is what changes from one draw to the next.
constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec2 a_Uv;
layout(location = 3) in vec4 a_Color;
uniform mat4 u_Model;
uniform mat4 u_ViewProj;
uniform mat3 u_NormalMatrix;
uniform vec4 _Color;
out vec3 v_WorldPos;
out vec3 v_Normal;
out vec2 v_Uv;
out vec4 v_Color;  // the material's colour already applied
void main() {
  vec4 world = u_Model * vec4(a_Position, 1.0);
  v_WorldPos = world.xyz;
  v_Normal = u_NormalMatrix * a_Normal;
  v_Uv = a_Uv;
  v_Color = a_Color * _Color;
  gl_Position = u_ViewProj * world;
}
)";

// The lit shader's vertex stage: with normals it lights each corner, for the low-poly city's flat
// faces carry one normal at every corner, so the light per corner is the light per pixel and a
// software rasteriser only interpolates it.
constexpr const char* kDiffuseVertex = R"(
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec2 a_Uv;
layout(location = 3) in vec4 a_Color;
uniform mat4 u_Model;
uniform mat4 u_ViewProj;
uniform mat3 u_NormalMatrix;
uniform vec3 u_CameraPos;
uniform vec3 u_LightDir;
uniform vec3 u_LightColor;
uniform vec3 u_Ambient;
uniform vec4 _Color;
out vec3 v_WorldPos;
out vec2 v_Uv;
// The material's colour already applied and, with normals, already lit: one value less to carry
// to every pixel.
out vec4 v_Color;
void main() {
  vec4 world = u_Model * vec4(a_Position, 1.0);
  v_WorldPos = world.xyz;
  v_Uv = a_Uv;
  v_Color = a_Color * _Color;
#ifdef TAXI_MESH_NORMALS
  vec3 n = normalize(u_NormalMatrix * a_Normal);
  if (dot(n, u_CameraPos - world.xyz) < 0.0) n = -n;
  v_Color.rgb *= u_Ambient + u_LightColor * max(dot(n, -u_LightDir), 0.0);
#endif
  gl_Position = u_ViewProj * world;
}
)";

// Flat look: one light and an ambient term; meshes without normals take the face normal from
// the screen-space slope of the position. The renderer compiles a variant for each case it
// draws (TAXI_MESH_NORMALS, TAXI_MAIN_TEXTURE), so that software rasterisers, which pay for
// every instruction of every pixel, skip the slope and the sampling of the white texture.
constexpr const char* kDiffuseFragment = R"(
in vec3 v_WorldPos;
in vec2 v_Uv;
in vec4 v_Color;
uniform sampler2D _MainTex;
uniform vec3 u_CameraPos;
uniform vec3 u_LightDir;
uniform vec3 u_LightColor;
uniform vec3 u_Ambient;
out vec4 fragColor;
void main() {
#ifdef TAXI_MAIN_TEXTURE
  vec4 albedo = texture(_MainTex, v_Uv) * v_Color;
#else
  vec4 albedo = v_Color;
#endif
#ifdef TAXI_MESH_NORMALS
  fragColor = albedo;
#else
  vec3 n = normalize(cross(dFdx(v_WorldPos), dFdy(v_WorldPos)));
  if (dot(n, u_CameraPos - v_WorldPos) < 0.0) n = -n;
  vec3 light = u_Ambient + u_LightColor * max(dot(n, -u_LightDir), 0.0);
  fragColor = vec4(albedo.rgb * light, albedo.a);
#endif
}
)";

constexpr const char* kUnlitFragment = R"(
in vec3 v_WorldPos;
in vec3 v_Normal;
in vec2 v_Uv;
in vec4 v_Color;
uniform sampler2D _MainTex;
out vec4 fragColor;
void main() {
#ifdef TAXI_MAIN_TEXTURE
  fragColor = texture(_MainTex, v_Uv) * v_Color;
#else
  fragColor = v_Color;
#endif
}
)";

constexpr const char* kGrayscaleFragment = R"(
in vec3 v_WorldPos;
in vec3 v_Normal;
in vec2 v_Uv;
in vec4 v_Color;
uniform sampler2D _MainTex;
uniform float _Amount;
out vec4 fragColor;
void main() {
  vec4 c = texture(_MainTex, v_Uv);
  float grey = dot(c.rgb, vec3(0.299, 0.587, 0.114));
  fragColor = vec4(mix(c.rgb, vec3(grey), _Amount), 1.0);
}
)";

std::map<std::string, std::shared_ptr<Shader>, std::less<>>& Registry() {
  static std::map<std::string, std::shared_ptr<Shader>, std::less<>> shaders = [] {
    std::map<std::string, std::shared_ptr<Shader>, std::less<>> built;
    built["Diffuse"] = std::make_shared<Shader>("Diffuse", kDiffuseVertex, kDiffuseFragment);
    for (auto [name, fragment] : {std::pair{"Unlit", kUnlitFragment},
                                  std::pair{"ImageEffect/Grayscale", kGrayscaleFragment}}) {
      built[name] = std::make_shared<Shader>(name, kMeshVertex, fragment);
    }
    return built;
  }();
  return shaders;
}

}  // namespace

std::shared_ptr<Shader> Shader::Find(std::string_view name) {
  auto& shaders = Registry();
  if (auto it = shaders.find(name); it != shaders.end()) return it->second;
  Log::Error("missing shader '" + std::string(name) + "'");
  return nullptr;
}

void Shader::Register(std::shared_ptr<Shader> shader) {
  std::string name = shader->name();
  Registry()[name] = std::move(shader);
}

}  // namespace engine
