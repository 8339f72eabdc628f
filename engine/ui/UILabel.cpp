#include "engine/ui/UILabel.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Reflector.h"
#include "engine/core/Resources.h"

namespace engine {
namespace {

constexpr const char* kCaret = "|";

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
  tint.a = finalAlpha();
  font->AddText(list, toScreen, localRect(), Print(caret ? text_ + kCaret : text_), fontSize,
                pixelsPerUnit, alignment, tint, lineSpacing);
}

std::string UILabel::printedText() {
  return Print(text_);
}

std::vector<std::string> UILabel::BreakWord(const std::string& word, Font& font) {
  std::vector<std::string> pieces(1);
  for (size_t i = 0; i < word.size();) {
    size_t next = i + 1;
    while (next < word.size() && (static_cast<unsigned char>(word[next]) & 0xC0) == 0x80) ++next;
    const std::string character = word.substr(i, next - i);
    if (!pieces.back().empty() &&
        font.Measure(pieces.back() + character, fontSize, lineSpacing).x > width) {
      pieces.emplace_back();
    }
    pieces.back() += character;
    i = next;
  }
  return pieces;
}

std::string UILabel::Print(const std::string& text) {
  Font* font = ActiveFont();
  if (!wrap || autoSize || !font) return text;
  std::vector<std::string> lines(1);
  auto fits = [&](const std::string& candidate) {
    return font->Measure(candidate, fontSize, lineSpacing).x <= width;
  };
  auto place = [&](const std::string& word) {
    std::string& line = lines.back();
    const std::string joined = line.empty() ? word : line + " " + word;
    if (line.empty() || fits(joined)) {
      line = joined;
    } else {
      lines.push_back(word);
    }
    if (!keepInside || fits(lines.back())) return;
    std::vector<std::string> pieces = BreakWord(lines.back(), *font);
    lines.pop_back();
    lines.insert(lines.end(), pieces.begin(), pieces.end());
  };
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find_first_of(" \n", start);
    place(text.substr(start, end == std::string::npos ? end : end - start));
    if (end == std::string::npos) break;
    if (text[end] == '\n') lines.emplace_back();
    start = end + 1;
  }
  size_t first = 0;
  auto join = [&](size_t from) {
    std::string out;
    for (size_t i = from; i < lines.size(); ++i) out += (i > from ? "\n" : "") + lines[i];
    return out;
  };
  if (keepInside) {
    while (first + 1 < lines.size() && font->Measure(join(first), fontSize, lineSpacing).y > height)
      ++first;
  }
  return join(first);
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
  r.Field("keepInside", keepInside);
}

void UILabel::Awake() {
  if (!fontName_.empty() && !font_) {
    SetFontName(fontName_);
  } else {
    FitSize();
  }
}

}  // namespace engine
