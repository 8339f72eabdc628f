#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Font.h"
#include "engine/ui/UIWidget.h"

namespace engine {

// Text in one or more lines ("\n" breaks a line). With `autoSize` the widget's size follows
// the printed text; otherwise lines are aligned within the set width.
class UILabel : public UIWidget {
  TAXI_COMPONENT(UILabel)

 public:
  int fontSize = 24;  // px at the reference resolution
  TextAlignment alignment = TextAlignment::Center;
  bool autoSize = true;
  float lineSpacing = 0;  // UI units added between lines
  // Without autoSize: breaks lines between words so they fit the set width (typed feedback).
  bool wrap = false;
  // With wrap: a word wider than the box is broken too, and when the lines overflow the set
  // height only the last ones show, so a typed text scrolls with its end in view.
  bool keepInside = false;
  // Draws a text cursor after the last character (a focused field; the owner blinks it).
  bool caret = false;

  const std::string& text() const { return text_; }
  void SetText(std::string text);
  // Null until set: the default font (DejaVu Sans Bold) is used.
  const std::shared_ptr<Font>& font() const { return font_; }
  void SetFont(std::shared_ptr<Font> font);
  // A font file below assets/ ("fonts/Digital"); a missing one is logged and the label then
  // draws nothing. An empty name is the default font.
  void SetFontName(std::string name);
  const std::string& fontName() const { return fontName_; }
  // The text as printed: with `wrap`, broken into lines that fit the width (and, with
  // `keepInside`, the lines that fit the height). Without the cursor.
  std::string printedText();
  // Size of the printed text in UI units; zero without a font.
  Vector2 printedSize();

  void Fill(UIDrawList& list, const Matrix4x4& toScreen, float pixelsPerUnit) override;
  void Reflect(Reflector& r) override;
  void Awake() override;

 private:
  Font* ActiveFont() const;
  void FitSize();
  std::string Print(const std::string& text);
  // Breaks `word` into pieces that each fit the width, at character boundaries.
  std::vector<std::string> BreakWord(const std::string& word, Font& font);

  std::string text_;
  std::string fontName_;
  std::shared_ptr<Font> font_;
  bool fontMissing_ = false;
};

}  // namespace engine
