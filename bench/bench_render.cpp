// Frames per second of a city-sized scene at 1280 x 720: 100 static blocks of about 600
// triangles each in four materials, 20 moving cars and 60 UI widgets, seen from above; a
// street-level view into a city of 900 blocks spread over 600 m, where most ground cells lie
// outside the view and the near blocks hide the far ones; and that street under the stacked
// screens of a round's end (round complete, the ad's loading prompt, the interstitial). Run it
// under xvfb-run -a -s "-screen 0 1280x720x24" (Mesa's software renderer is the reference).
#include <benchmark/benchmark.h>
#include <sched.h>

#include <array>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/services/DesktopAdOverlay.h"
#include "engine/services/DesktopAds.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UISprite.h"

namespace {

using namespace engine;

constexpr int kBlocks = 100;
constexpr int kCars = 20;
constexpr int kSprites = 40;
constexpr int kLabels = 20;
constexpr int kFaceDivisions = 7;  // 6 faces x 7 x 7 cells x 2 = 588 triangles a block

// A unit box whose faces are grids, standing in for a modelled building.
std::shared_ptr<Mesh> Building() {
  std::shared_ptr<Mesh> box = Mesh::Box({1, 1, 1});
  std::vector<Vector3> vertices, normals;
  std::vector<uint32_t> triangles;
  const int n = kFaceDivisions;
  for (int face = 0; face < 6; ++face) {
    const Vector3* corner = &box->vertices()[face * 4];  // BL, TL, TR, BR
    Vector3 u = (corner[3] - corner[0]) / static_cast<float>(n);
    Vector3 v = (corner[1] - corner[0]) / static_cast<float>(n);
    auto base = static_cast<uint32_t>(vertices.size());
    for (int j = 0; j <= n; ++j) {
      for (int i = 0; i <= n; ++i) {
        vertices.push_back(corner[0] + u * static_cast<float>(i) + v * static_cast<float>(j));
        normals.push_back(box->normals()[face * 4]);
      }
    }
    for (int j = 0; j < n; ++j) {
      for (int i = 0; i < n; ++i) {
        uint32_t bl = base + j * (n + 1) + i, tl = bl + n + 1;
        triangles.insert(triangles.end(), {bl, tl, tl + 1, bl, tl + 1, bl + 1});
      }
    }
  }
  auto mesh = std::make_shared<Mesh>();
  mesh->SetVertices(vertices);
  mesh->SetNormals(normals);
  mesh->SetTriangles(triangles);
  return mesh;
}

std::array<std::shared_ptr<Material>, 4> BlockMaterials() {
  std::array<std::shared_ptr<Material>, 4> materials;
  const Color tints[4] = {
      {0.8f, 0.8f, 0.75f}, {0.6f, 0.65f, 0.7f}, {0.75f, 0.5f, 0.4f}, {0.5f, 0.55f, 0.5f}};
  for (int m = 0; m < 4; ++m) {
    materials[m] = std::make_shared<Material>("Diffuse");
    materials[m]->color = tints[m];
  }
  return materials;
}

void AddCameraAndSun(World& world, Vector3 eye, Vector3 target, float farClip) {
  GameObject* cam = world.CreateObject("Main Camera");
  cam->SetTag("MainCamera");
  cam->transform().SetPosition(eye);
  cam->transform().LookAt(target);
  cam->AddComponent<Camera>()->farClipPlane = farClip;
  GameObject* sun = world.CreateObject("Sun");
  sun->transform().SetEulerAngles({50, -30, 0});
  sun->AddComponent<Light>();
}

void AddBlock(World& world, const std::shared_ptr<Mesh>& building,
              const std::shared_ptr<Material>& material, Vector3 footprintCentre, Vector3 size) {
  GameObject* block = world.CreateObject("Block");
  block->transform().SetPosition(footprintCentre + Vector3{0, size.y / 2, 0});
  block->transform().SetLocalScale(size);
  block->AddComponent<MeshFilter>()->mesh = building;
  auto* renderer = block->AddComponent<MeshRenderer>();
  renderer->isStatic = true;
  renderer->SetSharedMaterial(material);
}

void BuildCity(World& world) {
  AddCameraAndSun(world, {0, 60, -90}, {0, 0, 20}, 500);
  std::shared_ptr<Mesh> building = Building();
  auto materials = BlockMaterials();
  for (int i = 0; i < kBlocks; ++i) {
    float height = 4.0f + static_cast<float>((i * 37) % 23);
    AddBlock(world, building, materials[i % 4],
             {(i % 10 - 4.5f) * 14, 0, (i / 10 - 4.5f) * 14 + 40}, {9, height, 9});
  }
  auto paint = std::make_shared<Material>("Diffuse");
  paint->color = Color::yellow();
  std::shared_ptr<Mesh> car = Mesh::Box({2, 1.4f, 4.5f});
  for (int i = 0; i < kCars; ++i) {
    GameObject* go = world.CreateObject("Car " + std::to_string(i));
    go->transform().SetPosition({(i % 5 - 2) * 14 + 7.0f, 0.7f, (i / 5) * 14.0f});
    go->AddComponent<MeshFilter>()->mesh = car;
    go->AddComponent<MeshRenderer>()->SetSharedMaterial(paint);
  }

  GameObject* ui = world.CreateObject("UI Root");
  ui->AddComponent<UIRoot>();
  for (int i = 0; i < kSprites; ++i) {
    GameObject* go = world.CreateObject("Sprite " + std::to_string(i), &ui->transform());
    go->transform().SetLocalPosition({-600 + (i % 10) * 130.0f, -330 + (i / 10) * 60.0f, 0});
    auto* sprite = go->AddComponent<UISprite>();
    sprite->SetSpriteName(i % 2 ? "button" : "bar");
    sprite->width = 120;
    sprite->height = 40;
    sprite->SetFillAmount(0.5f + 0.05f * (i % 10));
  }
  for (int i = 0; i < kLabels; ++i) {
    GameObject* go = world.CreateObject("Label " + std::to_string(i), &ui->transform());
    go->transform().SetLocalPosition({-560 + (i % 5) * 280.0f, 320 - (i / 5) * 40.0f, 0});
    go->AddComponent<UILabel>()->SetText("Fare $" + std::to_string(i * 5));
  }
}

// 30 x 30 blocks on a 20 m grid around the origin, on a ground under the whole city; the camera
// stands in a street near one edge and looks along it, as the chase camera does.
void BuildStreetLevelCity(World& world) {
  AddCameraAndSun(world, {10, 3, -290}, {10, 2, 0}, 800);
  std::shared_ptr<Mesh> building = Building();
  auto materials = BlockMaterials();
  constexpr int kSide = 30;
  constexpr float kPitch = 20;
  for (int i = 0; i < kSide * kSide; ++i) {
    float height = 6.0f + static_cast<float>((i * 37) % 29);
    AddBlock(world, building, materials[i % 4],
             {(i % kSide - kSide / 2) * kPitch, 0, (i / kSide - kSide / 2) * kPitch},
             {12, height, 12});
  }
  auto grass = std::make_shared<Material>("Diffuse");
  grass->color = {0.42f, 0.66f, 0.33f};
  AddBlock(world, Mesh::Box({1, 1, 1}), grass, {0, -1, 0}, {kSide * kPitch, 1, kSide * kPitch});
}

// A template as it draws: its UI parts only, the game's behaviours left out (nothing hides
// or moves a screen), and its screens shown or hidden by name.
void AddScreens(World& world, const std::string& path,
                const std::vector<std::pair<std::string, bool>>& shown) {
  const std::shared_ptr<Template> screens = Resources::Load<Template>(path);
  nlohmann::json root = *screens->root;
  const auto keepDrawing = [](auto& self, nlohmann::json& node) -> void {
    if (node.contains("components")) {
      nlohmann::json kept = nlohmann::json::array();
      for (nlohmann::json& c : node["components"]) {
        const std::string type = c.value("type", "");
        if (type == "UIButton") {
          for (const char* binding : {"onClick", "onPress", "onRelease"}) c.erase(binding);
        }
        if (type.starts_with("UI") && type != "UIAnimation") kept.push_back(c);
      }
      node["components"] = kept;
    }
    if (node.contains("children")) {
      for (nlohmann::json& child : node["children"]) self(self, child);
    }
  };
  keepDrawing(keepDrawing, root);
  GameObject* object = SceneLoader::BuildObject(world, root, screens->file, nullptr);
  for (const auto& [name, active] : shown) {
    if (Transform* screen = object->transform().Find(name)) screen->gameObject().SetActive(active);
  }
}

// The frames that end a round: the street-level city under the round-complete screen and the
// ad's loading prompt over it, then the interstitial card on top.
void BuildGameOverUnderTheLoadingPrompt(World& world) {
  BuildStreetLevelCity(world);
  AddScreens(world, "templates/GameUI",
             {{"GameComp", true}, {"Tutorial", false}, {"menu_ControlOption", false}});
  AddScreens(world, "templates/AdPrompts", {{"InterLoadingPrompt", true}});
}

void BuildGameOverStack(World& world) {
  BuildGameOverUnderTheLoadingPrompt(world);
  world.CreateObject("Ads")->AddComponent<DesktopAdOverlay>();
  DesktopAdCard card;
  card.network = "bench";
  card.duration = 0;  // stays up until closed
  DesktopAds::Shared().CloseCard();
  DesktopAds::Shared().ShowCard(std::move(card));
}

void RunFrames(benchmark::State& state, void (*build)(World&)) {
  Log::SetQuiet(true);
  std::unique_ptr<Window> window = Window::Open({"bench", 1280, 720, false, false});
  Log::SetQuiet(false);
  if (!window) {
    state.SkipWithError("no display: run under xvfb-run -a -s \"-screen 0 1280x720x24\"");
    return;
  }
  {
    World world;
    Renderer renderer(*window);
    world.AddSubsystem(renderer);
    build(world);
    world.Frame(1 / 60.0f);  // the static batches are built in the first frame
    for (auto _ : state) world.Frame(1 / 60.0f);
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draw_calls"] = renderer.stats().drawCalls;
    state.counters["triangles"] = renderer.stats().triangles;
    state.counters["culled"] = renderer.stats().culled;
    cpu_set_t usable;
    CPU_ZERO(&usable);
    sched_getaffinity(0, sizeof usable, &usable);
    state.counters["cores"] = CPU_COUNT(&usable);  // the ones this process may run on
    world.RemoveSubsystem(renderer);
  }
}
void BM_CityFrame(benchmark::State& state) {
  RunFrames(state, BuildCity);
}
BENCHMARK(BM_CityFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StreetLevelCityFrame(benchmark::State& state) {
  RunFrames(state, BuildStreetLevelCity);
}
BENCHMARK(BM_StreetLevelCityFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// Target: under 16.7 ms (60 frames a second) on two cores: `taskset -c 0,1` with
// LP_NUM_THREADS=2 for Mesa's rasteriser.
void BM_GameOverFrameWithEveryLayerUp(benchmark::State& state) {
  RunFrames(state, BuildGameOverStack);
  DesktopAds::Shared().CloseCard();
}
BENCHMARK(BM_GameOverFrameWithEveryLayerUp)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GameOverFrameUnderTheLoadingPrompt(benchmark::State& state) {
  RunFrames(state, BuildGameOverUnderTheLoadingPrompt);
}
BENCHMARK(BM_GameOverFrameUnderTheLoadingPrompt)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
