/*
 * Lays out a label's text and hands it to the font for drawing. Print and Fill go through
 * PrintCached, which calls Layout only when something the layout depends on has changed. Layout
 * wraps the text first, then scrolls, cuts or shrinks it if it is too large. The setters and Awake
 * end in FitSize, so an auto-sized label has its new size at once; code that writes the public
 * fields directly gets it at the next Fill.
 */
#include "engine/ui/UILabel.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Reflector.h"
#include "engine/core/Resources.h"

namespace engine {
namespace {

constexpr const char* kEllipsis = "\u2026";
constexpr const char* kCaret = "|";

// The result has at least one line: empty text gives one empty line, and "a\n" gives "a" and an
// empty one.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (true) {
    size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end == std::string::npos ? end : end - start));
    if (end == std::string::npos) return lines;
    start = end + 1;
  }
}

// Drops the last code point of UTF-8 text.
void PopCodePoint(std::string& text) {
  while (!text.empty()) {
    const auto byte = static_cast<unsigned char>(text.back());
    text.pop_back();
    // Continuation bytes have the top bits 10; the first byte without them starts the character,
    // so a two-byte letter loses both bytes.
    if ((byte & 0xC0) != 0x80) return;
  }
}

}  // namespace

TAXI_REGISTER_COMPONENT(UILabel);

void UILabel::SetText(std::string text) {
  text_ = std::move(text);
  FitSize();
}

void UILabel::SetFont(std::shared_ptr<Font> font) {
  font_ = std::move(font);
  fontName_ = font_ ? font_->resourcePath : std::string();
  fontMissing_ = false;
  FitSize();
}

void UILabel::SetFontName(std::string name) {
  fontName_ = std::move(name);
  font_ = fontName_.empty() ? nullptr : Resources::Load<Font>(fontName_);
  // Tells a named font that failed to load from no name at all; ActiveFont falls back to the
  // default only for the latter.
  fontMissing_ = !fontName_.empty() && !font_;
  FitSize();
}

Font* UILabel::ActiveFont() const {
  if (fontMissing_) return nullptr;
  return font_ ? font_.get() : Font::Default().get();
}

Rect UILabel::boxRect() const {
  Rect box = localRect();
  if (maxWidth > 0) {
    // With a pivot of 0.5 and a maxWidth of 200, the box runs from -100 to 100.
    box.x = -pivot.x * maxWidth;
    box.width = maxWidth;
  }
  if (maxHeight > 0) {
    box.y = -pivot.y * maxHeight;
    box.height = maxHeight;
  }
  return box;
}

const UILabel::Printed& UILabel::Print(float pixelsPerUnit) {
  return PrintCached(text_, pixelsPerUnit, printedFor_, printed_);
}

const UILabel::Printed& UILabel::PrintCached(const std::string& text, float pixelsPerUnit,
                                             PrintKey& madeFrom, Printed& printed) {
  // The key must hold every setting Layout reads, or a change to it would leave the old print in
  // place. Height counts only with keepInside, the one mode that reads it; colour and alignment
  // matter only when drawing.
  Font* font = ActiveFont();
  // An auto-sized label's width is the layout's output, not its input.
  PrintKey key{text,
               font,
               fontSize,
               pixelsPerUnit,
               lineSpacing,
               autoSize ? 0 : width,
               keepInside ? height : 0,
               maxWidth,
               maxHeight,
               autoSize,
               wrap,
               keepInside,
               overflow};
  if (key == madeFrom) return printed;
  madeFrom = std::move(key);
  // Without a font the text passes through unwrapped with a zero size. The returned reference
  // shows new contents once the same cache is filled again.
  printed =
      font ? Layout(*font, text, pixelsPerUnit) : Printed{text, static_cast<float>(fontSize), {}};
  return printed;
}

std::vector<std::string> UILabel::BreakWord(const std::string& word, Font& font, float size,
                                            float pixelsPerUnit) {
  std::vector<std::string> pieces(1);
  for (size_t i = 0; i < word.size();) {
    size_t next = i + 1;
    while (next < word.size() && (static_cast<unsigned char>(word[next]) & 0xC0) == 0x80) ++next;
    const std::string character = word.substr(i, next - i);
    // A piece takes at least one character even if that alone is too wide. At width 50 with
    // characters 20 wide, "abcde" becomes "ab", "cd" and "e".
    if (!pieces.back().empty() &&
        font.MeasureAt(pieces.back() + character, size, pixelsPerUnit).x > width) {
      pieces.emplace_back();
    }
    pieces.back() += character;
    i = next;
  }
  return pieces;
}

std::string UILabel::Wrapped(Font& font, const std::string& text, float size, float pixelsPerUnit) {
  if (!wrap || autoSize) return text;
  std::vector<std::string> lines(1);
  auto fits = [&](const std::string& candidate) {
    return font.MeasureAt(candidate, size, pixelsPerUnit).x <= width;
  };
  auto place = [&](const std::string& word) {
    std::string& line = lines.back();
    const std::string joined = line.empty() ? word : line + " " + word;
    // An empty line takes any word, however wide, so no blank line is put before a long one.
    if (line.empty() || fits(joined)) {
      line = joined;
    } else {
      // This can move the strings in memory, so `line` must not be used afterwards; the code below
      // asks for lines.back() again.
      lines.push_back(word);
    }
    // A typed word wider than the box breaks where it meets the edge.
    if (!keepInside || fits(lines.back())) return;
    std::vector<std::string> pieces = BreakWord(lines.back(), font, size, pixelsPerUnit);
    lines.pop_back();
    // The last piece stays the current line, and the next word may join it.
    lines.insert(lines.end(), pieces.begin(), pieces.end());
  };
  size_t start = 0;
  // Running once more at the very end keeps a trailing space: "a " yields "a" and an empty word,
  // joined again as "a ".
  while (start <= text.size()) {
    size_t end = text.find_first_of(" \n", start);
    place(text.substr(start, end == std::string::npos ? end : end - start));
    if (end == std::string::npos) break;
    if (text[end] == '\n') lines.emplace_back();
    start = end + 1;
  }
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) out += (i ? "\n" : "") + lines[i];
  return out;
}

UILabel::Printed UILabel::Layout(Font& font, const std::string& source, float pixelsPerUnit) {
  const float limitX = maxWidth > 0 ? maxWidth : INFINITY;
  const float limitY = maxHeight > 0 ? maxHeight : INFINITY;
  Printed out{Wrapped(font, source, static_cast<float>(fontSize), pixelsPerUnit),
              static_cast<float>(fontSize),
              {}};
  out.size = font.MeasureAt(out.text, out.fontSize, pixelsPerUnit, lineSpacing);
  if (keepInside && wrap && !autoSize) {
    // A typed text scrolls: the lines that overflow the height go from the top.
    std::vector<std::string> lines = Lines(out.text);
    // One line stays even if it is taller than the box. This mode returns before maxWidth,
    // maxHeight and `overflow` are looked at.
    while (lines.size() > 1 && out.size.y > height) {
      lines.erase(lines.begin());
      out.text.clear();
      for (size_t i = 0; i < lines.size(); ++i) out.text += (i ? "\n" : "") + lines[i];
      out.size = font.MeasureAt(out.text, out.fontSize, pixelsPerUnit, lineSpacing);
    }
    return out;
  }
  auto fits = [&](Vector2 size) { return size.x <= limitX && size.y <= limitY; };
  if (fits(out.size) || out.text.empty()) return out;

  if (overflow == TextOverflow::Ellipsis) {
    std::vector<std::string> lines = Lines(out.text);
    const float lineHeight = font.MeasureAt("X", out.fontSize, pixelsPerUnit).y;
    size_t keep = lines.size();
    while (keep > 1 && keep * lineHeight + (keep - 1) * lineSpacing > limitY) --keep;
    const bool cutLines = keep < lines.size();
    lines.resize(keep);
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
      std::string line = lines[i];
      const bool last = i + 1 == lines.size();
      auto width = [&](const std::string& s) {
        return font.MeasureAt(s, out.fontSize, pixelsPerUnit).x;
      };
      if (width(line) > limitX || (last && cutLines)) {
        while (!line.empty() && width(line + kEllipsis) > limitX) PopCodePoint(line);
        // Ten characters of 12 in a limit of 100, with an ellipsis also 12 wide, are cut to seven
        // plus the ellipsis, 96 in all. The last kept line gets one too when lines below it were
        // dropped.
        line += kEllipsis;
      }
      text += (i ? "\n" : "") + line;
    }
    out.text = std::move(text);
    out.size = font.MeasureAt(out.text, out.fontSize, pixelsPerUnit, lineSpacing);
    return out;
  }

  // Shrink: the largest raster size at which the text fits, from an estimate downwards.
  const int full = std::max(1, static_cast<int>(std::lround(fontSize * pixelsPerUnit)));
  // At size 24 and 1.5 px per unit the full raster is 36 px; text 400 wide in a box of 300 gives
  // 0.75, so the search starts at 27 px, which is 18 units.
  const float ratio = std::min(limitX / out.size.x, limitY / out.size.y);
  for (int px = std::min(full - 1, static_cast<int>(full * ratio)); px >= 1; --px) {
    const float size = static_cast<float>(px) / pixelsPerUnit;
    // Wraps the source afresh, since smaller letters can put more words on a line. One px is
    // accepted even if it does not fit.
    std::string text = Wrapped(font, source, size, pixelsPerUnit);
    const Vector2 measured = font.MeasureAt(text, size, pixelsPerUnit, lineSpacing);
    if (fits(measured) || px == 1) return {std::move(text), size, measured};
  }
  return out;
}

std::string UILabel::printedText() {
  return Print().text;
}

Vector2 UILabel::printedSize() {
  return Print().size;
}

// Measures at one px per unit, as no screen scale is known here.
void UILabel::FitSize() {
  if (!autoSize) return;
  Vector2 size = printedSize();
  width = size.x;
  height = size.y;
}

void UILabel::Fill(UIDrawList& list, const Matrix4x4& toScreen, float pixelsPerUnit) {
  Font* font = ActiveFont();
  if (!font) return;
  const Printed& printed = Print(pixelsPerUnit);
  // The measure at the screen's raster may differ from FitSize's, so the size is set again before
  // localRect places the text.
  if (autoSize) {
    width = printed.size.x;
    height = printed.size.y;
  }
  Color tint = color;
  tint.a = finalAlpha();
  // The cursor is drawn, never part of the text: only a focused field prints it.
  const Printed& drawn =
      caret ? PrintCached(text_ + kCaret, pixelsPerUnit, caretFor_, caretPrinted_) : printed;
  // The cursor print has its own cache, so blinking does not throw away the plain one, and its
  // width never enters the label's size.
  font->AddText(list, toScreen, localRect(), drawn.text, drawn.fontSize, pixelsPerUnit, alignment,
                tint, lineSpacing);
}

void UILabel::Reflect(Reflector& r) {
  UIWidget::Reflect(r);
  r.Field("text", text_);
  // Only the name passes through here; Awake loads the font it stands for.
  r.Field("font", fontName_);
  r.Field("fontSize", fontSize);
  r.Field("alignment", alignment);
  r.Field("autoSize", autoSize);
  r.Field("lineSpacing", lineSpacing);
  r.Field("wrap", wrap);
  r.Field("maxWidth", maxWidth);
  r.Field("maxHeight", maxHeight);
  r.Field("keepInside", keepInside);
  r.Field("overflow", overflow);
}

void UILabel::Awake() {
  if (!fontName_.empty() && !font_) {
    SetFontName(fontName_);
  } else {
    FitSize();
  }
}

}  // namespace engine
