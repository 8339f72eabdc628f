/*
 * Collects distinct lines and draws them as centred text on a dark red box along the window's top.
 * Show only fills the list; EndGUI draws it in each pass that records.
 */
#include "engine/ui/WarningStrip.h"

#include <algorithm>

#include "engine/render/Screen.h"
#include "engine/ui/GUI.h"

namespace engine {

void WarningStrip::Show(const std::string& line) {
  if (std::find(lines_.begin(), lines_.end(), line) == lines_.end()) lines_.push_back(line);
}

void WarningStrip::EndGUI() {
  if (lines_.empty() || !GUI::recording()) return;
  const float width = static_cast<float>(Screen::width);
  // The styles are copies, so these changes do not reach the shared skin.
  GUIStyle strip = GUI::skin().box;
  strip.backgroundColor = {0.55f, 0.08f, 0.08f, 0.92f};
  // Two lines make 2 * 34 + 8 = 76 px, with 4 px of the 8 above the text and 4 below.
  GUI::Box({0, 0, width, kLineHeight * static_cast<float>(lines_.size()) + 8}, {}, strip);
  GUIStyle text = GUI::skin().label;
  text.textColor = {1, 1, 1, 1};
  text.fontSize = 20;
  text.alignment = TextAlignment::Center;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    GUI::Label({0, 4 + kLineHeight * static_cast<float>(i), width, kLineHeight}, lines_[i], text);
  }
}

}  // namespace engine
