/*
 * Checks that the autopilot presses the garage's exit handler once a visit, after a short wait,
 * and only when enabled. SetUp writes a one-object scene into a temporary assets folder, so a test
 * loads it by name, runs frames and reads the handler's static count. The resource root is shared
 * by the process, so it is put back afterwards.
 */
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Resources.h"
#include "game/menus/MenuAutopilot.h"
#include "tests/game/menus/MenuFixture.h"

namespace {

// Stands in for the garage's controller: counts the presses of its exit button.
class GarageExit : public engine::Behaviour {
  TAXI_COMPONENT(GarageExit)

 public:
  static inline int exits = 0;
  void Reflect(engine::Reflector& r) override {
    r.Handler("Clicked_Exit", [] { ++exits; });
  }
};
TAXI_REGISTER_COMPONENT(GarageExit);

// A garage scene of its own in a temporary assets folder, with the autopilot beside it.
class MenuAutopilotTest : public MenuFixture {
 protected:
  void SetUp() override {
    // The process id keeps parallel runs out of each other's folder.
    dir = std::filesystem::temp_directory_path() /
          ("taxi-menu-autopilot-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "scenes");
    std::ofstream(dir / "scenes/Scene_Garage.json")
        << R"({"objects": [{"name": "UI Root", "components": [{"type": "GarageExit"}]}]})";
    previous = engine::Resources::root();
    engine::Resources::SetRoot(dir.string());
    // The count is static and would otherwise carry over from the test before.
    GarageExit::exits = 0;
    world.CreateObject("MenuAutopilot")->AddComponent<taxi::MenuAutopilot>();
  }
  void TearDown() override {
    engine::Resources::SetRoot(previous);
    std::filesystem::remove_all(dir);
  }
  std::filesystem::path dir;
  std::string previous;
};

TEST_F(MenuAutopilotTest, LeavesTheGarageOnceAfterItHasBeenUpAMoment) {
  taxi::Autopilot::enabled = true;
  world.LoadSceneNow("Scene_Garage");
  Run(0.4f);
  EXPECT_EQ(GarageExit::exits, 0);
  // The press has to fall between 0.4 s and 0.6 s after the scene is up.
  Run(0.2f);
  EXPECT_EQ(GarageExit::exits, 1);
  Run(2);
  EXPECT_EQ(GarageExit::exits, 1) << "once a visit";
}

TEST_F(MenuAutopilotTest, DoesNothingUnlessEnabled) {
  world.LoadSceneNow("Scene_Garage");
  Run(2);
  EXPECT_EQ(GarageExit::exits, 0);
}

}  // namespace
