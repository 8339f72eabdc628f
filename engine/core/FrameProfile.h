#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <string_view>
#include <vector>

namespace engine {

// The steps of a frame, in the order the world runs them.
enum class FramePhase {
  Input,
  FixedSteps,  // FixedUpdate, physics steps and contact callbacks
  Update,
  RoutinesAndInvokes,
  LateUpdate,
  EndOfFrame,  // destroys, scene loads, the store's commit
  Render,
  GUI,
  Audio,
  Count
};

std::string_view FramePhaseName(FramePhase phase);

// Frame times spread, in milliseconds.
struct FrameTimeSpread {
  double p50 = 0, p90 = 0, p99 = 0, p999 = 0, max = 0;
};

// Times every frame and each of its phases while the world has it attached. The world calls
// BeginFrame, Mark after each phase (the time since the last mark goes to that phase) and
// EndFrame.
class FrameProfile {
 public:
  void BeginFrame();
  void Mark(FramePhase phase);
  void EndFrame();

  std::size_t frames() const { return frameMs_.size(); }
  FrameTimeSpread frame() const { return Spread(frameMs_); }
  FrameTimeSpread phase(FramePhase phase) const {
    return Spread(phaseMs_[static_cast<std::size_t>(phase)]);
  }

  // Nearest-rank percentiles of `samples`; all zero when there are none.
  static FrameTimeSpread Spread(std::vector<float> samples);

 private:
  using Clock = std::chrono::steady_clock;
  static constexpr std::size_t kPhases = static_cast<std::size_t>(FramePhase::Count);

  Clock::time_point frameStart_, lastMark_;
  std::array<float, kPhases> current_{};
  std::vector<float> frameMs_;
  std::array<std::vector<float>, kPhases> phaseMs_;
};

}  // namespace engine
