/*
 * Shared helpers for the engine tests: a component that logs its lifecycle callbacks, a temporary
 * assets folder, and a frame stepper. The usual path is to write JSON into the folder, load it
 * into a world, step some frames and compare the recorded events. The event list and the resource
 * root are process-wide, so tests clear the first themselves, while the folder object puts the
 * second back.
 */
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace enginetest {

// Records every callback it gets as "name:Callback".
class Recorder : public engine::Behaviour {
  TAXI_COMPONENT(Recorder)

 public:
  // Shared by all recorders, so it keeps the order of callbacks across objects and outlives
  // destroyed ones.
  static inline std::vector<std::string> events;
  int counter = 0;
  std::string label = "r";

  void Awake() override { Log("Awake"); }
  void OnEnable() override { Log("OnEnable"); }
  void OnDisable() override { Log("OnDisable"); }
  void Start() override { Log("Start"); }
  void Update() override { Log("Update"); }
  void LateUpdate() override { Log("LateUpdate"); }
  void FixedUpdate() override { Log("FixedUpdate"); }
  void OnDestroy() override { Log("OnDestroy"); }

  void Reflect(engine::Reflector& r) override {
    r.Field("counter", counter);
    r.Field("label", label);
    r.Handler("Bump", [this] { ++counter; });
    // Gives tests a handler that is sure to throw.
    r.Handler("Fail", [] { throw std::runtime_error("handler failed"); });
  }

 private:
  void Log(const char* callback) { events.push_back(label + ":" + callback); }
};

// A temporary assets folder for scene and template files; restores the real one after.
class TempAssets {
 public:
  TempAssets() {
    // The process id keeps test processes running side by side apart, and the counter separates
    // folders within one process.
    dir_ = std::filesystem::temp_directory_path() /
           ("taxi-assets-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
    std::filesystem::create_directories(dir_ / "scenes");
    std::filesystem::create_directories(dir_ / "templates");
    previous_ = engine::Resources::root();
    engine::Resources::SetRoot(dir_.string());
  }
  ~TempAssets() {
    // The root is put back before the folder goes, so it never points at a deleted directory.
    engine::Resources::SetRoot(previous_);
    std::filesystem::remove_all(dir_);
  }
  void Write(const std::string& relative, const std::string& text) const {
    // The unnamed stream closes at the end of the statement, so the text is on disk before a load
    // reads it. Writing the same name again replaces the content.
    std::ofstream(dir_ / relative) << text;
  }

 private:
  static inline int counter_ = 0;
  std::filesystem::path dir_;
  std::string previous_;
};

inline void StepFrames(engine::World& world, int frames, float dt = 1.0f / 60.0f) {
  for (int i = 0; i < frames; ++i) world.Frame(dt);
}

}  // namespace enginetest
