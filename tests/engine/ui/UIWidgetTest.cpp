/*
 * Builds widgets in a small world and checks them by their results: quad counts, positions, uv and
 * colours in a UIDrawList, sizes and texts read back, and messages held by a LogCapture. Widget
 * tests hang their objects under the fixture's root, set fields, then build a list or step a frame
 * with PointerFrame. The screen starts at 1280 x 720, where one UI unit is one pixel and a widget
 * at the origin is centred on (640, 360), so expected positions are written from that centre.
 * Screen size, pointer and GUI state are global, so a test that changes them has to put them back.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <tuple>
#include <vector>

#include "engine/core/LogCapture.h"
#include "engine/core/Resources.h"
#include "engine/render/Image.h"
#include "engine/ui/GUI.h"
#include "engine/ui/InputLayer.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIDrawList.h"
#include "engine/ui/UIInput.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIScrollBar.h"
#include "engine/ui/UISprite.h"
#include "engine/ui/UITexture.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace engine {
namespace {

// Joins gtest's fixture with the UI one. gtest makes a new object for each test, so each starts
// with its own world and with the time, screen size and pointer reset by UiFixture's constructor.
class UIWidgetTest : public ::testing::Test, public uitest::UiFixture {
 protected:
  using Edge = uitest::UiFixture::Edge;
  // Hangs a new object under the fixture's root and puts one component on it. With the default
  // position the widget sits at the centre of the screen. The object stays in the world, so the
  // caller must not delete the result.
  template <class T>
  T* Add(const std::string& name, Vector3 position = {}) {
    GameObject* go = world.CreateObject(name, &rootObject->transform());
    go->transform().SetLocalPosition(position);
    return go->AddComponent<T>();
  }
  // Starts from an empty list at each call, so a test can change a widget and draw again without
  // counting old quads. It takes in the fixture's root alone, not other roots or the GUI list.
  UIDrawList Draw() {
    UIDrawList list;
    root->BuildDrawList(list);
    return list;
  }
};

TEST_F(UIWidgetTest, LabelReadsBackWhatWasSetAndSizesToItsLines) {
  auto* label = Add<UILabel>("Timer");
  label->fontSize = 30;
  label->SetText("59");
  // Kept by value before the text changes, as the two-line size is compared with it below.
  Vector2 oneLine = label->printedSize();
  label->SetText("Items Bought\nsuccessfully.");
  Vector2 twoLines = label->printedSize();

  EXPECT_EQ(label->text(), "Items Bought\nsuccessfully.");
  EXPECT_GT(oneLine.x, 10);
  EXPECT_NEAR(twoLines.y, 2 * oneLine.y, 1);
  EXPECT_GT(twoLines.x, oneLine.x);
  EXPECT_FLOAT_EQ(label->width, twoLines.x) << "an auto-sized label takes its text's size";
  // One quad a visible glyph: "Items Bought" has 11, "successfully." 13.
  EXPECT_EQ(Draw().quadCount(), 24);
}

// The label is 600 wide and centred on 640, so its box runs from 340 to 940. One narrow letter is
// enough to show where a line begins.
TEST_F(UIWidgetTest, LabelAlignmentPlacesEachLineWithinItsWidth) {
  auto* label = Add<UILabel>("Message");
  label->autoSize = false;
  label->width = 600;
  label->height = 40;
  label->SetText("I");
  float left[3];
  for (TextAlignment a : {TextAlignment::Left, TextAlignment::Center, TextAlignment::Right}) {
    label->alignment = a;
    // The enum's value is the index, so this relies on Left, Center and Right being 0, 1 and 2.
    // The x read is that of the glyph's first corner.
    left[static_cast<int>(a)] = Draw().positions[0].x;
  }
  EXPECT_NEAR(left[0], 640 - 300, 5);
  // Centred and right-aligned text begins left of its anchor by half or all of the letter's width,
  // so these two get more tolerance than the left edge.
  EXPECT_NEAR(left[1], 640, 10);
  EXPECT_NEAR(left[2], 640 + 300, 10);
}

TEST_F(UIWidgetTest, SpriteReadsBackNameAndFillKeptWithinZeroToOne) {
  auto* sprite = Add<UISprite>("speed_leftBar");
  sprite->SetSpriteName("bar");
  ASSERT_NE(sprite->sprite(), nullptr) << "the shared atlas has a 'bar' sprite";
  EXPECT_EQ(sprite->spriteName(), "bar");
  // One value within the range and one beyond each end: -1 reads back as 0 and 1.7 as 1.
  for (auto [set, expected] : {std::pair{0.25f, 0.25f}, {-1.0f, 0.0f}, {1.7f, 1.0f}}) {
    sprite->SetFillAmount(set);
    EXPECT_FLOAT_EQ(sprite->fillAmount(), expected);
  }
  // Takes the size from the sprite's own picture in the atlas, which replaces whatever width and
  // height the widget had.
  sprite->MakePixelPerfect();
  EXPECT_FLOAT_EQ(sprite->width, 128);
  EXPECT_FLOAT_EQ(sprite->height, 16);
}

// At 400 wide the whole sprite would run from 440 to 840. Filled by half it keeps its left edge at
// 440 and ends at 640, still as one quad.
TEST_F(UIWidgetTest, HalfFilledSpriteDrawsItsLeftHalf) {
  auto* sprite = Add<UISprite>("Bar");
  sprite->SetSpriteName("white");
  sprite->width = 400;
  sprite->height = 20;
  sprite->SetFillAmount(0.5f);
  UIDrawList list = Draw();
  ASSERT_EQ(list.quadCount(), 1);
  float minX = list.positions[0].x, maxX = list.positions[0].x;
  for (const Vector3& p : list.positions) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
  }
  EXPECT_FLOAT_EQ(minX, 640 - 200);
  EXPECT_FLOAT_EQ(maxX, 640);
}

// A bordered sprite of a 2x atlas: 40 x 40 px with 16 px corners, i.e. 8 UI units each.
class SlicedSpriteTest : public UIWidgetTest {
 protected:
  // Writes the atlas picture, 64 x 64 opaque white pixels; its JSON comes later from Atlas(). The
  // process id and test name in the folder's name keep tests that run at the same time from
  // sharing files.
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("taxi-atlas-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
    Image picture{64, 64, std::vector<uint8_t>(64 * 64 * 4, 255)};
    ASSERT_TRUE(picture.SavePng((dir / "atlas.png").string()));
  }
  // The screen size is global and one test here changes it, so it is set back along with removing
  // the folder.
  void TearDown() override {
    std::filesystem::remove_all(dir);
    Screen::width = 1280;
    Screen::height = 720;
  }
  // Describes one sprite, 'round', with its cell at px 8..48 on both axes, and loads it. A test
  // may call this again with another border: the file is overwritten at the same path, and the new
  // border has to show in the atlas returned.
  std::shared_ptr<UIAtlas> Atlas(const std::string& border) {
    // The stream is a temporary that closes at the end of this statement, so the whole text is on
    // disk before the atlas is loaded below.
    std::ofstream((dir / "atlas.json").string())
        << R"({"pixelsPerUnit": 2, "sprites": {"round": {"x": 8, "y": 8, "w": 40, "h": 40, )"
        << R"("border": )" << border << "}}}";
    return UIAtlas::LoadResource((dir / "atlas").string());
  }
  // Screen px of a quad along x and y, and the atlas px it samples.
  static std::array<float, 4> QuadSize(const UIDrawList& list, int quad, float atlasSize) {
    // A quad has four vertices, and its first and third are opposite corners. Quad 4, for
    // instance, is measured between vertices 16 and 18.
    const Vector3& a = list.positions[quad * 4];
    const Vector3& c = list.positions[quad * 4 + 2];
    const Vector2& ua = list.uv[quad * 4];
    const Vector2& uc = list.uv[quad * 4 + 2];
    // The absolute values make the sizes independent of which way the corners and v run.
    return {std::abs(c.x - a.x), std::abs(c.y - a.y), std::abs(uc.x - ua.x) * atlasSize,
            std::abs(uc.y - ua.y) * atlasSize};
  }
  std::filesystem::path dir;
};

TEST_F(SlicedSpriteTest, CornersKeepTheirSizeAndStaySharpAtAnyWidgetAndScreenSize) {
  auto* sprite = Add<UISprite>("Button");
  sprite->SetAtlas(Atlas("[16, 16, 16, 16]"));
  sprite->SetSpriteName("round");
  sprite->width = 300;
  sprite->height = 60;
  // 1920 x 1080 is 1.5 times the reference size, so an 8-unit corner has to come out 12 px wide
  // there while it samples the same texels.
  for (auto [width, height, scale] : {std::tuple{1280, 720, 1.0f}, {1920, 1080, 1.5f}}) {
    Screen::width = width;
    Screen::height = height;
    const UIDrawList list = Draw();
    ASSERT_EQ(list.quadCount(), 9);
    // The nine quads come row by row, three to a row: 0, 2, 6 and 8 are the corners and 4 is the
    // middle.
    for (int corner : {0, 2, 6, 8}) {
      const auto [screenX, screenY, texelsX, texelsY] = QuadSize(list, corner, 64);
      EXPECT_FLOAT_EQ(screenX, 8 * scale) << "corner " << corner;
      EXPECT_FLOAT_EQ(screenY, 8 * scale) << "corner " << corner;
      // Half a texel of the outer edge stays unsampled, so filtering stays inside the cell.
      EXPECT_FLOAT_EQ(texelsX, 15.5f);
      EXPECT_FLOAT_EQ(texelsY, 15.5f);
    }
    const auto [middleX, middleY, middleTexelsX, middleTexelsY] = QuadSize(list, 4, 64);
    // The two 8-unit corners take 16 units off each side: 300 leaves 284, which is 426 px at scale
    // 1.5.
    EXPECT_FLOAT_EQ(middleX, (300 - 16) * scale);
    EXPECT_FLOAT_EQ(middleY, (60 - 16) * scale);
    // The 40 px cell less two 16 px borders. The middle has no outer edge, so it loses no half
    // texel.
    EXPECT_FLOAT_EQ(middleTexelsX, 8);
  }
  sprite->width = sprite->height = 10;  // smaller than two corners: they shrink alike
  // Two corners need 16 units and there are 10, so no middle row or column is left and the four
  // corner quads are all that is drawn.
  EXPECT_EQ(Draw().quadCount(), 4);
  sprite->MakePixelPerfect();
  EXPECT_FLOAT_EQ(sprite->width, 20) << "40 px of a 2x atlas";
}

// Stretched far over its size, a sprite's edge fragments sample its outermost texels only:
// half a texel inside its cell, never the clear space beside it, whether drawn whole, filled
// or in nine slices.
TEST_F(SlicedSpriteTest, EdgesSampleOnlyTheSpritesOwnTexels) {
  struct Case {
    const char* border;
    float fill;
    int quads;
  };
  // Whole, half filled and sliced, the three ways of drawing named above, each with the number of
  // quads it takes.
  const Case cases[] = {
      {"[0, 0, 0, 0]", 1, 1}, {"[0, 0, 0, 0]", 0.5f, 1}, {"[16, 16, 16, 16]", 1, 9}};
  for (const Case& c : cases) {
    auto* sprite = Add<UISprite>("Stretched");
    sprite->SetAtlas(Atlas(c.border));
    sprite->SetSpriteName("round");
    sprite->SetFillAmount(c.fill);
    sprite->width = 1280;
    sprite->height = 720;
    const UIDrawList list = Draw();
    ASSERT_EQ(list.quadCount(), c.quads) << c.border;
    // Each pair starts at the far end of the 0 to 1 range, so the first uv replaces both.
    float minU = 1, maxU = 0, minV = 1, maxV = 0;
    for (const Vector2& uv : list.uv) {
      minU = std::min(minU, uv.x);
      maxU = std::max(maxU, uv.x);
      minV = std::min(minV, uv.y);
      maxV = std::max(maxV, uv.y);
    }
    // The cell is px 8..48 of 64 along both axes; v counts from the bottom.
    EXPECT_FLOAT_EQ(minU * 64, 8.5f) << c.border;
    // A half fill cuts at 8 + 40 / 2 = 28. That edge lies inside the sprite, so it is not pulled
    // in by half a texel as the outer edge at 48 is.
    EXPECT_FLOAT_EQ(maxU * 64, c.fill < 1 ? 28 : 47.5f) << c.border;
    // Counted from the bottom, rows 8..48 become 64 - 48 = 16 up to 64 - 8 = 56, and half a texel
    // comes off each end.
    EXPECT_FLOAT_EQ(minV * 64, 16.5f) << c.border;
    EXPECT_FLOAT_EQ(maxV * 64, 55.5f) << c.border;
    sprite->gameObject().SetActive(false);  // out of the next case's draw list
  }
}

TEST_F(SlicedSpriteTest, ABorderBeyondTheSpriteIsLoggedAndDrawnWhole) {
  // Opened before the atlas is loaded, since the message is expected before anything is drawn.
  LogCapture log;
  auto* sprite = Add<UISprite>("Button");
  // The two 30 px borders face each other and add up to 60 px, more than the 40 px sprite has.
  sprite->SetAtlas(Atlas("[30, 0, 30, 0]"));
  sprite->SetSpriteName("round");
  EXPECT_TRUE(log.Contains("sprite 'round' has a border that is not four sizes"));
  EXPECT_EQ(Draw().quadCount(), 1);
}

TEST_F(UIWidgetTest, WidgetsDrawInDepthOrderAndHiddenOnesNotAtAll) {
  // Unsliced sprites, one quad each.
  auto* back = Add<UISprite>("Back");
  back->SetSpriteName("bar");
  back->depth = 2;
  back->color = Color::red();
  auto* front = Add<UISprite>("Front");
  front->SetSpriteName("white");
  front->depth = 7;
  front->color = Color::green();
  auto* bottom = Add<UISprite>("Bottom");
  bottom->SetSpriteName("white");
  bottom->depth = -1;
  bottom->color = Color::blue();
  auto* hidden = Add<UISprite>("Hidden");
  hidden->SetSpriteName("white");
  hidden->gameObject().SetActive(false);

  // Made in the order 2, 7, -1, the sprites have to come out as -1, 2, 7, so depth decides and not
  // the order of creation.
  UIDrawList list = Draw();
  ASSERT_EQ(list.quadCount(), 3);
  // Colours are stored per vertex, four to a quad, so 0, 4 and 8 are the first vertices of the
  // three quads.
  EXPECT_EQ(list.colors[0], Color::blue());
  EXPECT_EQ(list.colors[4], Color::red());
  EXPECT_EQ(list.colors[8], Color::green());
  EXPECT_EQ(list.batches.size(), 1u) << "one atlas, one draw";
}

// The bad-input cases: each names what is missing, once, and the widget draws nothing.
TEST_F(UIWidgetTest, MissingSpriteIsLoggedOnceAndDrawsNothing) {
  auto* sprite = Add<UISprite>("taxiMeter");
  sprite->SetSpriteName("for_hier");
  // Opened after the name is set, so the one message counted below comes from drawing. The second
  // Draw must not add another.
  LogCapture log;
  EXPECT_EQ(Draw().quadCount(), 0);
  EXPECT_EQ(Draw().quadCount(), 0);
  EXPECT_EQ(log.Count("missing sprite 'for_hier'"), 1);
  // The message gives the object's path from the root, so the widget can be found in the scene.
  EXPECT_TRUE(log.Contains("UI Root/taxiMeter"));
}

TEST_F(UIWidgetTest, MissingAtlasTextureAndFontAreLoggedByName) {
  // Opened before the loads, so a message counts whether it comes from loading or from drawing.
  LogCapture log;
  auto* sprite = Add<UISprite>("Icon");
  sprite->SetAtlas(Resources::Load<UIAtlas>("sprites/no_such_atlas"));
  sprite->SetSpriteName("character_1");
  auto* texture = Add<UITexture>("Tile");
  texture->mainTexture = Resources::Load<Texture2D>("textures/no_such_icon");
  auto* label = Add<UILabel>("Digits");
  label->SetFontName("fonts/no_such_font");
  label->SetText("120");

  EXPECT_EQ(Draw().quadCount(), 0);
  EXPECT_TRUE(log.Contains("missing sprite atlas 'sprites/no_such_atlas'"));
  EXPECT_TRUE(log.Contains("missing texture 'textures/no_such_icon'"));
  EXPECT_TRUE(log.Contains("missing font 'fonts/no_such_font'"));
  EXPECT_EQ(label->text(), "120") << "the label keeps its text for game code to read";
}

TEST_F(UIWidgetTest, TextureFromPixelsDrawsWithItsUvRect) {
  auto* tile = Add<UITexture>("Texture_Current");
  tile->mainTexture = std::make_shared<Texture2D>(100, 100, TextureFormat::RGB24, false);
  tile->mainTexture->SetPixel(3, 4, Color::red());
  // x, y, width and height in uv: the right half of the picture at full height, so the quad's
  // first u is 0.5.
  tile->uvRect = {0.5f, 0, 0.5f, 1};
  EXPECT_EQ(tile->mainTexture->GetPixel(3, 4), Color::red());
  UIDrawList list = Draw();
  ASSERT_EQ(list.quadCount(), 1);
  EXPECT_EQ(list.batches[0].texture, tile->mainTexture);
  EXPECT_FLOAT_EQ(list.uv[0].x, 0.5f);
}

TEST_F(UIWidgetTest, ScrollBarValueStaysWithinRangeAndReportsChanges) {
  auto* bar = Add<UIScrollBar>("Scroll");
  // Points at a handler that the fixture's Receiver registers, so each change shows up in its
  // calls.
  bar->onChange = {{rootObject, "Clicked_Play", nullptr}};
  bar->SetValue(0.4f);
  // Kept as 1, which is a change from 0.4 and makes the second call. Setting 1 next therefore
  // finds the value already there.
  bar->SetValue(2);
  bar->SetValue(1);  // unchanged: no call
  EXPECT_FLOAT_EQ(bar->value(), 1);
  EXPECT_EQ(receiver->calls.size(), 2u);
}

// The thumb shows the visible share of the list and where it is: at the track's top at 0, its
// bottom at 1, in between in proportion.
TEST_F(UIWidgetTest, ScrollBarThumbTakesItsShareOfTheTrackAndSlidesWithTheValue) {
  auto* track = Add<UISprite>("Scroll");
  track->height = 400;
  auto* bar = track->gameObject().AddComponent<UIScrollBar>();
  bar->barSize = 0.25f;
  GameObject* thumb = world.CreateObject("Thumb", &track->transform());
  auto* knob = thumb->AddComponent<UISprite>();
  bar->thumb = thumb;
  // Called by hand because this test steps no frame. The thumb's height is checked before any
  // value is set.
  bar->Start();
  EXPECT_FLOAT_EQ(knob->height, 100);
  // A 100-unit thumb in a 400-unit track has 300 units to travel, so y is 150 - 300 * value: 150
  // at 0, 0 at 0.5, -150 at 1. A value of 2 is held at 1.
  const std::pair<float, float> cases[] = {{0, 150}, {0.5f, 0}, {1, -150}, {2, -150}};
  for (auto [value, y] : cases) {
    bar->SetValue(value);
    EXPECT_FLOAT_EQ(thumb->transform().localPosition().y, y) << value;
  }
}

TEST_F(UIWidgetTest, InputFieldTakesTypingWithinItsLimitAndShowsItOnItsLabel) {
  auto* field = Add<UIInput>("Name");
  auto* label = field->gameObject().AddComponent<UILabel>();
  // Gives the field an area to press, 300 x 50 around the centre, which the press below falls
  // into.
  field->gameObject().AddComponent<UIButton>()->hitSize = {300, 50};
  field->characterLimit = 5;

  PointerFrame({640, 360}, Edge::Press);
  EXPECT_TRUE(field->isSelected());
  // The line break is dropped and 'ë' counts as one character though it is two bytes in UTF-8.
  // That makes three of five, so 'ab' of the next insert still fits and 'c' does not.
  field->Insert("Zoë\n");
  field->Insert("abc");
  EXPECT_EQ(field->value(), "Zoëab");
  // The three calls take off 'b', 'a' and 'ë'; the last has to remove both of its bytes.
  field->Backspace();
  field->Backspace();
  field->Backspace();
  EXPECT_EQ(field->value(), "Zo") << "backspace removes a whole character";
  EXPECT_EQ(label->text(), "Zo");

  PointerFrame({640, 360}, Edge::Release);
  PointerFrame({10, 10}, Edge::Press);
  EXPECT_EQ(UIInput::selection(), nullptr) << "a press elsewhere ends the typing";
}

TEST_F(UIWidgetTest, WrappedLabelBreaksBetweenWordsToFitItsWidth) {
  auto* label = Add<UILabel>("Feedback");
  label->fontSize = 30;
  label->autoSize = false;
  label->wrap = true;
  label->SetText("one two three four five six seven\neight");
  label->width = 1000;
  EXPECT_EQ(label->printedText(), "one two three four five six seven\neight");
  label->SetText("one");
  // Measured from the font, so the test does not rest on exact glyph sizes. Two and a half times
  // 'one' holds 'one two' but not a third word.
  label->width = label->printedSize().x * 2.5f;
  label->SetText("one two three four five");
  EXPECT_EQ(label->printedText(), "one two\nthree\nfour five");
  label->width = 1;  // a word wider than the label keeps a line of its own
  EXPECT_EQ(label->printedText(), "one\ntwo\nthree\nfour\nfive");
  // No SetText follows a change of width or wrap here, so printedText has to take the current
  // fields into account by itself.
  label->wrap = false;
  EXPECT_EQ(label->printedText(), "one two three four five");
}

// One label with its box and what should become of its text. A limit of 0 leaves that side
// unbounded, and the name becomes part of the test's name.
struct FitCase {
  const char* name;
  const char* text;
  TextOverflow overflow;
  float maxWidth, maxHeight;  // UI units
  bool shrinks, cuts;         // smaller font; text ends in an ellipsis
};

// Adds just the parameter interface, as UIWidgetTest already brings gtest's Test base;
// TestWithParam would bring in a second one.
class LabelFitTest : public UIWidgetTest, public ::testing::WithParamInterface<FitCase> {};

TEST_P(LabelFitTest, PrintedTextStaysInsideItsBoxAtEveryScale) {
  const FitCase& c = GetParam();
  auto* label = Add<UILabel>("Caption");
  label->fontSize = 26;
  label->maxWidth = c.maxWidth;
  label->maxHeight = c.maxHeight;
  label->overflow = c.overflow;
  label->SetText(c.text);
  for (float pixelsPerUnit : {1.0f, 1.5f, 0.8f, 2.0f}) {
    // The text and font size that come back are measured again at the same scale, so the check
    // does not rely on the label's own idea of its size.
    const UILabel::Printed& printed = label->Print(pixelsPerUnit);
    const Vector2 measured =
        Font::Default()->MeasureAt(printed.text, printed.fontSize, pixelsPerUnit);
    EXPECT_LE(measured.x, c.maxWidth > 0 ? c.maxWidth : INFINITY) << pixelsPerUnit;
    EXPECT_LE(measured.y, c.maxHeight > 0 ? c.maxHeight : INFINITY) << pixelsPerUnit;
    // 26 is the size asked for above, so anything less means the label shrank its text.
    EXPECT_EQ(printed.fontSize < 26, c.shrinks) << pixelsPerUnit;
    EXPECT_EQ(printed.text.ends_with("\u2026"), c.cuts) << printed.text;
    if (!c.cuts) {
      EXPECT_EQ(printed.text, c.text);
    }
  }
  // The loop ends at scale 2, so the label is printed once more at 1 before its own width is read.
  label->Print(1);
  EXPECT_LE(label->width, c.maxWidth > 0 ? c.maxWidth : INFINITY) << "auto size stops at the box";
}

// Shrink cases keep the full text at a smaller size, while Ellipsis cases keep the size and lose
// the end of the text. The names must be unique and hold nothing but letters, digits and
// underscores, or gtest rejects them.
INSTANTIATE_TEST_SUITE_P(
    Cases, LabelFitTest,
    ::testing::Values(
        FitCase{"FitsAsItIs", "GAS", TextOverflow::Shrink, 150, 80, false, false},
        FitCase{"CaptionShrinks", "HAND BRAKE", TextOverflow::Shrink, 100, 0, true, false},
        FitCase{"LinesShrinkToTheHeight", "HAND\nBRAKE", TextOverflow::Shrink, 0, 40, true, false},
        FitCase{"NameIsCut", "WWWWWWWWWWWWWWWW", TextOverflow::Ellipsis, 200, 0, false, true},
        FitCase{"CutKeepsWholeLetters", "Ärger mit der Brücke", TextOverflow::Ellipsis, 120, 0,
                false, true},
        FitCase{"UnboundedLabelIsLeftAlone", "DOWNTOWN CHAUFFEUR", TextOverflow::Shrink, 0, 0,
                false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UIWidgetTest, ShrunkLabelDrawsItsGlyphsInsideTheBox) {
  auto* label = Add<UILabel>("Caption");
  label->fontSize = 40;
  label->maxWidth = 120;
  label->SetText("ACHIEVEMENTS");
  for (const UIDrawList& list : {Draw()}) {
    ASSERT_EQ(list.quadCount(), 12);
    float left = INFINITY, right = -INFINITY;
    for (const Vector3& p : list.positions) {
      left = std::min(left, p.x);
      right = std::max(right, p.x);
    }
    // The box is 120 wide around 640, so the glyphs may run from 580 to 700, with half a pixel to
    // spare for rounding.
    EXPECT_LE(right - left, 120.5f);
    EXPECT_GE(left, 640 - 60.5f);
    EXPECT_LE(right, 640 + 60.5f);
  }
}

TEST_F(UIWidgetTest, TextureKeepsItsPictureShapeWhenAskedTo) {
  struct Case {
    int w, h;
    Rect drawn;
  };
  // The longer side fills the 50-unit box and the other follows: 96 x 64 gives 50 * 64 / 96 = 33.3
  // high. The rectangle stays centred on the widget, so y is half of that below zero, -16.7.
  const Case cases[] = {{96, 64, {-25, -50 / 3.0f, 50, 100 / 3.0f}},
                        {64, 96, {-50 / 3.0f, -25, 100 / 3.0f, 50}},
                        {64, 64, {-25, -25, 50, 50}}};
  auto* texture = Add<UITexture>("Icon");
  texture->width = texture->height = 50;
  for (const Case& c : cases) {
    texture->mainTexture = std::make_shared<Texture2D>(c.w, c.h);
    // One widget serves all the cases, so the flag left on by the case before has to be cleared
    // first.
    texture->keepAspect = false;
    EXPECT_FLOAT_EQ(texture->drawnRect().width, 50) << "stretched unless asked";
    texture->keepAspect = true;
    const Rect drawn = texture->drawnRect();
    EXPECT_NEAR(drawn.x, c.drawn.x, 1e-4) << c.w << "x" << c.h;
    EXPECT_NEAR(drawn.y, c.drawn.y, 1e-4) << c.w << "x" << c.h;
    EXPECT_NEAR(drawn.width, c.drawn.width, 1e-4) << c.w << "x" << c.h;
    EXPECT_NEAR(drawn.height, c.drawn.height, 1e-4) << c.w << "x" << c.h;
    UIDrawList list;
    root->BuildDrawList(list);
    ASSERT_EQ(list.quadCount(), 1);
    const float drawnWidth = list.positions[2].x - list.positions[0].x;
    EXPECT_NEAR(drawnWidth, c.drawn.width, 1e-3) << "what is drawn is that rectangle";
  }
}

// A stack of sheets and what should be left of it. Each sheet adds two quads, itself and its
// panel, so three sheets start out as six.
struct HiddenCase {
  const char* name;
  std::vector<Color> sheets;  // full-screen flat quads, bottom first, each over a small panel
  int shownQuads;             // of the sheets and panels
  bool coversScreen;
};

// Needs no world or root, as the draw list is filled by hand.
class HiddenLayersTest : public ::testing::TestWithParam<HiddenCase> {};

TEST_P(HiddenLayersTest, WhatTheTopOfAStackHidesIsLeftOut) {
  const HiddenCase& c = GetParam();
  const Rect screen{0, 0, 1280, 720};
  UIDrawList list;
  for (const Color& sheet : c.sheets) {
    // Reaches 10 px past the screen on every side, so it covers the screen without matching it
    // exactly. The null texture makes it a flat colour.
    list.AddRect({-10, -10, 1300, 740}, {0, 0, 1, 1}, sheet, nullptr);
    list.AddRect({500, 300, 280, 120}, {0, 0, 1, 1}, Color::white(), nullptr);
  }
  bool covers = false;
  const UIDrawList visible = list.WithoutHidden(screen, covers);
  EXPECT_EQ(visible.quadCount(), c.shownQuads);
  EXPECT_EQ(covers, c.coversScreen);
  // The topmost sheet is always drawn, as it was.
  ASSERT_GE(visible.quadCount(), 2);
  // The last two quads are the top sheet and its panel, four colours each, so the eighth from the
  // end is the sheet's first vertex.
  EXPECT_EQ(visible.colors[visible.colors.size() - 8].a, c.sheets.back().a);
}

// Three dims keep the top one and all three panels, four quads of six. An opaque sheet on top
// leaves itself and its panel. With the opaque sheet at the bottom, just the lower dim goes,
// leaving five, and the screen still counts as covered.
INSTANTIATE_TEST_SUITE_P(
    Stacks, HiddenLayersTest,
    ::testing::Values(HiddenCase{"OneDimStays", {{0, 0, 0, 0.6f}}, 2, false},
                      HiddenCase{"ThreeDimsShareTheTopOne",
                                 {{0, 0, 0, 0.6f}, {0, 0, 0, 0.5f}, {0, 0, 0, 0.85f}},
                                 4,
                                 false},
                      HiddenCase{"AnOpaqueSheetHidesAllBelow",
                                 {{0, 0, 0, 0.6f}, {0, 0, 0, 0.5f}, {0.1f, 0.1f, 0.1f, 1}},
                                 2,
                                 true},
                      HiddenCase{"DimsOverAnOpaqueSheet",
                                 {{0.1f, 0.1f, 0.1f, 1}, {0, 0, 0, 0.5f}, {0, 0, 0, 0.6f}},
                                 5,
                                 true}),
    [](const auto& info) { return std::string(info.param.name); });

// All three quads must stay: the first has a texture, the second ends 20 px short of the screen's
// edge, and the third is the topmost sheet.
TEST(HiddenLayers, PicturesAndPartSheetsAreNeverLeftOut) {
  const Rect screen{0, 0, 1280, 720};
  auto picture = std::make_shared<Texture2D>(8, 8);
  picture->SetPixel(3, 3, Color::clear());
  UIDrawList list;
  list.AddRect({0, 0, 1280, 720}, {0, 0, 1, 1}, Color::white(), picture);   // a backdrop picture
  list.AddRect({0, 0, 1280, 700}, {0, 0, 1, 1}, {0, 0, 0, 0.5f}, nullptr);  // short of the edge
  list.AddRect({0, 0, 1280, 720}, {0, 0, 1, 1}, {0, 0, 0, 0.5f}, nullptr);
  // Starts as true, so the check below shows that the call itself sets it to false.
  bool covers = true;
  EXPECT_EQ(list.WithoutHidden(screen, covers).quadCount(), 3);
  EXPECT_FALSE(covers);
}

// A typed text stays inside its box: over-long words break, and the last lines show.
TEST_F(UIWidgetTest, ALabelKeptInsideBreaksLongWordsAndShowsItsLastLines) {
  auto* label = Add<UILabel>("Feedback");
  label->fontSize = 30;
  label->autoSize = false;
  label->wrap = true;
  label->keepInside = true;
  // Four letters wide with one unit to spare, so ten letters break into 4, 4 and 2.
  label->width = Font::Default()->MeasureAt("WWWW", 30, 1).x + 1;
  label->height = 1000;
  label->SetText("WWWWWWWWWW");
  EXPECT_EQ(label->printedText(), "WWWW\nWWWW\nWW");
  label->SetText("one");
  // Two and a half lines of height hold two whole ones, so the first of three lines is dropped
  // from now on.
  label->height = label->printedSize().y * 2.5f;  // room for two lines
  label->SetText("WWWWWWWWWW");
  EXPECT_EQ(label->printedText(), "WWWW\nWW");
  label->SetText("one\ntwo\nthree");
  EXPECT_EQ(label->printedText(), "two\nthree");
  label->keepInside = false;
  EXPECT_EQ(label->printedText(), "one\ntwo\nthree");
}

TEST_F(UIWidgetTest, InputFieldShowsItsPlaceholderWhileEmpty) {
  auto* field = Add<UIInput>("Mail");
  auto* label = field->gameObject().AddComponent<UILabel>();
  field->placeholder = "Press here to Write";
  // Setting even an empty value brings the label up to date, which here means showing the
  // placeholder.
  field->SetValue("");
  EXPECT_EQ(label->text(), "Press here to Write");
  field->Insert("Hi");
  EXPECT_EQ(label->text(), "Hi");
  field->Backspace();
  field->Backspace();
  EXPECT_EQ(label->text(), "Press here to Write");
  // The placeholder goes to the label alone and must never be read back as something typed.
  EXPECT_EQ(field->value(), "");
}

TEST_F(UIWidgetTest, AHigherRootDrawsLaterAndTakesThePressAlone) {
  // The fixture's root went live first; a second root with a higher order goes over it.
  auto* below = Add<UIButton>("Below");
  below->hitSize = {200, 200};
  GameObject* topObject = world.CreateObject("Prompt Root");
  auto* top = topObject->AddComponent<UIRoot>();
  // Adding the component already put the root live with its default order. Taking it out and in
  // again around the change lets it find its place by the new order.
  top->OnDisable();
  top->sortingOrder = 10;
  top->OnEnable();
  GameObject* overObject = world.CreateObject("Over", &topObject->transform());
  auto* over = overObject->AddComponent<UIButton>();
  over->hitSize = {100, 100};
  GameObject* lateObject = world.CreateObject("Late Root");
  lateObject->AddComponent<UIRoot>();  // order 0, live after the prompt: still below it
  ASSERT_EQ(UIRoot::all().size(), 3u);
  EXPECT_EQ(UIRoot::all().back(), top);

  PointerFrame({640, 360}, Edge::Press);
  EXPECT_TRUE(over->isPressed());
  EXPECT_FALSE(below->isPressed());
  // The first press has to end before the next one, so that the lower button is tried with a new
  // press.
  PointerFrame({640, 360}, Edge::Release);
  // 80 px from the centre is past the upper button's half width of 50 but within the lower one's
  // 100.
  PointerFrame({640 + 80, 360}, Edge::Press);  // outside the prompt's button
  EXPECT_TRUE(below->isPressed());
}

TEST(GUITest, ButtonIsTrueOnlyForAReleaseOverWhereItWasPressed) {
  // Used here for its set-up: it resets the screen size and the pointer, and clears the pointer
  // again when the test ends.
  uitest::UiFixture ui;
  const Rect rect{100, 100, 80, 40};
  UIPointer& pointer = UIPointer::current();
  // Press and release points differ but both lie in the rectangle, x 100..180 and y 100..140,
  // which is enough for a click.
  pointer.pressPosition = {120, 110};
  pointer.position = {130, 120};
  pointer.releasedThisFrame = true;
  EXPECT_TRUE(GUI::Button(rect, std::shared_ptr<Texture2D>(), InputLayer::screen()));
  pointer.pressPosition = {10, 10};
  EXPECT_FALSE(GUI::Button(rect, std::shared_ptr<Texture2D>(), InputLayer::screen()))
      << "pressed elsewhere";
  pointer.pressPosition = {120, 110};
  pointer.releasedThisFrame = false;
  EXPECT_FALSE(GUI::Button(rect, std::shared_ptr<Texture2D>(), InputLayer::screen()))
      << "still held";
}

TEST(GUITest, BoxAndTextureAreRecordedTintedByTheGuiColour) {
  GUI::BeginFrame();
  GUI::color = {1, 1, 1, 0.5f};
  GUI::Box({0, 0, 200, 100}, "Paused");
  auto icon = std::make_shared<Texture2D>(8, 8);
  GUI::DrawTexture({10, 10, 32, 32}, icon);
  GUI::DrawTexture({10, 10, 32, 32}, nullptr);
  // The colour is global and would tint whatever later tests draw.
  GUI::color = Color::white();
  const UIDrawList& list = GUI::drawList();
  // Background, six letters, the texture; the missing texture adds nothing.
  ASSERT_EQ(list.quadCount(), 8);
  // The box's own background alpha of 0.6 is multiplied by the GUI colour's 0.5, which gives 0.3.
  EXPECT_FLOAT_EQ(list.colors[0].a, 0.6f * 0.5f);
  EXPECT_EQ(list.batches.back().texture, icon);
  EXPECT_EQ(list.positions.back().x, 10 + 32);
  GUI::EndFrame();

  // Drawn after EndFrame, so it is ignored, while the finished pass's eight quads can still be
  // read.
  GUI::Box({0, 0, 10, 10});
  EXPECT_EQ(GUI::drawList().quadCount(), 8) << "nothing is recorded outside a GUI pass";
}

TEST_F(UIWidgetTest, RootsDrawBySortingOrderThenByWhenTheyWentLive) {
  // The object is inactive while the order is set, so the root goes live with its final order and
  // needs no second registration.
  auto makeRoot = [this](const char* name, int order) {
    GameObject* object = world.CreateObject(name);
    object->SetActive(false);
    auto* added = object->AddComponent<UIRoot>();
    added->sortingOrder = order;
    object->SetActive(true);
    return added;
  };
  UIRoot* popups = makeRoot("Pop-ups", 10);
  UIRoot* later = makeRoot("Another scene UI", 0);
  // The fixture's root and 'later' share order 0 and keep the order in which they went live. The
  // pop-ups went live before 'later' but come last by their order of 10.
  EXPECT_EQ(UIRoot::all(), (std::vector<UIRoot*>{root, later, popups}));
}

TEST_F(UIWidgetTest, GuiDrawnOnTopPaintsAfterEverythingElseOfTheFrame) {
  GUI::BeginFrame();
  // Applies to what is drawn from here until it is cleared. The box at 100 is therefore recorded
  // first but has to end up behind the box at 200 in the list.
  GUI::onTop = true;
  GUI::Box({100, 0, 10, 10});
  GUI::onTop = false;
  GUI::Box({200, 0, 10, 10});
  const UIDrawList& list = GUI::drawList();
  ASSERT_EQ(list.quadCount(), 2);
  EXPECT_EQ(list.positions[0].x, 200);
  EXPECT_EQ(list.positions[4].x, 100);
  // Six indices make a quad, so index 6 begins the second one. It must point at vertex 4, which
  // means the indices were shifted when the top quads were moved to the end.
  EXPECT_EQ(list.indices[6], 4u);
  // Both boxes are plain, yet the one on top keeps a batch of its own, beginning after the first
  // quad's six indices.
  ASSERT_EQ(list.batches.size(), 2u);
  EXPECT_EQ(list.batches[1].firstIndex, 6u);
  GUI::EndFrame();
}

}  // namespace
}  // namespace engine
