// Draws a small scene into a real window and checks the read-back frame by regions. Needs a
// display (run under xvfb-run); without one the tests skip.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/render/Window.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UISprite.h"

namespace engine {
namespace {

// The channels differ and blue is strongest, so a black frame misses the blue check by 0.3, ten
// times its tolerance of 0.03.
constexpr Color kSky{0.1f, 0.15f, 0.3f, 1};

// Plain mean of the three channels, alpha left out: kSky comes to about 0.18 and pure red to 0.33,
// so the thresholds below are not perceived brightness.
float Brightness(Color c) {
  return (c.r + c.g + c.b) / 3;
}

// Mean colour of a square of pixels around (x, y), y from the top.
Color MeanAround(const Image& image, int x, int y, int radius) {
  // Alpha starts at 0 because it is summed and divided like the colour channels. A radius of 3
  // averages 7 x 7 = 49 pixels; nothing is clipped here, so callers keep the whole square inside
  // the image.
  Color sum{0, 0, 0, 0};
  int n = 0;
  for (int dy = -radius; dy <= radius; ++dy) {
    for (int dx = -radius; dx <= radius; ++dx) {
      sum = sum + image.PixelAt(x + dx, y + dy);
      ++n;
    }
  }
  return sum / static_cast<float>(n);
}

struct Pixel {
  int x, y;  // from the top-left corner
};

// One window serves the whole suite, while the world, renderer, camera and sun are made anew for
// each test, so objects and draw counts do not leak from one test into the next.
class RenderSceneTest : public ::testing::Test {
 protected:
  // Returning without a display leaves window_ null, which SetUp turns into a skip for each test.
  static void SetUpTestSuite() {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) return;
    // The suite owns the released pointer until TearDownTestSuite deletes it. The full-screen
    // sprites and the fixed pixel (640, 360) below rely on the 1280 x 720 size.
    window_ = Window::Open({"render test", 1280, 720, false, false}).release();
  }
  static void TearDownTestSuite() {
    delete window_;
    window_ = nullptr;
  }

  // The skip returns before renderer_ is made. GoogleTest then leaves out the test body but still
  // calls TearDown, which is why that checks for null.
  void SetUp() override {
    if (!window_) GTEST_SKIP() << "no display: run under xvfb-run -a -s \"-screen 0 1280x720x24\"";
    renderer_ = std::make_unique<Renderer>(*window_);
    world_.AddSubsystem(*renderer_);
    GameObject* cam = world_.CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    // Raised and set back along -z, the camera looks slightly down towards +z, so a box near the
    // origin shows both its top and its front face.
    cam->transform().SetPosition({0, 4, -10});
    cam->transform().LookAt(Vector3{0, 0.5f, 0});
    camera_ = cam->AddComponent<Camera>();
    camera_->backgroundColor = kSky;
    GameObject* sun = world_.CreateObject("Sun");
    // Tilted about two axes, the light meets top and front faces at different angles; the
    // brightness comparison in the first test depends on that.
    sun->transform().SetEulerAngles({50, 30, 0});
    sun->AddComponent<Light>();
  }

  void TearDown() override {
    if (renderer_) world_.RemoveSubsystem(*renderer_);
  }

  // Returns the renderer so that a caller can mark the box static before the first frame. The
  // pointer does not own it; the object was created in world_.
  MeshRenderer* AddBox(const std::string& name, Vector3 position, Vector3 size,
                       const std::shared_ptr<Material>& material) {
    GameObject* go = world_.CreateObject(name);
    go->transform().SetPosition(position);
    go->AddComponent<MeshFilter>()->mesh = Mesh::Box(size);
    auto* renderer = go->AddComponent<MeshRenderer>();
    renderer->SetSharedMaterial(material);
    return renderer;
  }

  // The capture has to be requested before the frame runs, as the frame is what fills it. The
  // image is the renderer's, so finish reading it before drawing again.
  const Image& DrawFrame() {
    renderer_->RequestCapture();
    world_.Frame(1 / 60.0f);
    return renderer_->capturedImage();
  }

  // The camera counts y from the bottom and images from the top, hence the flip: at a height of
  // 720, y = 0 becomes row 719 and y = 719 becomes row 0.
  Pixel Project(Vector3 world) const {
    Vector3 s = camera_->WorldToScreenPoint(world);
    return {static_cast<int>(s.x), Screen::height - 1 - static_cast<int>(s.y)};
  }

  static inline Window* window_ = nullptr;
  // Members are destroyed in reverse order, so the renderer goes before the world it was
  // registered with. TearDown has to unregister it first.
  World world_;
  std::unique_ptr<Renderer> renderer_;
  Camera* camera_ = nullptr;
};

TEST_F(RenderSceneTest, SceneShowsLitBoxesTexturedQuadLabelAndHalfFilledSprite) {
  auto red = std::make_shared<Material>("Diffuse");
  red->color = {0.9f, 0.15f, 0.1f, 1};
  // With a side of 2 and its centre at y = 1, the box spans y = 0 to 2, and its front face lies at
  // z = -1.
  const Vector3 boxCentre{-2.5f, 1, 0};
  AddBox("Box A", boxCentre, {2, 2, 2}, red);
  AddBox("Box B", {-2.5f, 0.5f, 3}, {1, 1, 1}, red);

  auto checker = std::make_shared<Material>("Unlit");
  checker->mainTexture = Resources::Load<Texture2D>("textures/checker");
  ASSERT_NE(checker->mainTexture, nullptr);
  // Point filtering keeps neighbouring texels from blending, so the near-pure colours counted
  // below really occur.
  checker->mainTexture->filterMode = FilterMode::Point;
  GameObject* quad = world_.CreateObject("Quad");
  const Vector3 quadCentre{2.5f, 1.2f, 0};
  quad->transform().SetPosition(quadCentre);
  // The target lies as far beyond the quad as the camera lies before it, so the quad's forward
  // axis points away from the camera and the quad is seen square on.
  quad->transform().LookAt(quadCentre + (quadCentre - camera_->transform().position()));
  quad->AddComponent<MeshFilter>()->mesh = Mesh::Quad({2.5f, 2.5f});
  quad->AddComponent<MeshRenderer>()->SetSharedMaterial(checker);

  GameObject* ui = world_.CreateObject("UI Root");
  UIRoot* root = ui->AddComponent<UIRoot>();
  GameObject* labelObject = world_.CreateObject("Title", &ui->transform());
  labelObject->transform().SetLocalPosition({-400, 280, 0});
  auto* label = labelObject->AddComponent<UILabel>();
  label->fontSize = 64;
  label->SetText("TAXI\nFARE");
  GameObject* barObject = world_.CreateObject("Bar", &ui->transform());
  barObject->transform().SetLocalPosition({0, -280, 0});
  auto* bar = barObject->AddComponent<UISprite>();
  bar->SetSpriteName("white");
  bar->width = 600;
  bar->height = 60;
  bar->color = {0.1f, 0.9f, 0.2f, 1};
  bar->SetFillAmount(0.5f);

  const Image& image = DrawFrame();
  // Project and the label's rectangle work in Screen pixels, so the regions below are only right
  // if the image has the same size.
  ASSERT_EQ(image.width, Screen::width);
  ASSERT_EQ(image.height, Screen::height);
  image.SavePng(::testing::TempDir() + "render_test_scene.png");

  // Not blank, not black: the corner shows the camera's sky.
  Color corner = MeanAround(image, 20, 20, 3);
  EXPECT_NEAR(corner.r, kSky.r, 0.03f);
  EXPECT_NEAR(corner.b, kSky.b, 0.03f);

  // The big box: red where it stands, and its top and front faces lit differently.
  Pixel top = Project(boxCentre + Vector3{0, 1, 0});
  Pixel front = Project(boxCentre + Vector3{0, 0, -1});
  // Four pixels down in the image is towards the viewer on the top face. With radius 3 the sample
  // covers the rows 1 to 7 below the projected centre.
  Color topColour = MeanAround(image, top.x, top.y + 4, 3);
  Color frontColour = MeanAround(image, front.x, front.y, 3);
  for (Color c : {topColour, frontColour}) {
    EXPECT_GT(c.r, c.g + 0.2f) << "box should be red";
    EXPECT_GT(Brightness(c), 0.1f) << "box should be lit";
  }
  EXPECT_GT(std::abs(Brightness(topColour) - Brightness(frontColour)), 0.04f)
      << "faces facing different ways should differ in light";

  // The textured quad shows both checker colours, unlit.
  Pixel q = Project(quadCentre);
  // The window is 81 x 81 = 6561 pixels, and each colour must fill more than 800 of them, about an
  // eighth. Both colours have full red; green and blue tell them apart.
  int magenta = 0, yellow = 0;
  for (int dy = -40; dy <= 40; ++dy) {
    for (int dx = -40; dx <= 40; ++dx) {
      Color c = image.PixelAt(q.x + dx, q.y + dy);
      if (c.r > 0.9f && c.g < 0.1f && c.b > 0.9f) ++magenta;
      if (c.r > 0.9f && c.g > 0.8f && c.b < 0.1f) ++yellow;
    }
  }
  EXPECT_GT(magenta, 800);
  EXPECT_GT(yellow, 800);

  // The label: bright text pixels inside its box, none of the sky's colour far from it.
  Matrix4x4 toScreen = root->LocalToScreen(labelObject->transform());
  // Local y grows upwards and screen y downwards here, so yMax gives the upper edge: a is the
  // top-left corner and b the bottom-right.
  Rect box = label->localRect();
  Vector3 a = toScreen.MultiplyPoint3x4({box.x, box.yMax(), 0});
  Vector3 b = toScreen.MultiplyPoint3x4({box.xMax(), box.y, 0});
  int white = 0;
  for (int y = static_cast<int>(a.y); y < static_cast<int>(b.y); ++y) {
    for (int x = static_cast<int>(a.x); x < static_cast<int>(b.x); ++x) {
      if (Brightness(image.PixelAt(x, y)) > 0.85f) ++white;
    }
  }
  EXPECT_GT(white, 1500);

  // The bar fills its left half only.
  Vector3 barCentre = root->LocalToScreen(barObject->transform()).MultiplyPoint3x4({0, 0, 0});
  // The bar is 600 units wide, so 150 units from its centre is the middle of either half.
  // LocalToScreen already counts y from the top, so no flip as in Project is needed.
  float quarter = 150 * root->pixelsPerUnit();
  Color filled =
      MeanAround(image, static_cast<int>(barCentre.x - quarter), static_cast<int>(barCentre.y), 4);
  Color empty =
      MeanAround(image, static_cast<int>(barCentre.x + quarter), static_cast<int>(barCentre.y), 4);
  // The bar's own green is 0.9 and the sky's is 0.15, so the limits 0.8 and 0.4 separate filled
  // from unfilled clearly.
  EXPECT_GT(filled.g, 0.8f);
  EXPECT_LT(filled.r, 0.2f);
  EXPECT_LT(empty.g, 0.4f) << "the unfilled half shows what lies behind";
}

TEST_F(RenderSceneTest, StaticBoxesSharingAMaterialCostOneDrawCall) {
  auto grey = std::make_shared<Material>("Diffuse");
  for (int i = 0; i < 20; ++i) {
    // The boxes run from x = -5 to 4.5 in steps of 0.5 and are 0.4 wide, so they stay separate
    // shapes; only the shared material and isStatic let them be drawn together.
    AddBox("Block " + std::to_string(i), {-5.0f + i * 0.5f, 0, 4}, {0.4f, 0.4f, 0.4f}, grey)
        ->isStatic = true;
  }
  DrawFrame();
  EXPECT_EQ(renderer_->stats().drawCalls, 1);
  // Each box has six faces of two triangles, so batching must keep all 240.
  EXPECT_EQ(renderer_->stats().triangles, 20 * 12);

  // A moving box is drawn on its own.
  AddBox("Car", {0, 0, 0}, {1, 1, 1}, grey);
  DrawFrame();
  // One batch plus the car. The counts start over each frame; added to the first frame's call they
  // would give 3.
  EXPECT_EQ(renderer_->stats().drawCalls, 2);
}

TEST_F(RenderSceneTest, StaticCellsAndMovingBoxesOutOfViewAreNotDrawn) {
  auto grey = std::make_shared<Material>("Diffuse");
  AddBox("Ahead", {0, 0, 4}, {1, 1, 1}, grey)->isStatic = true;
  AddBox("Behind", {0, 0, -200}, {1, 1, 1}, grey)->isStatic = true;
  AddBox("Far away", {0, 0, 2000}, {1, 1, 1}, grey)->isStatic = true;
  AddBox("Car behind", {0, 0, -40}, {1, 1, 1}, grey);
  DrawFrame();
  // One material still gives three batches because the boxes stand far apart. Only the batch ahead
  // is drawn; the other two and the moving car make the three culled.
  EXPECT_EQ(renderer_->stats().staticBatches, 3);
  EXPECT_EQ(renderer_->stats().drawCalls, 1);
  EXPECT_EQ(renderer_->stats().culled, 3);
}

TEST_F(RenderSceneTest, AFullScreenSheetHidesTheWorldAndTheScreensBelowIt) {
  auto grey = std::make_shared<Material>("Diffuse");
  AddBox("Ahead", {0, 0, 4}, {1, 1, 1}, grey);
  GameObject* ui = world_.CreateObject("UI Root");
  ui->AddComponent<UIRoot>();
  for (int i = 0; i < 2; ++i) {  // two screens, each with its own dim
    GameObject* dim = world_.CreateObject("Dim", &ui->transform());
    auto* sprite = dim->AddComponent<UISprite>();
    sprite->SetSpriteName("white");
    sprite->width = 1280;
    sprite->height = 720;
    // At half alpha a dim lets the box show through, so the box still has to be drawn beneath it.
    sprite->color = {0, 0, 0, 0.5f};
    sprite->depth = i * 2;
  }
  DrawFrame();
  const int stacked = renderer_->stats().drawCalls;
  EXPECT_EQ(stacked, 2) << "the box and one dim: the lower dim is left out";

  GameObject* sheet = world_.CreateObject("Sheet", &ui->transform());
  auto* cover = sheet->AddComponent<UISprite>();
  cover->SetSpriteName("white");
  cover->width = 1280;
  cover->height = 720;
  cover->color = Color::red();
  // Depth 10 puts the sheet above the dims at depths 0 and 2. Being opaque, it leaves nothing
  // below worth drawing, and its two triangles are the whole frame.
  cover->depth = 10;
  const Image& frame = DrawFrame();
  EXPECT_EQ(renderer_->stats().drawCalls, 1) << "only the sheet";
  EXPECT_EQ(renderer_->stats().triangles, 2);
  const Color middle = frame.PixelAt(640, 360);
  EXPECT_GT(middle.r, 0.9f);
  EXPECT_LT(middle.g, 0.1f);
}

TEST_F(RenderSceneTest, ImageEffectTurnsTheFrameGrey) {
  auto red = std::make_shared<Material>("Unlit");
  red->color = Color::red();
  AddBox("Box", {0, 1, 0}, {3, 3, 3}, red);
  camera_->imageEffect = std::make_shared<Material>("ImageEffect/Grayscale");
  camera_->imageEffect->SetFloat("_Amount", 1);

  const Image& image = DrawFrame();
  Pixel centre = Project({0, 1, 0});
  Color c = MeanAround(image, centre.x, centre.y, 3);
  // A black frame would also have equal channels, so the brightness check comes first. Unfiltered,
  // the box's red and green would differ by 1.
  EXPECT_GT(Brightness(c), 0.1f);
  EXPECT_NEAR(c.r, c.g, 0.02f);
  EXPECT_NEAR(c.g, c.b, 0.02f);
}

// A fine black and white checker drawn far smaller than its texels samples its smaller levels:
// an even grey, not the sparkle of single texels (nor the black of a texture missing levels).
TEST_F(RenderSceneTest, MinifiedTextureSamplesItsMipLevels) {
  // Every 2 x 2 block holds two white and two black texels, so each level averaged from the one
  // above is an even 0.5.
  auto checker = std::make_shared<Texture2D>(64, 64);
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x)
      checker->SetPixel(x, y, (x + y) % 2 ? Color::white() : Color::black());
  }
  checker->Apply();
  auto material = std::make_shared<Material>("Unlit");
  material->mainTexture = checker;
  GameObject* quad = world_.CreateObject("Quad");
  const Vector3 centre{0, 0.5f, 0};
  quad->transform().SetPosition(centre);
  quad->transform().LookAt(centre + (centre - camera_->transform().position()));
  quad->AddComponent<MeshFilter>()->mesh = Mesh::Quad({0.2f, 0.2f});  // about 11 px for 64 texels
  quad->AddComponent<MeshRenderer>()->SetSharedMaterial(material);

  const Image& image = DrawFrame();
  const Pixel middle = Project(centre);
  // Each of the 25 pixels is checked by itself: a mean over them could come near 0.5 even if
  // single pixels flickered between black and white.
  for (int dy = -2; dy <= 2; ++dy) {
    for (int dx = -2; dx <= 2; ++dx) {
      EXPECT_NEAR(Brightness(image.PixelAt(middle.x + dx, middle.y + dy)), 0.5f, 0.1f)
          << dx << ", " << dy;
    }
  }
}

TEST_F(RenderSceneTest, ScreenshotWritesAPngOfTheFrame) {
  std::string path = ::testing::TempDir() + "render_test_shot.png";
  // Removing a shot left by an earlier run means that a file found below was written by this one.
  std::remove(path.c_str());
  renderer_->RequestScreenshot(path);
  // The file is opened straight after this call, so the screenshot must be complete on disk when
  // the frame returns.
  world_.Frame(1 / 60.0f);
  auto shot = std::make_shared<Texture2D>();
  FILE* file = std::fopen(path.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  std::vector<uint8_t> bytes;
  // fgetc returns an int so that EOF stays distinct from a 0xFF byte; narrowing to uint8_t before
  // the comparison would break the loop's end.
  for (int ch; (ch = std::fgetc(file)) != EOF;) bytes.push_back(static_cast<uint8_t>(ch));
  std::fclose(file);
  ASSERT_TRUE(shot->LoadImage(bytes));
  EXPECT_EQ(shot->width(), Screen::width);
  EXPECT_EQ(shot->height(), Screen::height);
  // No box is added in this test, so the middle of the shot shows the sky.
  Color middle = shot->GetPixel(shot->width() / 2, shot->height() / 2);
  EXPECT_NEAR(middle.b, kSky.b, 0.03f);
}

}  // namespace
}  // namespace engine
