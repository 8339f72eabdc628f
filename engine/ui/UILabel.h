#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Font.h"
#include "engine/ui/UIWidget.h"

namespace engine {

// How text that does not fit its label's box is printed.
enum class TextOverflow {
  Shrink,    // a smaller size, so all of it shows (captions, numbers)
  Ellipsis,  // the end cut off and "…" put in its place (names and other text players type)
};

// Text in one or more lines ("\n" breaks a line). With `autoSize` the widget's size follows
// the printed text; otherwise lines are aligned within the set width. A box (`maxWidth`,
// `maxHeight`) keeps the printed text inside it, whatever the text.
class UILabel : public UIWidget {
  TAXI_COMPONENT(UILabel)

 public:
  int fontSize = 24;  // px at the reference resolution
  TextAlignment alignment = TextAlignment::Center;
  bool autoSize = true;
  float lineSpacing = 0;  // UI units added between lines
  // Without autoSize: breaks lines between words so they fit the set width (typed feedback).
  bool wrap = false;
  // The box the printed text stays in, placed around the position by the pivot as the widget
  // is; 0 leaves that side unbounded.
  float maxWidth = 0;   // UI units
  float maxHeight = 0;  // UI units
  TextOverflow overflow = TextOverflow::Shrink;

  // What is printed at a raster of `pixelsPerUnit` screen px per unit: the text after
  // wrapping and ellipsis, the font size it is drawn at and the size it takes.
  struct Printed {
    std::string text;
    float fontSize = 0;  // UI units: `fontSize`, or less where the text was shrunk
    Vector2 size;        // UI units
  };
  const Printed& Print(float pixelsPerUnit = 1);
  // The box as a local rectangle (y up); unbounded sides take the widget's own extent.
  Rect boxRect() const;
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
  // The text as printed at the reference resolution: with `wrap`, broken into lines that fit
  // the width (and, with `keepInside`, the lines that fit the height); with a box, shrunk or
  // cut to fit it. Without the cursor.
  std::string printedText();
  // Size of the printed text in UI units; zero without a font.
  Vector2 printedSize();

  void Fill(UIDrawList& list, const Matrix4x4& toScreen, float pixelsPerUnit) override;
  void Reflect(Reflector& r) override;
  void Awake() override;

 private:
  Font* ActiveFont() const;
  void FitSize();
  std::string Wrapped(Font& font, const std::string& text, float size, float pixelsPerUnit);
  // Breaks `word` into pieces that each fit the width, at character boundaries.
  std::vector<std::string> BreakWord(const std::string& word, Font& font, float size,
                                     float pixelsPerUnit);
  Printed Layout(Font& font, const std::string& text, float pixelsPerUnit);

  // The last layout and what it was made from: labels print the same text frame after frame.
  struct PrintKey {
    std::string text;
    const Font* font = nullptr;
    int fontSize = 0;
    float pixelsPerUnit = 0, lineSpacing = 0, width = 0, height = 0, maxWidth = 0, maxHeight = 0;
    bool autoSize = false, wrap = false, keepInside = false;
    TextOverflow overflow = TextOverflow::Shrink;
    bool operator==(const PrintKey&) const = default;
  };
  const Printed& PrintCached(const std::string& text, float pixelsPerUnit, PrintKey& madeFrom,
                             Printed& printed);
  PrintKey printedFor_;
  Printed printed_;
  // The same with the cursor after the text, for a focused field.
  PrintKey caretFor_;
  Printed caretPrinted_;

  std::string text_;
  std::string fontName_;
  std::shared_ptr<Font> font_;
  bool fontMissing_ = false;
};

}  // namespace engine
