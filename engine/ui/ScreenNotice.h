#pragma once

#include <string>

#include "engine/core/Subsystem.h"
#include "engine/ui/Rect.h"

namespace engine {

// A one-line notice near the bottom of the screen that goes by itself, for telling the player
// why a press did nothing (a button with no link set). Drawn over the game's UI; it takes no
// input. Part of the frame: add it to the world once.
class ScreenNotice : public Subsystem {
 public:
  static constexpr float kSeconds = 2.5f;  // s (real time) a notice stays up

  // Replaces the notice up now, if any.
  static void Show(std::string text);
  // "" when none is up.
  static const std::string& text();
  static void Clear();

  void EndOfFrame() override;
  void EndGUI() override;

  // Screen px, from the top-left corner.
  static Rect BarRect();

 private:
  static inline std::string text_;
  static inline float shownAt_ = 0;  // s of unscaled time
};

}  // namespace engine
