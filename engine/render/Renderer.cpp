/*
 * Draws each frame with OpenGL in the order Render, BeginGUI, EndGUI, PresentFrame: Render clears
 * the back buffer and gathers the UI roots' lists, the first EndGUI after it draws the cameras and
 * then the UI, and PresentFrame saves a requested capture and swaps. DrawCamera culls, sorts and
 * hands meshes to DrawMesh, which relies on Upload, UseMaterial, ProgramFor and TextureFor. Those
 * make GL objects on first use and keep them in the asset's own gpu() slot, stamped with a context
 * generation. A stamp that no longer matches means the objects are remade, not reused or deleted.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <array>
#include <unordered_map>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Frustum.h"
#include "engine/render/GlApi.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"
#include "engine/render/Window.h"
#include "engine/ui/GUI.h"
#include "engine/ui/UIDrawList.h"
#include "engine/ui/UIRoot.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
// Mesa compiles shader variants and starts its raster threads inside the first draws, keeping
// a little state for the life of the process; the leak checker must not count it as ours.
#define TAXI_DRIVER_CALL() __lsan::ScopedDisabler driverAllocations
#else
// In the sanitizer build this declares a local object, so it covers the rest of the enclosing
// scope; that is why some draw calls below sit in their own braces.
#define TAXI_DRIVER_CALL()
#endif

namespace engine {

namespace {

Renderer* gCurrent = nullptr;
// Incremented before use, so the first renderer gets 1 and 0 is left to mean that no context is
// open.
unsigned gGenerations = 0;
// The generation of the open GL context; GL names of any other one are dead and never deleted.
unsigned gLiveGeneration = 0;

// The next smaller mip level of RGBA pixels: each pixel the mean of the 2 x 2 it covers (an odd
// last row or column is counted twice).
std::vector<uint8_t> HalfSizeRgba(const std::vector<uint8_t>& pixels, int width, int height) {
  // Halving rounds down but stops at 1, so an 8 x 1 level becomes 4 x 1 and a long thin texture
  // still shrinks to 1 x 1.
  const int w = std::max(width / 2, 1), h = std::max(height / 2, 1);
  std::vector<uint8_t> half(static_cast<size_t>(w) * h * 4);
  // The clamp acts when a side is already 1: the second sample on that axis then reads the same
  // row or column again instead of running past the pixels.
  auto at = [&](int x, int y, int channel) -> int {
    x = std::min(x, width - 1);
    y = std::min(y, height - 1);
    return pixels[(static_cast<size_t>(y) * width + x) * 4 + channel];
  };
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      for (int c = 0; c < 4; ++c) {
        const int sum = at(2 * x, 2 * y, c) + at(2 * x + 1, 2 * y, c) + at(2 * x, 2 * y + 1, c) +
                        at(2 * x + 1, 2 * y + 1, c);
        // Adding 2 before dividing by 4 rounds to the nearest value: samples 1, 2, 2, 2 sum to 7
        // and give 2, not 1. The largest sum, 1020, gives 255 and so fits the byte.
        half[(static_cast<size_t>(y) * w + x) * 4 + c] = static_cast<uint8_t>((sum + 2) / 4);
      }
    }
  }
  return half;
}

#ifndef __EMSCRIPTEN__
// Which channel each of red, green, blue and alpha reads, on the bound 2D texture.
void SetSwizzle(const GLint (&channels)[4]) {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, channels[0]);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, channels[1]);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, channels[2]);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, channels[3]);
}
#endif

// Gives null for an empty slot, for a handle of another type and for one from a closed context.
// Callers treat all three alike: they make a new handle and move it into the slot, and the old
// one's destructor then skips its GL deletes because the generations differ.
template <class Handle>
Handle* LiveHandle(std::unique_ptr<GpuHandle>& slot) {
  auto* handle = dynamic_cast<Handle*>(slot.get());
  return handle && handle->generation == gLiveGeneration ? handle : nullptr;
}

// This must agree with the attribute sizes and the order of values in Upload; a vertex takes 48
// bytes.
constexpr int kFloatsPerVertex = 12;  // position 3, normal 3, uv 2, colour 4

// Puts the version line first, as GLSL demands, then the variant's defines, then the source. A
// failed compile is logged but the shader name is still returned, so the caller must delete it in
// either case.
GLuint Compile(GLenum type, const std::string& defines, const std::string& source,
               const std::string& shaderName) {
#ifdef __EMSCRIPTEN__
  // WebGL 2 takes GLSL ES 3.00; the stages share uniforms, so both name one precision.
  std::string full = "#version 300 es\nprecision highp float;\n" + defines + source;
#else
  std::string full = "#version 330 core\n" + defines + source;
#endif
  const char* text = full.c_str();
  GLuint shader = glCreateShader(type);
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    Log::Error("shader '" + shaderName + "' does not compile: " + log);
  }
  return shader;
}

// The inverse transpose keeps normals perpendicular under uneven scale. With x scaled by 2, the
// surface direction (1, -1, 0) becomes (2, -1, 0) and its normal (1, 1, 0) becomes (0.5, 1, 0),
// whose dot product is still 0.
Matrix4x4 NormalMatrix(const Matrix4x4& model) {
  return model.inverse().transpose();
}

// Copies the upper 3 x 3 part column by column, as glUniformMatrix3fv reads it without
// transposing: row 0 of column 1 goes to out[3].
void NormalMatrix3(const Matrix4x4& m, float out[9]) {
  for (int c = 0; c < 3; ++c) {
    for (int r = 0; r < 3; ++r) out[c * 3 + r] = m(r, c);
  }
}

}  // namespace

// One linked shader variant. The destructor deletes the GL program only while the context that
// made it is open, since the same number could name something else in a later one.
struct Renderer::Program : GpuHandle {
  GLuint id = 0;
  std::unordered_map<std::string, GLint> locations;
  ~Program() override {
    if (generation == gLiveGeneration) glDeleteProgram(id);
  }
  // Looks a uniform up once and remembers the answer, including -1 for a name the program does not
  // use. GL ignores writes to location -1, so callers can set uniforms without asking whether the
  // shader has them.
  GLint Location(const std::string& name) {
    auto it = locations.find(name);
    if (it != locations.end()) return it->second;
    GLint location = glGetUniformLocation(id, name.c_str());
    locations.emplace(name, location);
    return location;
  }
};

// A shader's programs, one per variant: bit 0 the mesh has normals, bit 1 a main texture.
struct Renderer::ShaderPrograms : GpuHandle {
  std::array<std::unique_ptr<Program>, 4> variants;
};

// The GL side of one mesh, owned through the mesh's gpu() slot and filled by Upload.
struct Renderer::MeshBuffers : GpuHandle {
  GLuint vao = 0, vbo = 0, ebo = 0;
  size_t vertexBytes = 0, indexBytes = 0;  // allocated sizes
  // Differs from the 0 a new mesh starts with, so the first Upload fills the buffers even for a
  // mesh that was never changed.
  unsigned version = ~0u;
  GLsizei indexCount = 0;
  bool hasNormals = false;
  ~MeshBuffers() override {
    if (generation != gLiveGeneration) return;
    glDeleteBuffers(1, &vbo);
    glDeleteBuffers(1, &ebo);
    glDeleteVertexArrays(1, &vao);
  }
};

// The GL name of one texture with the version of the pixels last sent, which lets TextureFor skip
// textures that have not changed.
struct Renderer::TextureName : GpuHandle {
  GLuint id = 0;
  unsigned version = ~0u;
  ~TextureName() override {
    if (generation == gLiveGeneration) glDeleteTextures(1, &id);
  }
};

// One queued draw. The pointers are borrowed from the scene and the batcher and are used only
// within the DrawCamera call that queued them; the next call clears the lists first.
struct Renderer::Draw {
  Mesh* mesh;
  const Material* material;
  Matrix4x4 model;
  // The square orders distances just as the distance itself would, without a square root.
  float distance;  // squared, from the camera
};

// The colour texture and depth buffer a camera with an image effect draws into. It carries no
// generation check, so it must be destroyed while its GL context is still open.
struct Renderer::OffscreenTarget {
  GLuint framebuffer = 0, color = 0, depth = 0;
  int width = 0, height = 0;
  ~OffscreenTarget() {
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &color);
    glDeleteRenderbuffers(1, &depth);
  }
};

// Makes GL calls at once, so the window's context must already be current. The effect quad
// measures 2 x 2 because clip space runs from -1 to 1 on both axes.
Renderer::Renderer(Window& window, RendererSettings settings)
    : window_(window),
      settings_(settings),
      batcher_(settings.staticCellSize),
      effectQuad_(Mesh::Quad({2, 2})),
      uiMaterial_(std::make_unique<Material>("Unlit")) {
  glEnable(GL_DEPTH_TEST);
  // Equal depth passes, so of two surfaces at the same depth the one drawn later shows.
  glDepthFunc(GL_LEQUAL);
  // Front faces wind clockwise on screen, as the left-handed world has them.
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);
  gCurrent = this;
  // From here on, handles made under an earlier renderer fail the check in LiveHandle and are
  // remade when next used.
  gLiveGeneration = ++gGenerations;
}

// The offscreen target goes first, while its names are still valid. With the live generation at 0,
// handles in assets that outlive the renderer, and in its own meshes destroyed after this body,
// leave their GL names alone.
Renderer::~Renderer() {
  offscreen_.reset();
  if (gCurrent == this) gCurrent = nullptr;
  gLiveGeneration = 0;
}

Renderer* Renderer::current() {
  return gCurrent;
}

// Only stores the path; the next PresentFrame writes the file. A second request before then
// replaces the first.
void Renderer::RequestScreenshot(std::string path) {
  screenshotPath_ = std::move(path);
}

void Renderer::Render() {
  // The request is handled before the size and mode are read below, and cleared so that it applies
  // once.
  if (Screen::fullScreenRequest) {
    window_.SetFullscreen(*Screen::fullScreenRequest);
    Screen::fullScreenRequest.reset();
  }
  // A window reporting 0 counts as 1 pixel, because a projection over a zero width or height has
  // no finite scale.
  Screen::width = std::max(window_.width(), 1);
  Screen::height = std::max(window_.height(), 1);
  Screen::fullScreen = window_.fullscreen();
  stats_ = {};
  // This must run before the cameras are drawn: DrawCamera takes the batches from it and asks it
  // which renderers they already contain.
  batcher_.Update();
  stats_.staticBatches = static_cast<int>(batcher_.batches().size());

  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, Screen::width, Screen::height);
  const Color& empty = settings_.emptyScreen;
  glClearColor(empty.r, empty.g, empty.b, 1);
  // glClear obeys the depth mask, so with writes left off the old depth values would survive the
  // clear.
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // The cameras and the UI are drawn with the GUI, once it is known what covers what.
  frameUI_.Clear();
  for (UIRoot* root : UIRoot::all()) {
    UIDrawList list;
    root->BuildDrawList(list);
    frameUI_.Append(list);
  }
  // Tells the next EndGUI that a frame is waiting for its cameras and UI. EndGUI resets it, so a
  // further GUI pass in the same frame draws only its own list on top.
  composing_ = true;
}

void Renderer::BeginGUI() {
  GUI::BeginFrame();
}

// The first call after Render composes the whole frame: the GUI list goes behind the roots' lists
// in order and thus on top on screen, then cameras, then what is visible of the UI. Later calls
// draw just their own GUI list.
void Renderer::EndGUI() {
  if (!composing_) {
    DrawUI(GUI::drawList());
  } else {
    // What a full-screen sheet covers is not drawn, nor a dim under another: a stack of
    // screens costs what its top shows.
    frameUI_.Append(GUI::drawList());
    bool covered = false;
    const UIDrawList visible = frameUI_.WithoutHidden(
        {0, 0, static_cast<float>(Screen::width), static_cast<float>(Screen::height)}, covered);
    // WithoutHidden reports through this flag that the UI hides the whole screen, in which case no
    // camera is drawn at all.
    if (!covered) {
      for (Camera* camera : Camera::allCameras()) DrawCamera(*camera);
    }
    DrawUI(visible);
    composing_ = false;
  }
  GUI::EndFrame();
}

// The capture has to come before the swap, since the back buffer's content is undefined
// afterwards. The path is cleared whether or not the file could be written, so a failed save is
// not tried again on the next frame.
void Renderer::PresentFrame() {
  if (captureRequested_ || !screenshotPath_.empty()) {
    ReadBackBuffer(captured_);
    if (!screenshotPath_.empty()) captured_.SavePng(screenshotPath_);
    screenshotPath_.clear();
    captureRequested_ = false;
  }
  TAXI_DRIVER_CALL();
  window_.SwapBuffers();
  // Returns the UI meshes to the pool; the next frame refills them and reuses their buffers.
  uiMeshesUsed_ = 0;
}

// Draws the scene as one camera sees it, straight to the back buffer or, with an image effect,
// into the offscreen target first. The view, camera position and light it stores in members are
// what DrawMesh sends to the shaders, so they must be set before the queues are drawn.
void Renderer::DrawCamera(Camera& camera) {
  const bool effect = camera.imageEffect != nullptr;
  if (effect) {
    // The target is kept between frames and remade only when the screen size changes; assigning
    // the new one deletes the old GL objects.
    if (!offscreen_ || offscreen_->width != Screen::width || offscreen_->height != Screen::height) {
      offscreen_ = std::make_unique<OffscreenTarget>();
      offscreen_->width = Screen::width;
      offscreen_->height = Screen::height;
      glGenFramebuffers(1, &offscreen_->framebuffer);
      glGenTextures(1, &offscreen_->color);
      glBindTexture(GL_TEXTURE_2D, offscreen_->color);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, Screen::width, Screen::height, 0, GL_RGBA,
                   GL_UNSIGNED_BYTE, nullptr);
      // GL's default minifying filter expects mip levels. This texture has only level 0 and would
      // count as incomplete without this.
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      // Clamping keeps an effect that samples past the border from picking up the opposite edge.
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      glGenRenderbuffers(1, &offscreen_->depth);
      glBindRenderbuffer(GL_RENDERBUFFER, offscreen_->depth);
      glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, Screen::width, Screen::height);
      glBindFramebuffer(GL_FRAMEBUFFER, offscreen_->framebuffer);
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, offscreen_->color,
                             0);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                offscreen_->depth);
    }
    // Needed outside the branch above too, because a target kept from an earlier frame is not
    // bound yet.
    glBindFramebuffer(GL_FRAMEBUFFER, offscreen_->framebuffer);
  }

  glDepthMask(GL_TRUE);
  const Color& bg = camera.backgroundColor;
  glClearColor(bg.r, bg.g, bg.b, 1);
  // With an effect, colour and depth are both cleared whatever the flags say, as the target still
  // holds the last image drawn into it. Without one, Depth clears only depth and Nothing clears
  // neither.
  if (camera.clearFlags == CameraClearFlags::SolidColor) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else if (camera.clearFlags == CameraClearFlags::Depth || effect) {
    glClear(effect ? GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT : GL_DEPTH_BUFFER_BIT);
  }

  // The right-hand matrix applies first: world to camera space, then camera to clip space.
  viewProjection_ = camera.projectionMatrix() * camera.worldToCameraMatrix();
  cameraPosition_ = camera.transform().position();
  if (Light* light = Light::main()) {
    lightDirection_ = light->direction();
    lightColor_ = light->color * light->intensity;
  } else {
    // Both values are set even without a light, so the shaders do not get those of an earlier
    // frame or camera.
    lightDirection_ = Vector3::down();
    lightColor_ = Color::black();
  }

  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
  const Frustum frustum(viewProjection_);
  // Clearing keeps the storage, so the queues need no new allocation once they have grown to the
  // scene's size.
  opaque_.clear();
  transparent_.clear();
  // Transparent batches keep distance 0 and so come last; other transparent meshes go by the
  // distance to their origin.
  auto queue = [&](Mesh& mesh, const Material& material, const Matrix4x4& model,
                   const Bounds& bounds, float transparentDistance) {
    if (material.alphaBlend) {
      transparent_.push_back({&mesh, &material, model, transparentDistance});
    } else {
      opaque_.push_back(
          {&mesh, &material, model, (bounds.center - cameraPosition_).sqrMagnitude()});
    }
  };
  for (const StaticBatcher::Batch& batch : batcher_.batches()) {
    if (!frustum.Intersects(batch.bounds)) {
      ++stats_.culled;
      continue;
    }
    // A batch's vertices and bounds are already in world space, hence the identity matrix.
    queue(*batch.mesh, *batch.material, Matrix4x4::identity(), batch.bounds, 0);
  }
  for (MeshRenderer* renderer : MeshRenderer::all()) {
    // Renderers merged into a batch were queued above and would otherwise be drawn twice.
    if (batcher_.Covers(renderer) || !renderer->sharedMaterial()) continue;
    MeshFilter* filter = renderer->filter();
    if (!filter || !filter->mesh) continue;
    Matrix4x4 model = renderer->transform().localToWorldMatrix();
    // The frustum's planes are in world space, so the mesh's own box has to be moved there before
    // the test.
    Bounds bounds = TransformBounds(filter->mesh->bounds(), model);
    // A mesh that changes often may have moved its vertices since its bounds were taken.
    if (!filter->mesh->isDynamic() && !frustum.Intersects(bounds)) {
      ++stats_.culled;
      continue;
    }
    queue(*filter->mesh, *renderer->sharedMaterial(), model, bounds,
          (renderer->transform().position() - cameraPosition_).sqrMagnitude());
  }
  // Opaque near to far, so the depth test turns away hidden pixels before they are shaded (by
  // the centre of the bounds, so a ground under everything comes late, not first);
  // transparent far to near, so nearer glass and smoke blend over what lies behind.
  std::stable_sort(opaque_.begin(), opaque_.end(),
                   [](const Draw& a, const Draw& b) { return a.distance < b.distance; });
  // Squared distances 4, 0 and 25 draw as 25, 4, 0. The stable sort leaves equal distances in the
  // order they were queued, so they do not swap from frame to frame.
  std::stable_sort(transparent_.begin(), transparent_.end(),
                   [](const Draw& a, const Draw& b) { return a.distance > b.distance; });
  // Opaque meshes go first so that their depth is in place when the transparent ones are tested
  // against it.
  for (const Draw& d : opaque_) DrawMesh(*d.mesh, *d.material, d.model);
  for (const Draw& d : transparent_) DrawMesh(*d.mesh, *d.material, d.model);
  // The last transparent material leaves blending on and depth writes off; later clears and draws
  // expect the opposite.
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);

  if (effect) {
    // The target must be unbound before its texture is sampled, since reading a texture while
    // drawing into it is undefined in GL.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    DrawImageEffect(*camera.imageEffect, offscreen_->color);
  }
}

// Upload comes first because it tells whether the mesh has normals, which picks the shader
// variant; UseMaterial then makes that program current, as the uniform calls need.
void Renderer::DrawMesh(Mesh& mesh, const Material& material, const Matrix4x4& model) {
  MeshBuffers& buffers = Upload(mesh);
  // Zero for an empty mesh and for one whose indices Upload rejected.
  if (buffers.indexCount == 0) return;
  Program& program = UseMaterial(material, buffers.hasNormals);
  float normal[9];
  NormalMatrix3(NormalMatrix(model), normal);
  glUniformMatrix4fv(program.Location("u_Model"), 1, GL_FALSE, model.data());
  glUniformMatrix4fv(program.Location("u_ViewProj"), 1, GL_FALSE, viewProjection_.data());
  glUniformMatrix3fv(program.Location("u_NormalMatrix"), 1, GL_FALSE, normal);
  glUniform3f(program.Location("u_CameraPos"), cameraPosition_.x, cameraPosition_.y,
              cameraPosition_.z);
  glUniform3f(program.Location("u_LightDir"), lightDirection_.x, lightDirection_.y,
              lightDirection_.z);
  glUniform3f(program.Location("u_LightColor"), lightColor_.r, lightColor_.g, lightColor_.b);
  glUniform3f(program.Location("u_Ambient"), settings_.ambient.r, settings_.ambient.g,
              settings_.ambient.b);
  glUniform1i(program.Location("u_HasNormals"), buffers.hasNormals ? 1 : 0);
  // The vertex array brings its vertex layout and index buffer along, so nothing else needs
  // binding for the draw.
  glBindVertexArray(buffers.vao);
  {
    TAXI_DRIVER_CALL();
    glDrawElements(GL_TRIANGLES, buffers.indexCount, GL_UNSIGNED_INT, nullptr);
  }
  ++stats_.drawCalls;
  stats_.triangles += buffers.indexCount / 3;
}

// Sends the whole list as one mesh and draws each batch as a range of its indices, in list order,
// so later batches cover earlier ones. The depth test is switched off for this and back on at the
// end.
void Renderer::DrawUI(const UIDrawList& list) {
  if (list.indices.empty()) return;
  // Each call in a frame takes a mesh of its own, so it never rewrites buffers that an earlier
  // draw of the frame may still be reading. The pool grows to the largest number of calls in one
  // frame.
  if (uiMeshesUsed_ == uiMeshes_.size()) {
    uiMeshes_.push_back(std::make_unique<Mesh>());
    uiMeshes_.back()->MarkDynamic();
  }
  Mesh& mesh = *uiMeshes_[uiMeshesUsed_++];
  mesh.SetVertices(list.positions);
  mesh.SetUVs(list.uv);
  mesh.SetColors(list.colors);
  mesh.SetTriangles(list.indices);
  MeshBuffers& buffers = Upload(mesh);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  // The bottom is given as the screen height and the top as 0, so y runs downwards: pixel (0, 0)
  // lands in the top left corner, at (-1, 1) in clip space.
  Matrix4x4 ortho = Matrix4x4::Ortho(0, static_cast<float>(Screen::width),
                                     static_cast<float>(Screen::height), 0, -1, 1);
  Matrix4x4 identity = Matrix4x4::identity();
  float normal[9];
  NormalMatrix3(identity, normal);
  glBindVertexArray(buffers.vao);
  for (const UIDrawBatch& batch : list.batches) {
    // A batch without a texture, or with the shared white one, passes 0 and leaves the choice to
    // UseMaterial.
    const bool textured = batch.texture && batch.texture != Texture2D::white();
    Program& program =
        UseMaterial(*uiMaterial_, buffers.hasNormals, textured ? TextureFor(*batch.texture) : 0);
    // This has to follow UseMaterial in each round, because that call sets the blend state from
    // the material and would undo it.
    glEnable(GL_BLEND);
    // Alpha has its own factors so that it adds up as coverage: alpha 0.5 over an opaque pixel
    // gives 0.5 + 1 x 0.5 = 1. With the colour factors it would give 0.25 + 0.5 = 0.75 and leave
    // the target partly transparent.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUniformMatrix4fv(program.Location("u_Model"), 1, GL_FALSE, identity.data());
    glUniformMatrix4fv(program.Location("u_ViewProj"), 1, GL_FALSE, ortho.data());
    glUniformMatrix3fv(program.Location("u_NormalMatrix"), 1, GL_FALSE, normal);
    TAXI_DRIVER_CALL();
    // The last argument is a byte offset into the bound index buffer, not an address: first index
    // 6 starts at byte 24, with 4 bytes per index.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<uintptr_t>(batch.firstIndex) * 4));
    ++stats_.drawCalls;
    stats_.triangles += static_cast<int>(batch.indexCount / 3);
  }
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);
}

// Draws the camera's finished image over the back buffer through the effect's material, with the
// source taking the place of its main texture. Unlike DrawMesh it sends no light, ambient or
// camera position, so an effect shader cannot count on those.
void Renderer::DrawImageEffect(const Material& material, unsigned sourceTexture) {
  MeshBuffers& buffers = Upload(*effectQuad_);
  Program& program = UseMaterial(material, buffers.hasNormals, sourceTexture);
  Matrix4x4 identity = Matrix4x4::identity();
  float normal[9];
  NormalMatrix3(identity, normal);
  glUniformMatrix4fv(program.Location("u_Model"), 1, GL_FALSE, identity.data());
  glUniformMatrix4fv(program.Location("u_ViewProj"), 1, GL_FALSE, identity.data());
  glUniformMatrix3fv(program.Location("u_NormalMatrix"), 1, GL_FALSE, normal);
  // With the depth test off GL writes no depth either, so the quad covers the screen and leaves
  // the depth buffer as it was.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(buffers.vao);
  {
    TAXI_DRIVER_CALL();
    glDrawElements(GL_TRIANGLES, buffers.indexCount, GL_UNSIGNED_INT, nullptr);
  }
  ++stats_.drawCalls;
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);
}

// Makes the material's program current and sets its textures, parameters, blending and depth
// writes. Callers add the per-draw uniforms to the returned program, and must reset the blend and
// depth state themselves once they are done.
Renderer::Program& Renderer::UseMaterial(const Material& material, bool meshHasNormals,
                                         unsigned mainTextureOverride) {
  // The shared white texture counts as none, so plain coloured materials use the variant without a
  // main texture. An override selects the textured variant.
  const bool mainTexture = mainTextureOverride != 0 ||
                           (material.mainTexture && material.mainTexture != Texture2D::white());
  Program& program = ProgramFor(*material.shader(), meshHasNormals, mainTexture);
  glUseProgram(program.id);
  // White is still bound when the material has no texture, which leaves the sampler with a valid
  // one to read.
  Texture2D& main = material.mainTexture ? *material.mainTexture : *Texture2D::white();
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, mainTextureOverride ? mainTextureOverride : TextureFor(main));
  glUniform1i(program.Location("_MainTex"), 0);
  const Color& c = material.color;
  glUniform4f(program.Location("_Color"), c.r, c.g, c.b, c.a);
  int unit = 1;
  for (const auto& [name, texture] : material.textures()) {
    if (!texture) continue;
    // The unit is selected before TextureFor runs, because an upload there binds to the active
    // unit and would otherwise replace the main texture on unit 0. Empty entries take no unit.
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, TextureFor(*texture));
    glUniform1i(program.Location(name), unit++);
  }
  glActiveTexture(GL_TEXTURE0);
  for (const auto& [name, value] : material.floats()) glUniform1f(program.Location(name), value);
  for (const auto& [name, value] : material.colors()) {
    glUniform4f(program.Location(name), value.r, value.g, value.b, value.a);
  }
  if (material.alphaBlend) {
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Transparent surfaces are tested against depth but do not write it, so one does not cut away
    // another drawn after it.
    glDepthMask(GL_FALSE);
  } else {
    // Set explicitly because the material used before this one may have been transparent.
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
  }
  return program;
}

// Builds a variant the first time a mesh and material need it and then keeps it with the shader. A
// program that failed to compile or link is kept as well, so the error is logged once per variant
// and context, not at every draw.
Renderer::Program& Renderer::ProgramFor(Shader& shader, bool meshHasNormals, bool mainTexture) {
  auto* programs = LiveHandle<ShaderPrograms>(shader.gpu());
  if (!programs) {
    auto made = std::make_unique<ShaderPrograms>();
    made->generation = gLiveGeneration;
    programs = made.get();
    shader.gpu() = std::move(made);
  }
  std::unique_ptr<Program>& slot =
      programs->variants[(meshHasNormals ? 1 : 0) | (mainTexture ? 2 : 0)];
  if (slot) return *slot;
  auto program = std::make_unique<Program>();
  program->generation = gLiveGeneration;
  TAXI_DRIVER_CALL();
  std::string defines;
  if (meshHasNormals) defines += "#define TAXI_MESH_NORMALS\n";
  if (mainTexture) defines += "#define TAXI_MAIN_TEXTURE\n";
  GLuint vertex = Compile(GL_VERTEX_SHADER, defines, shader.vertexSource(), shader.name());
  GLuint fragment = Compile(GL_FRAGMENT_SHADER, defines, shader.fragmentSource(), shader.name());
  program->id = glCreateProgram();
  glAttachShader(program->id, vertex);
  glAttachShader(program->id, fragment);
  glLinkProgram(program->id);
  // Attached shaders are only marked for deletion here; GL frees them together with the program.
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint ok = 0;
  glGetProgramiv(program->id, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetProgramInfoLog(program->id, sizeof log, nullptr, log);
    Log::Error("shader '" + shader.name() + "' does not link: " + log);
  }
  slot = std::move(program);
  return *slot;
}

// Brings the mesh's buffers up to date and returns them. Nothing is sent while the version
// matches, and the vertex array may then not be bound, so callers bind it themselves.
Renderer::MeshBuffers& Renderer::Upload(Mesh& mesh) {
  auto* buffers = LiveHandle<MeshBuffers>(mesh.gpu());
  if (!buffers) {
    auto made = std::make_unique<MeshBuffers>();
    made->generation = gLiveGeneration;
    glGenVertexArrays(1, &made->vao);
    glGenBuffers(1, &made->vbo);
    glGenBuffers(1, &made->ebo);
    glBindVertexArray(made->vao);
    // glVertexAttribPointer records whichever array buffer is bound at that moment, so this must
    // come before the loop.
    glBindBuffer(GL_ARRAY_BUFFER, made->vbo);
    const GLsizei stride = kFloatsPerVertex * sizeof(float);
    // Position, normal, uv and colour on attributes 0 to 3, at byte offsets 0, 12, 24 and 32. A
    // change here must be matched in the values written below and in the shaders.
    const int sizes[4] = {3, 3, 2, 4};
    size_t offset = 0;
    for (GLuint attribute = 0; attribute < 4; ++attribute) {
      glEnableVertexAttribArray(attribute);
      glVertexAttribPointer(attribute, sizes[attribute], GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<const void*>(offset * sizeof(float)));
      offset += sizes[attribute];
    }
    // Bound while the vertex array is current, so the array remembers it as its index buffer.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, made->ebo);
    buffers = made.get();
    mesh.gpu() = std::move(made);
  }
  if (buffers->version == mesh.version()) return *buffers;

  const auto& vertices = mesh.vertices();
  const auto& normals = mesh.normals();
  const auto& uv = mesh.uv();
  const auto& colors = mesh.colors();
  const size_t n = vertices.size();
  scratch_.resize(n * kFloatsPerVertex);
  for (size_t i = 0; i < n; ++i) {
    float* v = &scratch_[i * kFloatsPerVertex];
    // An array counts only when it has exactly one entry per vertex. Otherwise the vertices get a
    // zero normal, a zero uv or white.
    Vector3 normal = normals.size() == n ? normals[i] : Vector3::zero();
    Vector2 texture = uv.size() == n ? uv[i] : Vector2::zero();
    Color color = colors.size() == n ? colors[i] : Color::white();
    const float values[kFloatsPerVertex] = {vertices[i].x, vertices[i].y, vertices[i].z, normal.x,
                                            normal.y,      normal.z,      texture.x,     texture.y,
                                            color.r,       color.g,       color.b,       color.a};
    std::copy(values, values + kFloatsPerVertex, v);
  }
  const GLenum usage = mesh.isDynamic() ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
  // The index data below goes to the buffer this vertex array holds, so without this bind it would
  // end up in another mesh's.
  glBindVertexArray(buffers->vao);
  glBindBuffer(GL_ARRAY_BUFFER, buffers->vbo);
  size_t vertexBytes = scratch_.size() * sizeof(float);
  // Smaller data is written in place and the allocated size stays. After 100 vertices (4800
  // bytes), 60 vertices reuse the buffer while 120 (5760 bytes) allocate a larger one.
  if (vertexBytes <= buffers->vertexBytes && vertexBytes > 0) {
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertexBytes), scratch_.data());
  } else {
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexBytes), scratch_.data(), usage);
    buffers->vertexBytes = vertexBytes;
  }
  // Indices past the vertices would read outside the buffer; such a mesh draws nothing.
  const auto& triangles = mesh.triangles();
  bool valid = std::all_of(triangles.begin(), triangles.end(), [n](uint32_t i) { return i < n; });
  // Rejected indices count as 0 bytes, so both branches below are skipped and the index count
  // becomes 0. The version is still recorded, so the mesh is not checked again until it changes.
  size_t indexBytes = valid ? triangles.size() * sizeof(uint32_t) : 0;
  if (indexBytes <= buffers->indexBytes && indexBytes > 0) {
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(indexBytes),
                    triangles.data());
  } else if (indexBytes > 0) {
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexBytes), triangles.data(),
                 usage);
    buffers->indexBytes = indexBytes;
  }
  buffers->indexCount = static_cast<GLsizei>(indexBytes / sizeof(uint32_t));
  buffers->hasNormals = n > 0 && normals.size() == n;
  buffers->version = mesh.version();
  return *buffers;
}

// Returns the GL name for the texture, sending its pixels first if they changed. An upload leaves
// it bound to the active unit, an unchanged one is not bound at all, so callers always bind the
// result.
unsigned Renderer::TextureFor(Texture2D& texture) {
  auto* name = LiveHandle<TextureName>(texture.gpu());
  if (!name) {
    auto made = std::make_unique<TextureName>();
    made->generation = gLiveGeneration;
    glGenTextures(1, &made->id);
    name = made.get();
    texture.gpu() = std::move(made);
  }
  if (name->version == texture.version()) return name->id;
  // The first upload may come before the first draw and set up the driver's lasting state.
  TAXI_DRIVER_CALL();
  glBindTexture(GL_TEXTURE_2D, name->id);
  // Rows are tightly packed. With GL's default alignment of 4, a one-byte-per-pixel row 5 wide
  // would be read as 8 bytes.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // A null pointer makes GL allocate the texture with undefined content.
  const void* pixels = texture.rawData().empty() ? nullptr : texture.rawData().data();
#ifdef __EMSCRIPTEN__
  // WebGL 2 has no texture swizzle: shaders see white with that alpha only in RGBA.
  std::vector<uint8_t> whitened;
  if (texture.format() == TextureFormat::Alpha8 && pixels) {
    // Fills all four channels with 255, then the loop overwrites only the alpha byte of each
    // pixel.
    whitened.assign(texture.rawData().size() * 4, 255);
    for (size_t i = 0; i < texture.rawData().size(); ++i)
      whitened[i * 4 + 3] = texture.rawData()[i];
    pixels = whitened.data();
  }
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.width(), texture.height(), 0, GL_RGBA,
               GL_UNSIGNED_BYTE, pixels);
#else
  if (texture.format() == TextureFormat::Alpha8) {
    // A quarter of the memory of RGBA; the swizzle makes shaders see white with that alpha.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, texture.width(), texture.height(), 0, GL_RED,
                 GL_UNSIGNED_BYTE, pixels);
    const GLint whiteWithAlpha[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    SetSwizzle(whiteWithAlpha);
  } else {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.width(), texture.height(), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, pixels);
    // Set back explicitly because the same GL name may have held an Alpha8 picture before, and the
    // swizzle stays with the name.
    const GLint identity[4] = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA};
    SetSwizzle(identity);
  }
#endif
  const bool point = texture.filterMode == FilterMode::Point;
  GLint magnify = point ? GL_NEAREST : GL_LINEAR;
  GLint minify = magnify;
  // Alpha8 is left out because HalfSizeRgba reads four bytes per pixel.
  if (texture.mipmaps() && texture.format() != TextureFormat::Alpha8 && pixels) {
    // Made here rather than by glGenerateMipmap: a software driver renders those levels, and its
    // idle scenes then keep the texture as a render target, so that every later draw sampling it
    // waits for the whole frame to be rasterised.
    std::vector<uint8_t> level;
    int width = texture.width(), height = texture.height();
    // Goes all the way to 1 x 1, as a mipmapped filter needs the full chain: 8 x 2 yields 4 x 1, 2
    // x 1 and 1 x 1. Each level is made from the one before it, so width and height must still be
    // the previous level's when HalfSizeRgba is called.
    for (int index = 1; width > 1 || height > 1; ++index) {
      level = HalfSizeRgba(index == 1 ? texture.rawData() : level, width, height);
      width = std::max(width / 2, 1);
      height = std::max(height / 2, 1);
      glTexImage2D(GL_TEXTURE_2D, index, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   level.data());
    }
    minify = point ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR;
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minify);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magnify);
  GLint wrap = texture.wrapMode == TextureWrapMode::Clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  name->version = texture.version();
  return name->id;
}

// Copies the back buffer into the image at the current screen size, so it must run after drawing
// and before the swap.
void Renderer::ReadBackBuffer(Image& into) {
  const int w = Screen::width, h = Screen::height;
  std::vector<uint8_t> bottomUp(static_cast<size_t>(w) * h * 4);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  into.width = w;
  into.height = h;
  into.rgba.resize(bottomUp.size());
  const size_t row = static_cast<size_t>(w) * 4;
  for (int y = 0; y < h; ++y) {
    // GL returns the bottom row first and the image stores the top row first: with 3 rows, image
    // row 0 comes from row 2.
    std::copy_n(&bottomUp[static_cast<size_t>(h - 1 - y) * row], row, &into.rgba[y * row]);
  }
  // The screen is opaque whatever alpha the blending left behind.
  for (size_t i = 3; i < into.rgba.size(); i += 4) into.rgba[i] = 255;
}

}  // namespace engine
