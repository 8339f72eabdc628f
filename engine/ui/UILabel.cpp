/*
 * Draws text with a chosen or default font, sizes the widget to it and breaks lines to a set
 * width. The setters refit the size at once, and Fill refits before drawing, because public fields
 * such as fontSize can change without a setter.
 */
#include "engine/ui/UILabel.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Reflector.h"
#include "engine/core/Resources.h"

namespace engine {

TAXI_REGISTER_COMPONENT(UILabel);

void UILabel::SetText(std::string text) {
  text_ = std::move(text);
  FitSize();
}

void UILabel::SetFont(std::shared_ptr<Font> font) {
  font_ = std::move(font);
  // Keeps the name in step with the font; a null font clears both and so selects the default.
  fontName_ = font_ ? font_->resourcePath : std::string();
  fontMissing_ = false;
  FitSize();
}

void UILabel::SetFontName(std::string name) {
  fontName_ = std::move(name);
  font_ = fontName_.empty() ? nullptr : Resources::Load<Font>(fontName_);
  // Tells a named font that failed to load from no name at all: the first draws nothing, the
  // second uses the default font.
  fontMissing_ = !fontName_.empty() && !font_;
  FitSize();
}

Font* UILabel::ActiveFont() const {
  if (fontMissing_) return nullptr;
  return font_ ? font_.get() : Font::Default().get();
}

Vector2 UILabel::printedSize() {
  Font* font = ActiveFont();
  return font ? font->Measure(text_, fontSize, lineSpacing) : Vector2::zero();
}

void UILabel::FitSize() {
  if (!autoSize) return;
  Vector2 size = printedSize();
  width = size.x;
  height = size.y;
}

void UILabel::Fill(UIDrawList& list, const Matrix4x4& toScreen, float pixelsPerUnit) {
  Font* font = ActiveFont();
  if (!font) return;
  FitSize();
  Color tint = color;
  // finalAlpha replaces the colour's own alpha rather than multiplying it here.
  tint.a = finalAlpha();
  font->AddText(list, toScreen, localRect(), printedText(), fontSize, pixelsPerUnit, alignment,
                tint, lineSpacing);
}

std::string UILabel::printedText() {
  Font* font = ActiveFont();
  // With autoSize the width follows the text, so there is no fixed width to wrap to.
  if (!wrap || autoSize || !font) return text_;
  std::string out;
  std::string line;
  auto fits = [&](const std::string& candidate) {
    return font->Measure(candidate, fontSize, lineSpacing).x <= width;
  };
  size_t start = 0;
  // Start may equal the size, which gives one last empty word after a trailing break. Words are
  // gathered greedily: if "one two" fits but "one two three" does not, the result is "one
  // two\nthree".
  while (start <= text_.size()) {
    size_t end = text_.find_first_of(" \n", start);
    const std::string word = text_.substr(start, end == std::string::npos ? end : end - start);
    const std::string joined = line.empty() ? word : line + " " + word;
    // A word alone on its line is accepted unmeasured, so one wider than the label sticks out
    // instead of being split.
    if (line.empty() || fits(joined)) {
      line = joined;
    } else {
      out += line + "\n";
      line = word;
    }
    if (end == std::string::npos) break;
    if (text_[end] == '\n') {
      out += line + "\n";
      line.clear();
    }
    start = end + 1;
  }
  return out + line;
}

void UILabel::Reflect(Reflector& r) {
  UIWidget::Reflect(r);
  r.Field("text", text_);
  r.Field("font", fontName_);
  r.Field("fontSize", fontSize);
  r.Field("alignment", alignment);
  r.Field("autoSize", autoSize);
  r.Field("lineSpacing", lineSpacing);
  r.Field("wrap", wrap);
}

void UILabel::Awake() {
  // Reflect fills in only the name, so the font itself is loaded here; SetFontName also refits the
  // size.
  if (!fontName_.empty() && !font_) {
    SetFontName(fontName_);
  } else {
    FitSize();
  }
}

}  // namespace engine
