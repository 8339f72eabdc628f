#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Color.h"
#include "engine/core/Matrix4x4.h"
#include "engine/core/Vector2.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Rect.h"
#include "engine/ui/UIDrawList.h"

namespace engine {

enum class TextAlignment { Left, Center, Right };

// A TrueType font (FreeType) with optional fallback faces for the letters it lacks (CJK).
// Each glyph is measured, and rasterised into an atlas page of its pixel size, the first time
// text needs it; layout works headless as well.
class Font : public Asset {
 public:
  struct Glyph {
    Rect uv;            // in its page, bottom-left origin
    Vector2 size;       // px
    Vector2 bearing;    // px, from the pen to the glyph's top-left corner (y up)
    float advance = 0;  // px
    int face = -1;      // which face draws it; -1: no face has the letter (a box is drawn)
    int page = -1;      // atlas page; -1 until rasterised
  };
  struct SizedAtlas {
    // Pages of glyph pictures (white, coverage in alpha); a full page is followed by a new
    // one, so the places of glyphs already drawn this frame never move.
    std::vector<std::shared_ptr<Texture2D>> pages;
    std::map<char32_t, Glyph> glyphs;
    float lineHeight = 0;                   // px
    float ascender = 0;                     // px, baseline below the top of a line
    int penX = 0, penY = 0, rowHeight = 0;  // px, shelf packing in the last page, top-down
  };

  ~Font() override;
  const SizedAtlas& AtlasFor(int pixelSize);
  // A letter's metrics (and, with `drawable`, its picture in a page), made on first use.
  const Glyph& GlyphFor(char32_t character, int pixelSize, bool drawable = false);
  // True when one of the faces has the letter (else it shows as a box).
  bool HasGlyph(char32_t character);
  // Width of one line of text (no line breaks) in px.
  float LineWidth(std::string_view line, int pixelSize);
  // Size of text with line breaks, in units of `fontSize` px.
  Vector2 Measure(std::string_view text, int fontSize, float lineSpacing = 0);
  // Size of text drawn at `fontSize` UI units on a raster of `pixelsPerUnit` px a unit, in UI
  // units: what AddText with the same arguments covers.
  Vector2 MeasureAt(std::string_view text, float fontSize, float pixelsPerUnit,
                    float lineSpacing = 0);
  // Lays text out from the top of `box` (local units, y up), each line aligned within the
  // box's width, and adds a quad a glyph. `toScreen` maps local units to screen px and
  // `pixelsPerUnit` sets the raster size, so text stays sharp at any scale.
  void AddText(UIDrawList& list, const Matrix4x4& toScreen, const Rect& box, std::string_view text,
               float fontSize, float pixelsPerUnit, TextAlignment alignment, Color color,
               float lineSpacing = 0);
  // Letters missing from this font come from `fallback`'s faces (tried in order).
  void AddFallback(const Font& fallback);

  static std::shared_ptr<Font> LoadResource(const std::string& fullPath);
  static std::string_view ResourceKind() { return "font"; }
  // DejaVu Sans Bold from the system fonts, falling back to Droid Sans Fallback for CJK; null,
  // with a log line, when DejaVu is not installed.
  static std::shared_ptr<Font> Default();
  // Code points of UTF-8 text; bad bytes become '?'.
  static std::vector<char32_t> Decode(std::string_view utf8);

 private:
  struct Face;
  void ActivateSize(Face& face, int pixelSize);
  void Rasterise(Glyph& glyph, char32_t character, SizedAtlas& atlas, int pixelSize);

  std::vector<std::shared_ptr<Face>> faces_;  // [0] is the font's own, the rest fallbacks
  std::map<int, SizedAtlas> atlases_;
};

}  // namespace engine
