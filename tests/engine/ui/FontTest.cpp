/*
 * Checks that the default font has real glyphs for several scripts, falls back to a box for a
 * letter it lacks, and leaves glyphs where they are in the atlas while more are added. One
 * parameterised test runs once per script; the others ask for single glyphs by letter and size.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Matrix4x4.h"
#include "engine/ui/Font.h"
#include "engine/ui/UIDrawList.h"

namespace engine {
namespace {

struct Script {
  const char* name;
  const char* text;
};

// Player names and feedback come in any of these; each letter must be drawn, not boxed.
constexpr Script kScripts[] = {
    {"Latin", "Ärger mit der Brücke — Ça va, señor? ß ø ł ő ✓"},
    {"Greek", "Ταξί στην Αθήνα"},
    {"Cyrillic", "Иван Петров, Київ, Београд"},
    {"Chinese", "出租车司机"},
    {"Japanese", "日本語のタクシー"},
    {"Digits", "4000 x 3 = 12000 $"},
};

class FontTest : public ::testing::TestWithParam<Script> {};

TEST_P(FontTest, EveryLetterOfTheScriptIsDrawnWithItsOwnGlyph) {
  std::shared_ptr<Font> font = Font::Default();
  ASSERT_NE(font, nullptr);
  const std::string text = GetParam().text;
  int visible = 0;
  for (char32_t c : Font::Decode(text)) {
    if (c == U' ') continue;
    // Spaces are left out because they draw nothing, so this count must equal the number of quads
    // below. "4000 x 3 = 12000 $" has 13 visible letters and so gives 13 quads.
    ++visible;
    EXPECT_TRUE(font->HasGlyph(c)) << "U+" << std::hex << static_cast<unsigned>(c);
    const Font::Glyph& glyph = font->GlyphFor(c, 32, true);
    EXPECT_GE(glyph.face, 0) << "U+" << std::hex << static_cast<unsigned>(c) << " is a box";
    EXPECT_GT(glyph.advance, 0);
    EXPECT_GT(glyph.size.x * glyph.size.y, 0) << "U+" << std::hex << static_cast<unsigned>(c);
  }
  UIDrawList list;
  font->AddText(list, Matrix4x4::identity(), {0, 0, 2000, 100}, text, 32, 1, TextAlignment::Left,
                Color::white());
  EXPECT_EQ(list.quadCount(), visible);
  EXPECT_GT(font->Measure(text, 32).x, 0);
}

INSTANTIATE_TEST_SUITE_P(Scripts, FontTest, ::testing::ValuesIn(kScripts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FontGlyphs, ALetterNoFaceHasIsABoxAndKeepsItsPlace) {
  std::shared_ptr<Font> font = Font::Default();
  ASSERT_NE(font, nullptr);
  const char32_t privateUse = 0xF8FF;  // no font has a letter here
  EXPECT_FALSE(font->HasGlyph(privateUse));
  const Font::Glyph& box = font->GlyphFor(privateUse, 32, true);
  // Face -1 marks a letter that is drawn as a box.
  EXPECT_EQ(box.face, -1);
  EXPECT_GT(box.advance, 0) << "the box takes room, so the rest of the line stays in place";
}

TEST(FontGlyphs, GlyphsMadeLaterDoNotMoveThoseAlreadyPlaced) {
  std::shared_ptr<Font> font = Font::Default();
  ASSERT_NE(font, nullptr);
  // Taken as a copy, not a reference: a reference into the font could change along with the glyph
  // and would then compare equal to itself.
  const Font::Glyph first = font->GlyphFor(U'A', 150, true);
  // Enough large letters to fill more than one page.
  for (char32_t c = 0x400; c < 0x500; ++c) font->GlyphFor(c, 150, true);
  const Font::Glyph& again = font->GlyphFor(U'A', 150, true);
  EXPECT_EQ(again.page, first.page);
  EXPECT_FLOAT_EQ(again.uv.x, first.uv.x);
  EXPECT_FLOAT_EQ(again.uv.y, first.uv.y);
  EXPECT_GT(font->AtlasFor(150).pages.size(), 1u);
  // The last letter made must still lie within its page, whose coordinates run from 0 to 1.
  const Font::Glyph& last = font->GlyphFor(0x4FF, 150, true);
  EXPECT_LE(last.uv.y + last.uv.height, 1.0f);
  EXPECT_GE(last.uv.y, 0.0f);
}

}  // namespace
}  // namespace engine
