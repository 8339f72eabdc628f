/*
 * Keeps one notice and the time it was set in static members, so Show works without an instance.
 * Empty text means no notice: EndGUI then draws nothing and EndOfFrame has nothing to time out.
 */
#include "engine/ui/ScreenNotice.h"

#include "engine/core/Time.h"
#include "engine/render/Screen.h"
#include "engine/ui/GUI.h"

namespace engine {
namespace {

constexpr float kWidth = 640, kHeight = 48;  // px
constexpr float kBottomMargin = 96;          // px, clear of the bottom banner and key hints

}  // namespace

void ScreenNotice::Show(std::string text) {
  text_ = std::move(text);
  shownAt_ = Time::unscaledTime;
}

const std::string& ScreenNotice::text() {
  return text_;
}

void ScreenNotice::Clear() {
  text_.clear();
}

Rect ScreenNotice::BarRect() {
  return {(static_cast<float>(Screen::width) - kWidth) / 2,
          static_cast<float>(Screen::height) - kBottomMargin - kHeight, kWidth, kHeight};
}

void ScreenNotice::EndOfFrame() {
  // A notice shown at 10 s goes at the end of the first frame at 12.5 s or later.
  if (!text_.empty() && Time::unscaledTime - shownAt_ >= kSeconds) Clear();
}

void ScreenNotice::EndGUI() {
  if (text_.empty() || !GUI::recording()) return;
  GUIStyle bar = GUI::skin().box;
  bar.backgroundColor = {0.08f, 0.08f, 0.1f, 0.9f};
  bar.textColor = {1, 0.85f, 0.3f, 1};
  bar.fontSize = 22;
  bar.alignment = TextAlignment::Center;
  // The flag is shared by all GUI calls, so it is put back afterwards.
  const bool wasOnTop = GUI::onTop;
  GUI::onTop = true;
  GUI::Box(BarRect(), text_, bar);
  GUI::onTop = wasOnTop;
}

}  // namespace engine
