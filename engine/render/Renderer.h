#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Matrix4x4.h"
#include "engine/core/Subsystem.h"
#include "engine/render/Image.h"
#include "engine/render/StaticBatcher.h"
#include "engine/ui/UIDrawList.h"

namespace engine {

class Camera;
class Material;
class Mesh;
class Shader;
class Texture2D;
class Window;

struct RendererSettings {
  Color ambient = {0.42f, 0.44f, 0.5f, 1};  // light every surface gets, linear RGB
  Color emptyScreen = Color::black();       // clear colour when no camera is live
  float staticCellSize = 100;  // m, side of the ground cells static batches are split into
};

// What the last frame cost.
struct RenderStats {
  int drawCalls = 0;
  int triangles = 0;
  int staticBatches = 0;
  int culled = 0;  // batches and renderers outside every camera's view, summed over cameras
};

// Draws the world through every live camera, then the UI roots, then the immediate-mode GUI,
// and shows the frame. It exists only with a window: headless runs have no renderer, and the
// components it draws keep working without it.
class Renderer : public Subsystem {
 public:
  explicit Renderer(Window& window, RendererSettings settings = {});
  ~Renderer() override;
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  void Render() override;
  void BeginGUI() override;
  void EndGUI() override;
  void PresentFrame() override;

  // Writes the next finished frame to a PNG file.
  void RequestScreenshot(std::string path);
  // Keeps a copy of the next finished frame in capturedImage().
  void RequestCapture() { captureRequested_ = true; }
  const Image& capturedImage() const { return captured_; }

  const RenderStats& stats() const { return stats_; }
  Window& window() const { return window_; }
  // The renderer of the running game; null headless.
  static Renderer* current();

 private:
  struct Program;
  struct MeshBuffers;
  struct TextureName;
  struct OffscreenTarget;
  struct Draw;

  void DrawCamera(Camera& camera);
  void DrawMesh(Mesh& mesh, const Material& material, const Matrix4x4& model);
  void DrawUI(const UIDrawList& list);
  void DrawImageEffect(const Material& material, unsigned sourceTexture);
  struct ShaderPrograms;
  // A main texture is sampled when the material has one other than the white texture, or
  // `mainTextureOverride` names one.
  Program& UseMaterial(const Material& material, bool meshHasNormals,
                       unsigned mainTextureOverride = 0);
  Program& ProgramFor(Shader& shader, bool meshHasNormals, bool mainTexture);
  MeshBuffers& Upload(Mesh& mesh);
  unsigned TextureFor(Texture2D& texture);
  void ReadBackBuffer(Image& into);

  Window& window_;
  RendererSettings settings_;
  RenderStats stats_;
  StaticBatcher batcher_;
  Matrix4x4 viewProjection_;
  Vector3 cameraPosition_;
  Vector3 lightDirection_;
  Color lightColor_;
  // One mesh for each UI list of a frame: refilling a buffer the frame has already drawn from
  // makes a software driver finish that drawing first.
  std::vector<std::unique_ptr<Mesh>> uiMeshes_;
  size_t uiMeshesUsed_ = 0;
  // The UI roots' quads of the frame being drawn, waiting for the GUI's.
  UIDrawList frameUI_;
  bool composing_ = false;
  std::shared_ptr<Mesh> effectQuad_;
  std::unique_ptr<Material> uiMaterial_;
  std::unique_ptr<OffscreenTarget> offscreen_;
  std::vector<float> scratch_;
  std::vector<Draw> opaque_, transparent_;  // kept so a frame does not allocate them
  std::string screenshotPath_;
  bool captureRequested_ = false;
  Image captured_;
};

}  // namespace engine
