/*
 * Turns UTF-8 text into textured quads with FreeType. AddText picks a raster size, splits the text
 * into lines, decodes each into code points and asks GlyphFor for every letter; GlyphFor chooses a
 * face, measures once and calls Rasterise when a picture is wanted. Results are cached in one
 * atlas per pixel size, and measuring goes through the same cache, so measured and drawn widths
 * agree. A face holds a single current size and may be shared between fonts, so ActivateSize has
 * to come before each glyph load.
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
// Chinese, Japanese and Korean letters, which DejaVu does not have.
constexpr const char* kFallbackFontFile =
    "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";
constexpr int kPageWidth = 1024;      // px
constexpr int kRowsPerPage = 8;       // lines of glyphs a page holds at least
constexpr int kMaxPageHeight = 1024;  // px
constexpr int kPadding = 1;           // px between glyphs, so bilinear sampling stays inside

// Started on first use; a failure is logged once and leaves null, which LoadResource checks. The
// library is not closed here, so faces freed at exit still have it.
FT_Library Library() {
  static FT_Library library = [] {
    FT_Library made = nullptr;
    if (FT_Init_FreeType(&made) != 0) Log::Error("cannot start FreeType");
    return made;
  }();
  return library;
}

// The pieces are views into `text`, which must outlive them. Each break starts a line, even an
// empty one: "a\n" gives "a" and "", and an empty text gives one empty line.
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

// Doubles from 64 until eight lines fit: a line height of 30 needs 240 and gets 256. The cap stops
// at 1024, so very tall lines get fewer rows on a page.
int PageHeightFor(float lineHeight) {
  int height = 64;
  while (height < lineHeight * kRowsPerPage && height < kMaxPageHeight) height *= 2;
  return height;
}

}  // namespace

// Held by shared pointer, because a fallback's faces belong to several fonts at once; the last
// holder closes the FreeType face.
struct Font::Face {
  FT_Face face = nullptr;
  // Kept with the face rather than the font: another font sharing the face may have changed its
  // size in between.
  int activeSize = 0;  // px set on the face last
  ~Face() {
    if (face) FT_Done_Face(face);
  }
};

Font::~Font() = default;

std::shared_ptr<Font> Font::LoadResource(const std::string& fullPath) {
  std::optional<std::string> file = Resources::FindFile(fullPath, {".ttf", ".otf"});
  if (!file || !Library()) return nullptr;
  auto face = std::make_shared<Face>();
  // On failure the handle stays null, which the destructor of Face allows for.
  if (FT_New_Face(Library(), file->c_str(), 0, &face->face) != 0) return nullptr;
  auto font = std::make_shared<Font>();
  font->faces_.push_back(std::move(face));
  return font;
}

std::shared_ptr<Font> Font::Default() {
  // The result is kept even when it is null, so a missing font is looked for and logged once and
  // not at each call.
  static std::shared_ptr<Font> font = [] {
    std::shared_ptr<Font> loaded = LoadResource(kDefaultFontFile);
    if (!loaded) {
      Log::Error(std::string("missing font '") + kDefaultFontFile + "'");
      return loaded;
    }
    loaded->resourcePath = "DejaVuSans-Bold";
    if (std::shared_ptr<Font> fallback = LoadResource(kFallbackFontFile)) {
      loaded->AddFallback(*fallback);
    } else {
      Log::Warning(std::string("missing font '") + kFallbackFontFile +
                   "': Chinese, Japanese and Korean text shows as boxes");
    }
    return loaded;
  }();
  return font;
}

void Font::AddFallback(const Font& fallback) {
  // Appending leaves the indices stored in glyphs right, and copying the pointers means `fallback`
  // need not stay alive. Its own fallbacks come along.
  faces_.insert(faces_.end(), fallback.faces_.begin(), fallback.faces_.end());
  // Cached glyphs may say that no face has a letter which the new faces do have. Clearing also
  // ends every reference handed out by AtlasFor and GlyphFor.
  atlases_.clear();
}

void Font::ActivateSize(Face& face, int pixelSize) {
  if (face.activeSize == pixelSize) return;
  // A width of 0 means the same as the height.
  FT_Set_Pixel_Sizes(face.face, 0, static_cast<FT_UInt>(pixelSize));
  face.activeSize = pixelSize;
}

const Font::SizedAtlas& Font::AtlasFor(int pixelSize) {
  pixelSize = std::clamp(pixelSize, 4, 256);
  if (auto it = atlases_.find(pixelSize); it != atlases_.end()) return it->second;
  // Map entries do not move when others are added, so callers can hold this reference while more
  // sizes and glyphs are made.
  SizedAtlas& atlas = atlases_[pixelSize];
  // The font's own face alone sets the line metrics, so a fallback letter does not change the line
  // spacing.
  Face& face = *faces_.front();
  ActivateSize(face, pixelSize);
  // FreeType gives these in 1/64 px: 1216 means 19 px.
  atlas.lineHeight = static_cast<float>(face.face->size->metrics.height) / 64.0f;
  atlas.ascender = static_cast<float>(face.face->size->metrics.ascender) / 64.0f;
  return atlas;
}

bool Font::HasGlyph(char32_t character) {
  for (const std::shared_ptr<Face>& face : faces_) {
    // FreeType's index 0 is the glyph for a missing letter.
    if (FT_Get_Char_Index(face->face, character) != 0) return true;
  }
  return false;
}

const Font::Glyph& Font::GlyphFor(char32_t character, int pixelSize, bool drawable) {
  // Must match the clamp in AtlasFor. Otherwise a size of 300 would have its metrics stored under
  // 256 and its glyphs in a second atlas without a line height.
  pixelSize = std::clamp(pixelSize, 4, 256);
  AtlasFor(pixelSize);
  SizedAtlas& atlas = atlases_[pixelSize];
  auto [it, added] = atlas.glyphs.try_emplace(character);
  Glyph& glyph = it->second;
  if (added) {
    // The first face with the letter wins, so the font's own face comes before the fallbacks. If
    // none has it, face stays -1 and glyph 0 of the first face is used.
    for (size_t i = 0; i < faces_.size() && glyph.face < 0; ++i) {
      if (FT_Get_Char_Index(faces_[i]->face, character) != 0) glyph.face = static_cast<int>(i);
    }
    // Layout needs the advance only: the outline is loaded, not rendered.
    Face& face = *faces_[std::max(glyph.face, 0)];
    ActivateSize(face, pixelSize);
    FT_UInt index = glyph.face < 0 ? 0 : FT_Get_Char_Index(face.face, character);
    if (FT_Load_Glyph(face.face, index, FT_LOAD_DEFAULT) == 0) {
      glyph.advance = static_cast<float>(face.face->glyph->advance.x) / 64.0f;
    }
  }
  // A glyph measured earlier gets its picture here on its first draw. If rasterising fails, page
  // stays -1 and the next draw tries again.
  if (drawable && glyph.page < 0) Rasterise(glyph, character, atlas, pixelSize);
  return glyph;
}

// Places glyphs on shelves from the top of the last page: rightwards along a row, then down to a
// new row, then on to a new page. Earlier pages are not written again, so their coordinates stay
// good.
void Font::Rasterise(Glyph& glyph, char32_t character, SizedAtlas& atlas, int pixelSize) {
  Face& face = *faces_[std::max(glyph.face, 0)];
  ActivateSize(face, pixelSize);
  FT_UInt index = glyph.face < 0 ? 0 : FT_Get_Char_Index(face.face, character);
  if (FT_Load_Glyph(face.face, index, FT_LOAD_RENDER) != 0) return;
  FT_GlyphSlot slot = face.face->glyph;
  const int w = std::min(static_cast<int>(slot->bitmap.width), kPageWidth - 2 * kPadding);
  const int h = static_cast<int>(slot->bitmap.rows);
  const int pageHeight = PageHeightFor(atlas.lineHeight);
  // With the pen at 1000, a glyph 30 px wide would end at 1031 with its padding, past 1024, so a
  // new row begins below the tallest glyph of this one.
  if (atlas.penX + w + kPadding > kPageWidth) {
    atlas.penX = kPadding;
    atlas.penY += atlas.rowHeight + kPadding;
    atlas.rowHeight = 0;
  }
  // The very first glyph comes here too, as there is no page yet; this also moves the pen from 0
  // to the padding.
  if (atlas.pages.empty() || atlas.penY + h + kPadding > pageHeight) {
    auto page = std::make_shared<Texture2D>(0, 0, TextureFormat::Alpha8, false);
    // Text is rasterised at the size it is drawn, so a page needs no smaller levels.
    page->SetRawData(kPageWidth, pageHeight,
                     std::vector<uint8_t>(static_cast<size_t>(kPageWidth) * pageHeight, 0));
    page->wrapMode = TextureWrapMode::Clamp;
    atlas.pages.push_back(std::move(page));
    atlas.penX = atlas.penY = kPadding;
    atlas.rowHeight = 0;
  }
  Texture2D& page = *atlas.pages.back();
  // A glyph taller than a whole page is cut at the bottom rather than written outside it.
  const int rows = std::min(h, pageHeight - atlas.penY - kPadding);
  std::vector<uint8_t> coverage(static_cast<size_t>(w) * rows);
  for (int row = 0; row < rows; ++row) {
    // The bitmap runs top-down, the texture bottom-up.
    std::copy_n(slot->bitmap.buffer + row * slot->bitmap.pitch, w,
                &coverage[static_cast<size_t>(rows - 1 - row) * w]);
  }
  // The pen counts from the top, the texture from the bottom: on a 256 px page with penY 1 and 20
  // rows, the rectangle starts at 235.
  const int bottom = pageHeight - atlas.penY - rows;
  page.WriteRawRect(atlas.penX, bottom, w, rows, coverage.data());
  const float fw = kPageWidth, fh = static_cast<float>(pageHeight);
  glyph.uv = {atlas.penX / fw, bottom / fh, w / fw, rows / fh};
  glyph.size = {static_cast<float>(w), static_cast<float>(rows)};
  glyph.bearing = {static_cast<float>(slot->bitmap_left), static_cast<float>(slot->bitmap_top)};
  glyph.advance = static_cast<float>(slot->advance.x) / 64.0f;
  // Set after the picture is in place, since this is what marks the glyph as drawn. A blank such
  // as a space also gets a page, with size 0, and is not rasterised again.
  glyph.page = static_cast<int>(atlas.pages.size()) - 1;
  atlas.penX += w + kPadding;
  atlas.rowHeight = std::max(atlas.rowHeight, rows);
}

// Adds up the advances without kerning. Nothing is rasterised, so measuring creates no pages.
float Font::LineWidth(std::string_view line, int pixelSize) {
  float width = 0;
  for (char32_t c : Decode(line)) width += GlyphFor(c, pixelSize).advance;
  return width;
}

Vector2 Font::Measure(std::string_view text, int fontSize, float lineSpacing) {
  if (text.empty()) return Vector2::zero();
  const SizedAtlas& atlas = AtlasFor(fontSize);
  float widest = 0;
  std::vector<std::string_view> lines = SplitLines(text);
  for (std::string_view line : lines) widest = std::max(widest, LineWidth(line, fontSize));
  float count = static_cast<float>(lines.size());
  // Spacing goes between lines, not after the last: 3 lines of 20 px with a spacing of 2 make 64.
  return {widest, count * atlas.lineHeight + (count - 1) * lineSpacing};
}

namespace {

int RasterSize(float fontSize, float pixelsPerUnit) {
  // The atlas's own range: beyond it glyphs are scaled rather than measured at another size.
  return std::clamp(static_cast<int>(std::lround(fontSize * pixelsPerUnit)), 4, 256);
}

}  // namespace

Vector2 Font::MeasureAt(std::string_view text, float fontSize, float pixelsPerUnit,
                        float lineSpacing) {
  if (text.empty()) return Vector2::zero();
  const int pixelSize = RasterSize(fontSize, pixelsPerUnit);
  const float unitsPerPixel = fontSize / static_cast<float>(pixelSize);
  float widest = 0;
  std::vector<std::string_view> lines = SplitLines(text);
  for (std::string_view line : lines) widest = std::max(widest, LineWidth(line, pixelSize));
  const float count = static_cast<float>(lines.size());
  return {widest * unitsPerPixel,
          count * AtlasFor(pixelSize).lineHeight * unitsPerPixel + (count - 1) * lineSpacing};
}

// Only the top, left and width of the box matter; text is not clipped to it. A centred line of 140
// in a box of 100 starts 20 units left of the box.
void Font::AddText(UIDrawList& list, const Matrix4x4& toScreen, const Rect& box,
                   std::string_view text, float fontSize, float pixelsPerUnit,
                   TextAlignment alignment, Color color, float lineSpacing) {
  if (text.empty() || color.a <= 0) return;
  const int pixelSize = RasterSize(fontSize, pixelsPerUnit);
  const float unitsPerPixel = fontSize / static_cast<float>(pixelSize);
  const SizedAtlas& atlas = AtlasFor(pixelSize);
  // Local y grows upwards, so the first baseline lies an ascender below the top edge and later
  // ones are subtracted from it.
  float baseline = box.yMax() - atlas.ascender * unitsPerPixel;
  for (std::string_view line : SplitLines(text)) {
    float lineWidth = LineWidth(line, pixelSize) * unitsPerPixel;
    float pen = box.x;
    if (alignment == TextAlignment::Center) pen = box.x + (box.width - lineWidth) / 2;
    if (alignment == TextAlignment::Right) pen = box.xMax() - lineWidth;
    for (char32_t c : Decode(line)) {
      // May add a page to this very atlas; `atlas` is a reference, so the page looked up below is
      // already there.
      const Glyph& g = GlyphFor(c, pixelSize, true);
      // Blanks and failed glyphs add no quad, but the pen still moves on by their advance.
      if (g.page >= 0 && g.size.x > 0 && g.size.y > 0) {
        float left = pen + g.bearing.x * unitsPerPixel;
        float top = baseline + g.bearing.y * unitsPerPixel;
        float w = g.size.x * unitsPerPixel, h = g.size.y * unitsPerPixel;
        const Vector3 corners[4] = {
            {left, top - h, 0}, {left, top, 0}, {left + w, top, 0}, {left + w, top - h, 0}};
        Vector2 screen[4];
        for (int i = 0; i < 4; ++i) screen[i] = Vector2(toScreen.MultiplyPoint3x4(corners[i]));
        list.AddQuad(screen, g.uv, color, atlas.pages[static_cast<size_t>(g.page)]);
      }
      pen += g.advance * unitsPerPixel;
    }
    baseline -= atlas.lineHeight * unitsPerPixel + lineSpacing;
  }
}

std::vector<char32_t> Font::Decode(std::string_view utf8) {
  std::vector<char32_t> out;
  for (size_t i = 0; i < utf8.size();) {
    auto byte = static_cast<unsigned char>(utf8[i]);
    // The leading bits of the first byte tell the length; a continuation byte in this place gives
    // 0.
    int length = byte < 0x80         ? 1
                 : (byte >> 5) == 6  ? 2
                 : (byte >> 4) == 14 ? 3
                 : (byte >> 3) == 30 ? 4
                                     : 0;
    // Replaces one byte and resumes at the next, so a three-byte letter cut off after two bytes
    // gives two question marks.
    if (length == 0 || i + length > utf8.size()) {
      out.push_back(U'?');
      ++i;
      continue;
    }
    // The mask drops the length bits: 0x1F for two bytes, 0x0F for three, 0x07 for four. C3 A9
    // becomes (3 << 6) | 0x29 = 0xE9.
    char32_t c = length == 1 ? byte : byte & (0x7F >> length);
    for (int k = 1; k < length; ++k)
      c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    out.push_back(c);
    i += length;
  }
  return out;
}

}  // namespace engine
