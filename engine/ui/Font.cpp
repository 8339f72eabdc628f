/*
 * Turns UTF-8 text into textured quads with FreeType, in two stages cached per pixel size.
 * Measuring goes through AtlasFor, which stores line metrics and advances; drawing goes through
 * DrawableAtlasFor, which adds the rasterised glyphs on first use. Text is split at line breaks,
 * decoded to code points and looked up in the atlas, with '?' standing in for characters it lacks.
 * Both stages share one FT_Face, whose current size and glyph slot are overwritten as they work,
 * so the size is set before glyphs are loaded and bitmaps are copied out at once.
 */
#include "engine/ui/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace engine {
namespace {

constexpr const char* kDefaultFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr int kAtlasWidth = 1024;  // px
constexpr int kPadding = 1;        // px between glyphs, so bilinear sampling stays inside

// Started on first use and kept for the life of the process, so fonts held in statics can still
// free their faces at exit. A failed start is logged once and LoadResource then returns null.
FT_Library Library() {
  static FT_Library library = [] {
    FT_Library made = nullptr;
    if (FT_Init_FreeType(&made) != 0) Log::Error("cannot start FreeType");
    return made;
  }();
  return library;
}

// The views point into `text`, which must outlive them. There is one more line than there are
// breaks: "a\n" gives "a" and "", and empty text gives one empty line.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (true) {
    size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) return lines;
    start = end + 1;
  }
}

// Printable ASCII and the upper half of Latin-1; the control codes 0-31 and 127-159 are left out.
// Both atlas stages walk this same list.
std::vector<char32_t> AtlasCharacters() {
  std::vector<char32_t> characters;
  for (char32_t c = 32; c < 127; ++c) characters.push_back(c);
  for (char32_t c = 160; c < 256; ++c) characters.push_back(c);
  return characters;
}

}  // namespace

Font::~Font() {
  if (face_) FT_Done_Face(static_cast<FT_Face>(face_));
}

// Null when the file is not found, FreeType did not start or the face cannot be opened. The new
// Font owns the face and frees it in its destructor.
std::shared_ptr<Font> Font::LoadResource(const std::string& fullPath) {
  std::optional<std::string> file = Resources::FindFile(fullPath, {".ttf", ".otf"});
  if (!file || !Library()) return nullptr;
  FT_Face face = nullptr;
  if (FT_New_Face(Library(), file->c_str(), 0, &face) != 0) return nullptr;
  auto font = std::make_shared<Font>();
  font->face_ = face;
  return font;
}

// The result of the first call is kept, null included, so a missing font is logged once and not
// looked for again.
std::shared_ptr<Font> Font::Default() {
  static std::shared_ptr<Font> font = [] {
    std::shared_ptr<Font> loaded = LoadResource(kDefaultFontFile);
    if (!loaded) {
      Log::Error(std::string("missing font '") + kDefaultFontFile + "'");
    } else {
      loaded->resourcePath = "DejaVuSans-Bold";
    }
    return loaded;
  }();
  return font;
}

const Font::SizedAtlas& Font::AtlasFor(int pixelSize) {
  pixelSize = std::clamp(pixelSize, 4, 256);
  if (auto it = atlases_.find(pixelSize); it != atlases_.end()) return it->second;
  // Map nodes do not move when other sizes are added, so a returned reference stays valid; AddText
  // relies on this when it calls LineWidth while holding an atlas.
  SizedAtlas& atlas = atlases_[pixelSize];
  auto face = static_cast<FT_Face>(face_);
  FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize));
  // FreeType gives these metrics in 1/64 px: 1216 means 19 px.
  atlas.lineHeight = static_cast<float>(face->size->metrics.height) / 64.0f;
  atlas.ascender = static_cast<float>(face->size->metrics.ascender) / 64.0f;
  // Layout needs the advances only: the outlines are loaded, not rendered.
  for (char32_t c : AtlasCharacters()) {
    if (FT_Load_Char(face, c, FT_LOAD_DEFAULT) != 0) continue;
    atlas.glyphs[c].advance = static_cast<float>(face->glyph->advance.x) / 64.0f;
  }
  return atlas;
}

const Font::SizedAtlas& Font::DrawableAtlasFor(int pixelSize) {
  pixelSize = std::clamp(pixelSize, 4, 256);
  // Makes sure the entry has its line metrics before the glyphs are rendered.
  AtlasFor(pixelSize);
  SizedAtlas& atlas = atlases_[pixelSize];
  if (atlas.texture) return atlas;
  auto face = static_cast<FT_Face>(face_);
  // Needed even though AtlasFor sets the size too: it returns early for a cached size, and the
  // face may since have been switched to another one.
  FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize));

  // Shelf packing: rows of glyphs, top-down in a byte grid, flipped into the texture at the end.
  struct Placed {
    char32_t character;
    int x, y, w, h;
    std::vector<uint8_t> coverage;
  };
  std::vector<Placed> placed;
  int penX = kPadding, penY = kPadding, rowHeight = 0;
  for (char32_t c : AtlasCharacters()) {
    if (FT_Load_Char(face, c, FT_LOAD_RENDER) != 0) continue;
    FT_GlyphSlot slot = face->glyph;
    int w = static_cast<int>(slot->bitmap.width), h = static_cast<int>(slot->bitmap.rows);
    // Starts a new shelf when the glyph and its right padding would pass the atlas edge. The shelf
    // just closed is as tall as its tallest glyph.
    if (penX + w + kPadding > kAtlasWidth) {
      penX = kPadding;
      penY += rowHeight + kPadding;
      rowHeight = 0;
    }
    Glyph& glyph = atlas.glyphs[c];
    glyph.size = {static_cast<float>(w), static_cast<float>(h)};
    glyph.bearing = {static_cast<float>(slot->bitmap_left), static_cast<float>(slot->bitmap_top)};
    glyph.advance = static_cast<float>(slot->advance.x) / 64.0f;
    // The pixels are copied because the next FT_Load_Char reuses the glyph slot, and the atlas
    // height is not known until every glyph is placed.
    Placed p{c, penX, penY, w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h)};
    for (int row = 0; row < h; ++row) {
      // Source rows are `pitch` bytes apart, which can be more than the glyph's width; the copy is
      // packed tightly.
      std::copy_n(slot->bitmap.buffer + row * slot->bitmap.pitch, w, &p.coverage[row * w]);
    }
    placed.push_back(std::move(p));
    penX += w + kPadding;
    rowHeight = std::max(rowHeight, h);
  }
  // As tall as the glyphs need: GL 3.3 and GLES 3.0 take any size.
  const int height = penY + rowHeight + kPadding;
  std::vector<uint8_t> coverage(static_cast<size_t>(kAtlasWidth) * height, 0);
  const float fw = kAtlasWidth, fh = static_cast<float>(height);
  for (Placed& p : placed) {
    for (int row = 0; row < p.h; ++row) {
      // Flips rows, since the texture's origin is at the bottom. With height 100, a glyph at y 1
      // and 20 px tall fills texture rows 98 down to 79, and its uv starts at (100 - 1 - 20) / 100
      // = 0.79.
      int textureRow = height - 1 - (p.y + row);
      std::copy_n(&p.coverage[row * p.w], p.w,
                  &coverage[static_cast<size_t>(textureRow) * kAtlasWidth + p.x]);
    }
    atlas.glyphs[p.character].uv = {p.x / fw, (height - p.y - p.h) / fh, p.w / fw, p.h / fh};
  }
  // Text is rasterised at the size it is drawn, so the atlas needs no smaller levels.
  atlas.texture = std::make_shared<Texture2D>(kAtlasWidth, height, TextureFormat::Alpha8, false);
  atlas.texture->SetRawData(kAtlasWidth, height, std::move(coverage));
  atlas.texture->wrapMode = TextureWrapMode::Clamp;
  return atlas;
}

// Sums advances without kerning, as AddText moves its pen, so alignment matches what is drawn. A
// line break in `line` would be counted as '?'.
float Font::LineWidth(std::string_view line, int pixelSize) {
  const SizedAtlas& atlas = AtlasFor(pixelSize);
  float width = 0;
  for (char32_t c : Decode(line)) {
    auto it = atlas.glyphs.find(c);
    if (it == atlas.glyphs.end()) it = atlas.glyphs.find(U'?');
    if (it != atlas.glyphs.end()) width += it->second.advance;
  }
  return width;
}

Vector2 Font::Measure(std::string_view text, int fontSize, float lineSpacing) {
  if (text.empty()) return Vector2::zero();
  const SizedAtlas& atlas = AtlasFor(fontSize);
  float widest = 0;
  std::vector<std::string_view> lines = SplitLines(text);
  for (std::string_view line : lines) widest = std::max(widest, LineWidth(line, fontSize));
  float count = static_cast<float>(lines.size());
  // Spacing goes between lines only: three lines of 24 px with spacing 2 give 3 * 24 + 2 * 2 = 76.
  return {widest, count * atlas.lineHeight + (count - 1) * lineSpacing};
}

void Font::AddText(UIDrawList& list, const Matrix4x4& toScreen, const Rect& box,
                   std::string_view text, int fontSize, float pixelsPerUnit,
                   TextAlignment alignment, Color color, float lineSpacing) {
  if (text.empty() || color.a <= 0) return;
  // Rasterises at the nearest whole pixel size and scales back, so rounding does not change the
  // layout size: font size 15 at 1.5 px a unit gives 23 px glyphs, each pixel worth 15/23 of a
  // unit.
  int pixelSize = std::max(1, static_cast<int>(std::lround(fontSize * pixelsPerUnit)));
  float unitsPerPixel = static_cast<float>(fontSize) / pixelSize;
  const SizedAtlas& atlas = DrawableAtlasFor(pixelSize);
  float baseline = box.yMax() - atlas.ascender * unitsPerPixel;
  for (std::string_view line : SplitLines(text)) {
    float lineWidth = LineWidth(line, pixelSize) * unitsPerPixel;
    float pen = box.x;
    if (alignment == TextAlignment::Center) pen = box.x + (box.width - lineWidth) / 2;
    if (alignment == TextAlignment::Right) pen = box.xMax() - lineWidth;
    for (char32_t c : Decode(line)) {
      auto it = atlas.glyphs.find(c);
      if (it == atlas.glyphs.end()) it = atlas.glyphs.find(U'?');
      if (it == atlas.glyphs.end()) continue;
      const Glyph& g = it->second;
      // A space has no bitmap, so it adds no quad but still moves the pen.
      if (g.size.x > 0 && g.size.y > 0) {
        float left = pen + g.bearing.x * unitsPerPixel;
        float top = baseline + g.bearing.y * unitsPerPixel;
        float w = g.size.x * unitsPerPixel, h = g.size.y * unitsPerPixel;
        const Vector3 corners[4] = {
            {left, top - h, 0}, {left, top, 0}, {left + w, top, 0}, {left + w, top - h, 0}};
        Vector2 screen[4];
        for (int i = 0; i < 4; ++i) screen[i] = Vector2(toScreen.MultiplyPoint3x4(corners[i]));
        list.AddQuad(screen, g.uv, color, atlas.texture);
      }
      pen += g.advance * unitsPerPixel;
    }
    baseline -= atlas.lineHeight * unitsPerPixel + lineSpacing;
  }
}

// The lead byte's high bits give the sequence length. A stray continuation byte, or a sequence cut
// off by the end of the text, yields '?' and advances one byte, so the loop always ends.
std::vector<char32_t> Font::Decode(std::string_view utf8) {
  std::vector<char32_t> out;
  for (size_t i = 0; i < utf8.size();) {
    auto byte = static_cast<unsigned char>(utf8[i]);
    int length = byte < 0x80         ? 1
                 : (byte >> 5) == 6  ? 2
                 : (byte >> 4) == 14 ? 3
                 : (byte >> 3) == 30 ? 4
                                     : 0;
    if (length == 0 || i + length > utf8.size()) {
      out.push_back(U'?');
      ++i;
      continue;
    }
    // Keeps the lead byte's payload bits, then each following byte adds six. For C3 A9 the length
    // is 2 and the mask 0x1F, so 3 << 6 | 0x29 gives 0xE9, 'é'.
    char32_t c = length == 1 ? byte : byte & (0x7F >> length);
    for (int k = 1; k < length; ++k)
      c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    out.push_back(c);
    i += length;
  }
  return out;
}

}  // namespace engine
