/*
 * Times the phases of each frame and summarises samples as percentiles. BeginFrame resets the
 * marks and phase totals, Mark is called as a phase ends, and EndFrame appends one sample for the
 * whole frame and one per phase.
 */
#include "engine/core/FrameProfile.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

float MillisecondsBetween(std::chrono::steady_clock::time_point from,
                          std::chrono::steady_clock::time_point to) {
  return std::chrono::duration<float, std::milli>(to - from).count();
}

}  // namespace

std::string_view FramePhaseName(FramePhase phase) {
  switch (phase) {
    case FramePhase::Input:
      return "input";
    case FramePhase::FixedSteps:
      return "fixedSteps";
    case FramePhase::Update:
      return "update";
    case FramePhase::RoutinesAndInvokes:
      return "routinesAndInvokes";
    case FramePhase::LateUpdate:
      return "lateUpdate";
    case FramePhase::EndOfFrame:
      return "endOfFrame";
    case FramePhase::Render:
      return "render";
    case FramePhase::GUI:
      return "gui";
    case FramePhase::Audio:
      return "audio";
    case FramePhase::Count:
      break;
  }
  return "?";
}

void FrameProfile::BeginFrame() {
  frameStart_ = lastMark_ = Clock::now();
  current_.fill(0);
}

void FrameProfile::Mark(FramePhase phase) {
  Clock::time_point now = Clock::now();
  // Charges the time since the last mark to this phase, adding up if the phase is marked more than
  // once in a frame.
  current_[static_cast<std::size_t>(phase)] += MillisecondsBetween(lastMark_, now);
  lastMark_ = now;
}

void FrameProfile::EndFrame() {
  // Time after the last mark counts towards the frame but towards no phase.
  frameMs_.push_back(MillisecondsBetween(frameStart_, Clock::now()));
  for (std::size_t i = 0; i < kPhases; ++i) phaseMs_[i].push_back(current_[i]);
}

FrameTimeSpread FrameProfile::Spread(std::vector<float> samples) {
  FrameTimeSpread spread;
  if (samples.empty()) return spread;
  std::sort(samples.begin(), samples.end());
  auto rank = [&samples](double fraction) {
    // Nearest rank: with 4 samples, 0.5 gives rank 2, the second smallest, and 0.99 gives 3.96,
    // rounded up to 4, the largest.
    auto index = static_cast<std::size_t>(std::ceil(fraction * samples.size()));
    return static_cast<double>(samples[std::clamp<std::size_t>(index, 1, samples.size()) - 1]);
  };
  spread.p50 = rank(0.5);
  spread.p90 = rank(0.9);
  spread.p99 = rank(0.99);
  spread.p999 = rank(0.999);
  spread.max = samples.back();
  return spread;
}

}  // namespace engine
