// Every label of every generated scene and template, at the reference window and at full HD:
// its text, measured with its font at the size it is drawn, stays inside its box and the panel
// or button it sits on, apart from the other labels there; and its font has every letter.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/World.h"
#include "engine/render/Screen.h"
#include "engine/services/DesktopAds.h"
#include "engine/ui/Font.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UISprite.h"
#include "engine/ui/UITexture.h"

namespace {

namespace fs = std::filesystem;
using engine::Rect;

constexpr float kSlack = 0.5f;  // px of rounding a text may pass its box by

struct Window {
  int width, height;
};
// Both windows are 16:9 and the second is 1.5 times the first, so a label that passes in one and
// not in the other points at scale or rounding of its letters, not at a change of shape.
constexpr Window kWindows[] = {{1280, 720}, {1920, 1080}};

// The generated files that hold labels: scenes as they are, templates each below a UI root.
std::vector<std::string> FilesWithLabels() {
  // Runs while gtest registers the parameters, before a test body starts. directory_iterator
  // throws when a folder does not exist, so all four folders must be there before the program is
  // started.
  std::vector<std::string> files;
  for (const char* folder : {"scenes", "templates", "Prefabs", "StorePrefab"}) {
    for (const auto& entry :
         fs::directory_iterator(fs::path(TAXI_SOURCE_DIR) / "assets" / folder)) {
      if (entry.path().extension() != ".json") continue;
      std::ifstream in(entry.path());
      // The whole file is read as plain text and searched rather than parsed. The quotes in the
      // pattern belong to the search, so a longer type name that only begins with UILabel does not
      // match.
      const std::string text((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
      if (text.find("\"UILabel\"") == std::string::npos) continue;
      // The entry keeps its folder and loses its extension, as in "scenes/Scene_Garage". SceneOf
      // relies on this form to tell a scene from a template.
      files.push_back(std::string(folder) + "/" + entry.path().stem().string());
    }
  }
  // The order of a directory listing is unspecified; sorting gives the tests the same order on
  // every machine.
  std::sort(files.begin(), files.end());
  return files;
}

// Handler bindings point out of a template into the scene that uses it; layout needs none.
void DropHandlers(nlohmann::json& node) {
  // Walks the node tree depth first and edits it in place. Erasing a key that is not there does
  // nothing, so components without handlers pass through unchanged.
  if (!node.is_object()) return;
  if (node.contains("components")) {
    for (nlohmann::json& component : node["components"]) {
      for (const char* binding : {"onClick", "onPress", "onRelease"}) component.erase(binding);
    }
  }
  if (node.contains("children")) {
    for (nlohmann::json& child : node["children"]) DropHandlers(child);
  }
}

// "scenes/Scene_Garage" loses its first 7 characters and is read by the loader as "Scene_Garage".
// Anything else is parsed here and hung below a new UI Root, which is why the paths of template
// labels begin with "UI Root/" followed by the template's own top object.
engine::SceneFile SceneOf(const std::string& file) {
  if (file.starts_with("scenes/")) return engine::SceneLoader::Read(file.substr(7));
  std::ifstream in(fs::path(TAXI_SOURCE_DIR) / "assets" / (file + ".json"));
  nlohmann::json node = nlohmann::json::parse(in);
  DropHandlers(node);
  // nlohmann turns a brace list of pairs that each start with a string into an object, and other
  // lists into arrays. The extra braces therefore make one-element arrays of the objects, the
  // components and the children; dropping a pair changes the shape of the scene.
  nlohmann::json doc = {
      {"objects",
       {{{"name", "UI Root"}, {"components", {{{"type", "UIRoot"}}}}, {"children", {node}}}}}};
  return {"assets/" + file + ".json", std::make_shared<const nlohmann::json>(std::move(doc))};
}

// Maps two opposite corners of a widget's local rectangle to screen pixels. An axis may run the
// other way on screen, so min picks the lower corner and abs keeps width and height positive;
// Inside and Overlap both count on that.
Rect ToScreen(const engine::UIRoot& root, const engine::Transform& t, const Rect& local) {
  const engine::Matrix4x4 m = root.LocalToScreen(t);
  const engine::Vector3 a = m.MultiplyPoint3x4({local.x, local.y, 0});
  const engine::Vector3 b = m.MultiplyPoint3x4({local.xMax(), local.yMax(), 0});
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

// The outer rectangle is widened by the slack on all four sides. With an outer edge at 100, a text
// that ends at 100.4 is still inside and one that ends at 100.6 is not.
bool Inside(const Rect& inner, const Rect& outer) {
  return inner.x >= outer.x - kSlack && inner.y >= outer.y - kSlack &&
         inner.xMax() <= outer.xMax() + kSlack && inner.yMax() <= outer.yMax() + kSlack;
}

// Here the slack works the other way: two rectangles must share more than half a pixel on both
// axes. If one ends at 100, a neighbour that starts at 99.6 only touches it (99.6 is not below
// 99.5), while one that starts at 99 overlaps.
bool Overlap(const Rect& a, const Rect& b) {
  return a.x < b.xMax() - kSlack && b.x < a.xMax() - kSlack && a.y < b.yMax() - kSlack &&
         b.y < a.yMax() - kSlack;
}

std::string Describe(const Rect& r) {
  std::ostringstream out;
  out << "[" << r.x << ", " << r.y << " .. " << r.xMax() << ", " << r.yMax() << "]";
  return out.str();
}

// The picture a label is printed on: the nearest sprite or texture at or above it that covers
// its place (a hint above a button is printed on the panel around both).
engine::UIWidget* FaceOf(engine::UILabel& label) {
  // The label's own origin in world space. It is taken once, before the climb, because each
  // candidate face has a different local space to test it in.
  const engine::Vector3 place = label.transform().localToWorldMatrix().MultiplyPoint3x4({});
  for (engine::Transform* t = &label.transform(); t; t = t->parent()) {
    engine::GameObject& object = t->gameObject();
    engine::UIWidget* face = object.GetComponent<engine::UISprite>();
    if (!face) face = object.GetComponent<engine::UITexture>();
    // An object without a picture does not end the climb, and neither does a picture that fails to
    // cover the place; the search goes on to the parent. Where an object has both kinds, the
    // sprite is taken.
    if (!face) continue;
    const engine::Vector3 local = t->worldToLocalMatrix().MultiplyPoint3x4(place);
    if (face->localRect().Contains({local.x, local.y})) return face;
  }
  // No picture covers the label up to the top of the tree. CheckEveryLabel then leaves out the
  // face check for it.
  return nullptr;
}

// Where the label's printed text lies, in its local units.
Rect PrintedRect(engine::UILabel& label, const engine::UILabel::Printed& printed) {
  const Rect own = label.localRect();
  // An auto-sized label has no fixed box, so its text hangs on the pivot. With pivot.x 0.5 and a
  // text 80 wide it runs from -40 to 40.
  if (label.autoSize) {
    return {-label.pivot.x * printed.size.x, -label.pivot.y * printed.size.y, printed.size.x,
            printed.size.y};
  }
  // In a fixed box the text starts at the left edge unless the alignment moves it. In a box 200
  // wide, a text of 80 moves 60 to the right when centred and 120 when right-aligned.
  float x = own.x;
  if (label.alignment == engine::TextAlignment::Center) x += (own.width - printed.size.x) / 2;
  if (label.alignment == engine::TextAlignment::Right) x = own.xMax() - printed.size.x;
  // The text's top edge is set to the box's top edge, so a text taller than the box sticks out
  // below, where Inside notices it.
  return {x, own.yMax() - printed.size.y, printed.size.x, printed.size.y};
}

// Builds one file and measures its labels. It does not derive from a gtest class, so that fixtures
// with different parameter types can share it; each must call Build before it uses Labels or
// CheckEveryLabel.
class ScreenText {
 protected:
  void Build(const std::string& file) {
    engine::Log::SetQuiet(true);
    // Screen size and quiet logging are shared by the whole process. Build notes the size before a
    // check changes it, and the destructor puts it back even after a failed ASSERT, so the next
    // test starts from the same state.
    savedWidth_ = engine::Screen::width;
    savedHeight_ = engine::Screen::height;
    roots_ = engine::SceneLoader::BuildPending(world_, SceneOf(file));
  }
  ~ScreenText() {
    engine::Screen::width = savedWidth_;
    engine::Screen::height = savedHeight_;
    engine::Log::SetQuiet(false);
  }
  std::vector<engine::UILabel*> Labels() {
    std::vector<engine::UILabel*> labels;
    for (engine::GameObject* root : roots_) {
      // The argument true takes in switched-off objects as well, which is why callers that care
      // look at activeSelf themselves.
      for (engine::UILabel* label : root->GetComponentsInChildren<engine::UILabel>(true)) {
        labels.push_back(label);
      }
    }
    return labels;
  }

  engine::World world_;
  std::vector<engine::GameObject*> roots_;
  int savedWidth_ = 0, savedHeight_ = 0;

  // Works in two passes per window. The first checks each label against its box and its face and
  // notes what it covers; the second compares neighbours, which is possible only once all the
  // rectangles of that window are known.
  void CheckEveryLabel() {
    for (const Window& window : kWindows) {
      // The window size must be set before the roots are asked for their scale, or the labels
      // would be measured for the previous window.
      engine::Screen::width = window.width;
      engine::Screen::height = window.height;
      const std::string at =
          " at " + std::to_string(window.width) + " x " + std::to_string(window.height);
      // What each label covers on screen; its neighbours are the labels and pictures beside it
      // (same parent), which show with it.
      std::map<engine::Transform*, std::vector<std::pair<std::string, Rect>>> beside;
      std::vector<std::pair<engine::UILabel*, Rect>> covered;
      for (engine::UILabel* label : Labels()) {
        auto* root = label->gameObject().GetComponentInParent<engine::UIRoot>();
        ASSERT_NE(root, nullptr) << label->gameObject().path();
        const float pixelsPerUnit = root->pixelsPerUnit();
        const engine::UILabel::Printed& printed = label->Print(pixelsPerUnit);
        if (printed.text.empty()) continue;
        const std::string where = label->gameObject().path() + " \"" + printed.text + "\"" + at;
        const Rect text = ToScreen(*root, label->transform(), PrintedRect(*label, printed));
        // A limit in either direction makes the label boxed. Without one there is no box to leave,
        // and only the face and the neighbours bound the text.
        const bool boxed = label->maxWidth > 0 || label->maxHeight > 0;
        const Rect box = ToScreen(*root, label->transform(), label->boxRect());
        if (boxed) {
          EXPECT_TRUE(Inside(text, box))
              << where << ": text " << Describe(text) << " leaves its box " << Describe(box);
        }
        // A boxed label claims its whole box, even when the present text is shorter, so its
        // neighbours have to leave room for text that fills it.
        const Rect covers = boxed ? box : text;
        engine::UIWidget* face = FaceOf(*label);
        if (face) {
          const Rect faceRect = ToScreen(*root, face->transform(), face->localRect());
          EXPECT_TRUE(Inside(covers, faceRect))
              << where << ": " << (boxed ? "box " : "text ") << Describe(covers) << " leaves "
              << face->gameObject().path() << " " << Describe(faceRect);
        }
        // One switched off by itself shows instead of another (a hint, a page, a line of a
        // scrolled list), so only those switched on share their place.
        if (label->gameObject().activeSelf()) covered.push_back({label, covers});
        // Entered whether switched on or off. A visible label is therefore compared with a hidden
        // neighbour's place too, while two hidden ones are never compared with each other.
        beside[label->transform().parent()].push_back({label->gameObject().path(), covers});
      }
      for (engine::GameObject* root : roots_) {
        for (engine::UIWidget* widget : root->GetComponentsInChildren<engine::UIWidget>(true)) {
          auto* uiRoot = widget->gameObject().GetComponentInParent<engine::UIRoot>();
          // Labels are already in the list from the pass above, with what they cover rather than
          // their local rectangle. A widget below no UIRoot has no place on screen to compare.
          if (dynamic_cast<engine::UILabel*>(widget) || !uiRoot) continue;
          const Rect rect = ToScreen(*uiRoot, widget->transform(), widget->localRect());
          if (rect.width > 0 && rect.height > 0) {
            beside[widget->transform().parent()].push_back({widget->gameObject().path(), rect});
          }
        }
      }
      for (const auto& [label, covers] : covered) {
        // The list also holds the label's own entry, recognised by its path and passed over. What
        // remains to be reported is a partial crossing, where a text runs over the edge of a
        // neighbour.
        for (const auto& [other, rect] : beside[label->transform().parent()]) {
          // Text printed on a backdrop (a dim, a panel, a badge) lies wholly inside it.
          if (other == label->gameObject().path() || Inside(covers, rect)) continue;
          EXPECT_FALSE(Overlap(covers, rect))
              << label->gameObject().path() << " " << Describe(covers) << " runs into " << other
              << " " << Describe(rect) << at;
        }
      }
    }
  }
};

class ScreenTextTest : public ScreenText, public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override { Build(GetParam()); }
};

TEST_P(ScreenTextTest, EveryLabelFitsItsBoxAndItsFaceAndKeepsClearOfItsNeighbours) {
  CheckEveryLabel();
}

TEST_P(ScreenTextTest, EveryLetterOfEveryLabelIsInItsFont) {
  for (engine::UILabel* label : Labels()) {
    // A label without a font of its own is checked against the default font.
    engine::Font* font = label->font() ? label->font().get() : engine::Font::Default().get();
    ASSERT_NE(font, nullptr) << label->gameObject().path();
    // The text is decoded into code points first, so a letter that takes several bytes is looked
    // up once, as a whole. Line breaks are left out because they move the text and are not drawn.
    for (char32_t c : engine::Font::Decode(label->text())) {
      if (c == U'\n') continue;
      EXPECT_TRUE(font->HasGlyph(c)) << label->gameObject().path() << ": U+" << std::hex
                                     << static_cast<unsigned>(c) << " draws as a box";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Generated, ScreenTextTest, ::testing::ValuesIn(FilesWithLabels()),
                         [](const auto& info) {
                           std::string name = info.param;
                           // gtest allows only letters, digits and underscores in parameter names,
                           // so "scenes/Scene_Garage" becomes "scenes_Scene_Garage".
                           std::replace(name.begin(), name.end(), '/', '_');
                           return name;
                         });

// Texts the game prints at run time in labels whose file holds a short stand-in.
struct PrintedLater {
  const char* name;
  const char* file;
  // The label's full object path, compared letter for letter after one closing slash is dropped.
  const char* path;
  const char* text;
};

// Each entry puts a long text into one label. The two name entries differ in kind: sixteen W are
// wide letters of one byte each, while the sixteen Cyrillic letters take two bytes each, 32 in
// all.
constexpr PrintedLater kPrintedLater[] = {
    {"HudMoney", "templates/GameUI", "UI Root/UI Root/GamePlay/Money/Label", "9999999999"},
    {"HudScore", "templates/GameUI", "UI Root/UI Root/GamePlay/Score/Label", "9999999999"},
    {"HudTimer", "templates/GameUI", "UI Root/UI Root/GamePlay/Timer/Label", "99999"},
    {"HudSpeed", "templates/GameUI", "UI Root/UI Root/GamePlay/SpeedoMeter/meter_2/text",
     "188 mph"},
    {"EndScore", "templates/GameUI", "UI Root/UI Root/GameOver/Background/2D Sprite/score",
     "9999999999"},
    {"GarageMoney", "scenes/Scene_Garage", "UI Root/Background/Money/Label", "9999999999"},
    {"BuyPrice", "scenes/Scene_Garage", "UI Root/Prompt_Buy/itemCost/Label", "9999999999"},
    {"BuyMoney", "scenes/Scene_Garage", "UI Root/Prompt_Buy/inAccount/Label", "9999999999"},
    {"CarouselLeft", "scenes/Scene_MainMenu", "UI Root/MainMenu/Butons_MainMenu/Button_Prev/Label",
     "ACHIEVEMENTS"},
    {"CarouselRight", "scenes/Scene_MainMenu", "UI Root/MainMenu/Butons_MainMenu/Button_Next/Label",
     "ACHIEVEMENTS"},
    {"CarouselMiddle", "scenes/Scene_MainMenu",
     "UI Root/MainMenu/Butons_MainMenu/Button_Current/Label", "ACHIEVEMENTS"},
    {"AchievementDetail", "scenes/Scene_MainMenu", "UI Root/Achievment/Detail",
     "DOWNTOWN CHAUFFEUR: deliver 1000 customers to unlock this badge."},
    {"RankingName", "Prefabs/SetOfOne", "UI Root/SetOfOne/Name", "WWWWWWWWWWWWWWWW"},
    {"RankingNameBytes", "Prefabs/SetOfOne", "UI Root/SetOfOne/Name",
     "\u0416\u0416\u0416\u0416\u0416\u0416\u0416\u0416\u0416\u0416\u0416\u0416\u0416"
     "\u0416\u0416\u0416"},
    {"RankingRank", "Prefabs/SetOfOne", "UI Root/SetOfOne/Number", "123456"},
    {"RankingScore", "Prefabs/SetOfOne", "UI Root/SetOfOne/Score", "9999999999"},
    {"RankingCountry", "Prefabs/SetOfOne", "UI Root/SetOfOne/Country", "United Kingdom"},
    {"SubmitName", "scenes/Scene_SubmitScore", "UI Root/Panel - SubmitBoard/NameSprite/NameText",
     "WWWWWWWWWWWWWWWW"},
    {"CartSum", "StorePrefab/SetOfStore", "UI Root/SetOfStore/CoinsTextPrice/", "4000 x 3 = 12000"},
    {"CartLongSum", "StorePrefab/SetOfStore", "UI Root/SetOfStore/CoinsTextPrice/",
     "40000 x 99 = 3960000"},
    {"CartCount", "StorePrefab/SetOfStore", "UI Root/SetOfStore/TotalPrice/", "99"},
    {"PackPrice", "scenes/StoreScene",
     "UI Root/Panel_CoinsPackageScreen/Pack_1/PriceBack/CoinsPrice_1", "1.234.567,89 EUR"},
    {"PackTitle", "scenes/StoreScene", "UI Root/Panel_CoinsPackageScreen/Pack_1/PackageText_1",
     "MEGA PACK OF COINS"},
    {"ShopMoney", "scenes/StoreScene", "UI Root/Panel_StoreScreen/Window/TotalCoinStatusPrice",
     "9999999999"},
    {"DailyBonus", "scenes/Scene_MainMenu", "UI Root/DailyBonus/Panel/Amount", "100000 Coins"},
    {"Submitting", "templates/RateUs",
     "UI Root/Rate_Us/rate_us_submit_prompt/Panel/send/submitText", "Submitting..."},
};

class PrintedLaterTest : public ScreenText, public ::testing::TestWithParam<PrintedLater> {};

TEST_P(PrintedLaterTest, TheLongestTextStillFits) {
  const PrintedLater& c = GetParam();
  Build(c.file);
  engine::UILabel* label = nullptr;
  std::string path = c.path;
  if (path.ends_with("/")) path.pop_back();
  for (engine::UILabel* candidate : Labels()) {
    if (candidate->gameObject().path() == path) label = candidate;
  }
  // A path that matches no label fails here, so an object renamed in the assets cannot make its
  // entry pass unnoticed.
  ASSERT_NE(label, nullptr) << path;
  label->SetText(c.text);
  // The check covers all labels of the file, so a long text that pushes into a neighbour shows as
  // well as one that leaves its own box.
  CheckEveryLabel();
}

INSTANTIATE_TEST_SUITE_P(Runtime, PrintedLaterTest, ::testing::ValuesIn(kPrintedLater),
                         [](const auto& info) { return std::string(info.param.name); });

// The scenes the ad banner shows over (the round hides it), and each edge it may take.
class BannerClearanceTest : public ScreenText, public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override { Build(GetParam()); }
};

TEST_P(BannerClearanceTest, NoTitleOrHintLiesUnderTheBanner) {
  for (const Window& window : kWindows) {
    engine::Screen::width = window.width;
    engine::Screen::height = window.height;
    // Both edges are tried in both windows, which makes four banner places for each scene.
    for (bool top : {true, false}) {
      const Rect banner = engine::DesktopAds::Shared().BannerRect(
          top, static_cast<float>(window.width), static_cast<float>(window.height));
      for (engine::UILabel* label : Labels()) {
        auto* root = label->gameObject().GetComponentInParent<engine::UIRoot>();
        const engine::UILabel::Printed& printed = label->Print(root->pixelsPerUnit());
        // Lines of a scrolled list outside its view are switched off until they scroll in.
        if (printed.text.empty() || !label->gameObject().activeSelf()) continue;
        // Only the printed text counts here, not the label's box, so an empty part of a box may
        // lie under the banner.
        const Rect text = ToScreen(*root, label->transform(), PrintedRect(*label, printed));
        EXPECT_FALSE(Overlap(text, banner))
            << label->gameObject().path() << " \"" << printed.text << "\" " << Describe(text)
            << " under the " << (top ? "top" : "bottom") << " banner " << Describe(banner) << " at "
            << window.width << " x " << window.height;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Scenes, BannerClearanceTest,
                         ::testing::Values("scenes/Scene_MainMenu", "scenes/Scene_Garage",
                                           "scenes/Scene_Leaderboard", "scenes/Scene_SubmitScore",
                                           "scenes/StoreScene"),
                         [](const auto& info) { return info.param.substr(7); });

}  // namespace
