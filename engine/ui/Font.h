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

// A TrueType font (FreeType). Glyphs of Latin-1 are rasterised once per pixel size into an
// atlas texture (white, coverage in alpha); layout works headless as well.
class Font : public Asset {
 public:
  struct Glyph {
    Rect uv;            // in the atlas, bottom-left origin
    Vector2 size;       // px
    Vector2 bearing;    // px, from the pen to the glyph's top-left corner (y up)
    float advance = 0;  // px
  };
  struct SizedAtlas {
    // The texture, and the glyphs' places and sizes in it, are made when text of this size is
    // first drawn: layout alone (most labels' sizes, and every size headless) needs only the
    // advances.
    std::shared_ptr<Texture2D> texture;
    std::map<char32_t, Glyph> glyphs;
    float lineHeight = 0;  // px
    float ascender = 0;    // px, baseline below the top of a line
  };

  ~Font() override;
  const SizedAtlas& AtlasFor(int pixelSize);
  // The atlas with its texture and the glyphs' places in it.
  const SizedAtlas& DrawableAtlasFor(int pixelSize);
  // Width of one line of text (no line breaks) in px.
  float LineWidth(std::string_view line, int pixelSize);
  // Size of text with line breaks, in units of `fontSize` px.
  Vector2 Measure(std::string_view text, int fontSize, float lineSpacing = 0);
  // Lays text out from the top of `box` (local units, y up), each line aligned within the
  // box's width, and adds a quad a glyph. `toScreen` maps local units to screen px and
  // `pixelsPerUnit` sets the raster size, so text stays sharp at any scale.
  void AddText(UIDrawList& list, const Matrix4x4& toScreen, const Rect& box, std::string_view text,
               int fontSize, float pixelsPerUnit, TextAlignment alignment, Color color,
               float lineSpacing = 0);

  static std::shared_ptr<Font> LoadResource(const std::string& fullPath);
  static std::string_view ResourceKind() { return "font"; }
  // DejaVu Sans Bold from the system fonts; null, with a log line, when it is not installed.
  static std::shared_ptr<Font> Default();
  // Code points of UTF-8 text; bad bytes become '?'.
  static std::vector<char32_t> Decode(std::string_view utf8);

 private:
  void* face_ = nullptr;  // FT_Face
  std::map<int, SizedAtlas> atlases_;
};

}  // namespace engine
