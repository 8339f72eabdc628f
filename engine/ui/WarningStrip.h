#pragma once

#include <string>
#include <vector>

#include "engine/core/Subsystem.h"

namespace engine {

// Lines the player must see whatever screen is up (progress that is not being saved, a scene
// that could not be loaded): a strip along the top of the window, over the game. It takes no
// input. Part of the frame: add it last, so it draws over everything.
class WarningStrip : public Subsystem {
 public:
  // A line shown until the game ends; the same line twice shows once.
  void Show(const std::string& line);
  const std::vector<std::string>& lines() const { return lines_; }

  void EndGUI() override;

  static constexpr float kLineHeight = 34;  // px

 private:
  std::vector<std::string> lines_;
};

}  // namespace engine
