// The render components without a window: what headless runs and game code rely on.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/LogCapture.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Frustum.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/StaticBatcher.h"
#include "tests/engine/math/MathExpectations.h"

namespace engine {
namespace {

TEST(MeshTest, SameSizeUpdatesReuseTheStorage) {
  auto mesh = Mesh::Quad({1, 1});
  mesh->MarkDynamic();
  const Vector3* before = mesh->vertices().data();
  unsigned version = mesh->version();
  mesh->SetVertices({{0, 0, 0}, {0, 2, 0}, {2, 2, 0}, {2, 0, 0}});
  EXPECT_EQ(mesh->vertices().data(), before);
  EXPECT_GT(mesh->version(), version);
  mesh->RecalculateBounds();
  EXPECT_EQ(mesh->bounds().center, Vector3(1, 1, 0));
  EXPECT_EQ(mesh->bounds().size(), Vector3(2, 2, 0));
}

TEST(MeshTest, AnEditInPlaceCountsAsAChangeAndTakesTheBoundsAgain) {
  auto mesh = Mesh::Quad({1, 1});
  unsigned version = mesh->version();
  mesh->Edit([](Mesh::Arrays a) { a.vertices[2] = {3, 4, 0}; });
  EXPECT_EQ(mesh->vertices()[2], Vector3(3, 4, 0));
  EXPECT_GT(mesh->version(), version) << "the renderer uploads it again";
  EXPECT_EQ(mesh->bounds().max(), Vector3(3, 4, 0));
}

TEST(MeshTest, BoxFacesWindClockwiseSoRecalculatedNormalsPointOut) {
  auto box = Mesh::Box({2, 2, 2});
  std::vector<Vector3> faceNormals = box->normals();
  box->RecalculateNormals();
  ASSERT_EQ(box->normals().size(), faceNormals.size());
  for (size_t i = 0; i < faceNormals.size(); ++i) {
    EXPECT_GT(Vector3::Dot(box->normals()[i], box->vertices()[i]), 0) << "vertex " << i;
    EXPECT_GT(Vector3::Dot(faceNormals[i], box->vertices()[i]), 0) << "vertex " << i;
  }
  EXPECT_EQ(box->triangleCount(), 12);
}

TEST(MeshFilterTest, PrimitivesOfOneShapeAndSizeShareTheirMesh) {
  World world;
  auto primitive = [&](PrimitiveShape shape, Vector3 size) {
    auto* filter = world.CreateObject("Block")->AddComponent<MeshFilter>();
    filter->primitive = shape;
    filter->primitiveSize = size;
    filter->Awake();
    return filter->mesh;
  };
  const auto box = primitive(PrimitiveShape::Box, {2, 1, 3});
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->bounds().size(), Vector3(2, 1, 3));
  EXPECT_EQ(primitive(PrimitiveShape::Box, {2, 1, 3}), box);
  EXPECT_NE(primitive(PrimitiveShape::Box, {2, 1, 4}), box);
  EXPECT_NE(primitive(PrimitiveShape::Quad, {2, 1, 3}), box);
}

TEST(CameraTest, MainIsTheLiveCameraTaggedMainCamera) {
  World world;
  GameObject* other = world.CreateObject("Mirror");
  other->AddComponent<Camera>();
  GameObject* go = world.CreateObject("Main Camera");
  go->SetTag("MainCamera");
  auto* camera = go->AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), camera);
  camera->SetEnabled(false);
  EXPECT_EQ(Camera::main(), nullptr);
  camera->SetEnabled(true);
  go->transform().SetPosition({0, 0, -10});
  Vector3 centre = camera->WorldToScreenPoint({0, 0, 0});
  EXPECT_NEAR(centre.x, 640, 0.01f);
  EXPECT_NEAR(centre.y, 360, 0.01f);
  EXPECT_NEAR(centre.z, 10, 1e-4f);
}

TEST(StaticBatcherTest, StaticRenderersMergeByMaterialInWorldSpace) {
  World world;
  auto grey = std::make_shared<Material>();
  auto red = std::make_shared<Material>();
  auto add = [&](Vector3 at, const std::shared_ptr<Material>& material, bool isStatic) {
    GameObject* go = world.CreateObject("Block");
    go->transform().SetPosition(at);
    go->AddComponent<MeshFilter>()->mesh = Mesh::Box({1, 1, 1});
    auto* renderer = go->AddComponent<MeshRenderer>();
    renderer->SetSharedMaterial(material);
    renderer->isStatic = isStatic;
    return renderer;
  };
  add({10, 0, 0}, grey, true);
  add({20, 0, 0}, grey, true);
  MeshRenderer* redBlock = add({0, 0, 0}, red, true);
  MeshRenderer* car = add({0, 0, 5}, grey, false);
  StaticBatcher batcher;
  batcher.Update();

  ASSERT_EQ(batcher.batches().size(), 2u);
  EXPECT_FALSE(batcher.Covers(car));
  EXPECT_TRUE(batcher.Covers(redBlock));
  for (const StaticBatcher::Batch& batch : batcher.batches()) {
    int sources = batch.material == grey ? 2 : 1;
    EXPECT_EQ(batch.sourceCount, sources);
    EXPECT_EQ(batch.mesh->triangleCount(), 12 * sources);
  }
  // Its own material copy takes the red block out of the shared batch.
  redBlock->material().color = Color::blue();
  batcher.Update();
  EXPECT_NE(redBlock->sharedMaterial(), red);
  EXPECT_EQ(red->color, Color::white());
}

TEST(StaticBatcherTest, StaticRenderersSplitIntoGroundCellsCentredOnTheOrigin) {
  World world;
  auto grey = std::make_shared<Material>();
  struct Case {
    Vector3 at;
    int cell;  // which of the expected batches holds it
  };
  const Case cases[] = {
      {{0, 0, 0}, 0},    {{-4.9f, 0, 4.9f}, 0}, {{0, 40, 0}, 0},  // height does not count
      {{5.1f, 0, 0}, 1}, {{14, 0, 0}, 1},                         // the next cell in x
      {{0, 0, -6}, 2},                                            // the one before in z
  };
  for (const Case& c : cases) {
    GameObject* go = world.CreateObject("Block");
    go->transform().SetPosition(c.at);
    go->AddComponent<MeshFilter>()->mesh = Mesh::Box({1, 1, 1});
    auto* renderer = go->AddComponent<MeshRenderer>();
    renderer->SetSharedMaterial(grey);
    renderer->isStatic = true;
  }
  StaticBatcher batcher(10);
  batcher.Update();

  ASSERT_EQ(batcher.batches().size(), 3u);
  for (const StaticBatcher::Batch& batch : batcher.batches()) {
    int sources = 0;
    for (const Case& c : cases) {
      if (batch.bounds.Contains(c.at)) ++sources;
    }
    EXPECT_EQ(batch.sourceCount, sources) << "batch around " << batch.bounds.center;
    // The bounds reach the outer faces of the boxes merged into the batch.
    EXPECT_EQ(batch.bounds.min(), batch.mesh->bounds().min());
    EXPECT_EQ(batch.bounds.max(), batch.mesh->bounds().max());
  }
}

TEST(FrustumTest, BoxesOutsideTheViewAreRejected) {
  // At the origin looking down +z, 90 degrees up and down, square, from 1 m to 100 m.
  Matrix4x4 view = Matrix4x4::Scale({1, 1, -1});  // GL's view space looks down -z
  Frustum frustum(Matrix4x4::Perspective(90, 1, 1, 100) * view);
  struct Case {
    Vector3 center, extents;
    bool seen;
  };
  const Case cases[] = {
      {{0, 0, 10}, {1, 1, 1}, true},      // ahead
      {{0, 0, -10}, {1, 1, 1}, false},    // behind
      {{0, 0, 0}, {1, 1, 1}, true},       // around the eye, through the near plane
      {{0, 0, 102}, {1, 1, 1}, false},    // past the far plane
      {{0, 0, 100.5f}, {1, 1, 1}, true},  // across the far plane
      {{-30, 0, 10}, {1, 1, 1}, false},   // off to the left
      {{0, 30, 10}, {1, 1, 1}, false},    // above
      {{-30, 0, 10}, {25, 1, 1}, true},   // wide enough to reach into the view
  };
  for (const Case& c : cases) {
    EXPECT_EQ(frustum.Intersects({c.center, c.extents}), c.seen)
        << "box at " << c.center << " of extents " << c.extents;
  }
}

TEST(FrustumTest, TransformedBoundsHoldTheTurnedScaledAndMovedBox) {
  Bounds local{{1, 0, 0}, {1, 2, 3}};
  Bounds world = TransformBounds(
      local, Matrix4x4::TRS({10, 0, 0}, Quaternion::AngleAxis(90, Vector3::up()), {2, 2, 2}));
  // A quarter turn about up takes x to -z and z to x; the scale doubles every extent.
  EXPECT_NEAR(world.center.x, 10, 1e-4f);
  EXPECT_NEAR(world.center.z, -2, 1e-4f);
  EXPECT_NEAR(world.extents.x, 6, 1e-4f);
  EXPECT_NEAR(world.extents.y, 4, 1e-4f);
  EXPECT_NEAR(world.extents.z, 2, 1e-4f);
}

TEST(TextureTest, MissingFileOrBadBytesLeaveNoTextureAndSayWhich) {
  LogCapture log;
  EXPECT_EQ(Resources::Load<Texture2D>("textures/no_such_car"), nullptr);
  EXPECT_TRUE(log.Contains("missing texture 'textures/no_such_car'"));
  Texture2D texture(2, 2);
  EXPECT_FALSE(texture.LoadImage({1, 2, 3}));
  EXPECT_EQ(texture.width(), 2);
}

// Text atlases keep one coverage byte a pixel and read back as white with that alpha.
TEST(TextureTest, Alpha8KeepsOneByteAPixelAndReadsAsWhiteWithThatAlpha) {
  Texture2D coverage(2, 1, TextureFormat::Alpha8, false);
  EXPECT_EQ(coverage.rawData().size(), 2u);
  coverage.SetRawData(2, 1, {0, 1, 2, 3, 4, 5, 6, 7});  // RGBA-sized: not this format, ignored
  EXPECT_EQ(coverage.rawData().size(), 2u);
  coverage.SetRawData(2, 1, {0, 51});
  EXPECT_EQ(coverage.GetPixel(1, 0), Color(1, 1, 1, 0.2f));
  coverage.SetPixel(0, 0, Color(0, 0, 0, 1));  // only the alpha is kept
  EXPECT_EQ(coverage.GetPixel(0, 0), Color::white());
  EXPECT_EQ(coverage.rawData()[0], 255);
}

TEST(MaterialTest, UnknownShaderIsLoggedAndFallsBackToDiffuse) {
  LogCapture log;
  Material material("Custom/Skid");
  EXPECT_TRUE(log.Contains("missing shader 'Custom/Skid'"));
  ASSERT_NE(material.shader(), nullptr);
  EXPECT_EQ(material.shader()->name(), "Diffuse");
}

}  // namespace
}  // namespace engine
