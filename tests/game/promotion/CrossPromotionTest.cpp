/*
 * Checks how promoted games travel from a served list to the corner widget and on to an opened
 * link. A faked server answers the list request, the download object splits the answer into icon
 * and link addresses and fetches the icons one by one, and the widget keeps its built-in tiles
 * until the whole set has arrived. Tests set the server's answers first, then start loading
 * directly or add a widget and let its delay run out. Other tests turn, drag, fold and click the
 * widget.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/LogCapture.h"
#include "engine/render/ImageDecoder.h"
#include "engine/ui/ScreenNotice.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UISprite.h"
#include "engine/ui/UITexture.h"
#include "game/promotion/Controller_CrossPromotion.h"
#include "game/promotion/CrossPromotion.h"
#include "game/promotion/LinkOpener.h"
#include "tests/game/promotion/PromotionFixture.h"

namespace promotiontest {
namespace {

using taxi::Controller_CrossPromotion;
using taxi::CrossPromotion;

constexpr const char* kListUrl = "http://promo.test/links/iconads.aspx";

// The run-long download object and a menu's UI root with the corner widget at its centre.
class CrossPromotionTest : public PromotionFixture {
 protected:
  void SetUp() override {
    engine::GameObject* holder = world.CreateObject("CrossProm_Object_InEngine");
    promotion = holder->AddComponent<CrossPromotion>();
    menuRoot = world.CreateObject("UI Root");
    menuRoot->AddComponent<engine::UIRoot>();
  }

  Controller_CrossPromotion* AddWidget() {
    engine::GameObject* w =
        Build("templates/CrossPromotion", "CrossPromotion", &menuRoot->transform());
    EXPECT_NE(w, nullptr);
    return w ? w->GetComponent<Controller_CrossPromotion>() : nullptr;
  }

  // The server answers the list with `list` and each icon address with `icons[address]`.
  void Serve(std::string list, std::map<std::string, engine::HttpResponse> icons) {
    // The lambda outlives this call, so it holds copies of the list and the icons. An address in
    // neither gets a default response, which the download treats as a failure.
    http->answer = [list, icons](const FakeHttp::Request& r) {
      if (r.url == kListUrl) return Answer(list);
      auto found = icons.find(r.url);
      return found != icons.end() ? found->second : engine::HttpResponse{};
    };
  }

  int Requests(const std::string& method) const {
    int n = 0;
    // Adds one for each match over the whole life of the test, so a count that stays at 1 proves
    // that no second request went out.
    for (const auto& r : http->requests) n += r.method == method;
    return n;
  }

  // A slot other than "current" or "next" means the previous tile. The raw pointer lets tests
  // compare identity: the very texture object must be on the tile, not one that looks like it.
  engine::Texture2D* Tile(Controller_CrossPromotion* w, const char* slot) {
    engine::GameObject* tile = slot == std::string("current") ? w->texture_current
                               : slot == std::string("next")  ? w->texture_next
                                                              : w->texture_prev;
    return tile->GetComponent<engine::UITexture>()->mainTexture.get();
  }

  CrossPromotion* promotion = nullptr;
  engine::GameObject* menuRoot = nullptr;
};

TEST_F(CrossPromotionTest, ListAnswerGivesIconsAndLinksInRecordOrder) {
  // A double # parts the records and a single # parts an icon from its link, so both lists share
  // an index: a goes with x, b with y.
  promotion->SplitData("a#x##b#y");
  EXPECT_EQ(promotion->AppImage, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(promotion->AppLink, (std::vector<std::string>{"x", "y"}));
}

TEST_F(CrossPromotionTest, ListRequestCarriesTheFixedFormAndIconsComeOneAfterAnother) {
  Serve(
      "http://promo.test/1.png#https://games.test/1##http://promo.test/2.png#https://games.test/2",
      {{"http://promo.test/1.png", Answer(PngBytes(8, 8, 200))},
       {"http://promo.test/2.png", Answer(PngBytes(16, 12, 10))}});
  promotion->StartLoading();
  ASSERT_EQ(http->requests.size(), 1u);
  EXPECT_EQ(http->requests[0].method, "POST");
  EXPECT_EQ(http->requests[0].url, kListUrl);
  EXPECT_EQ(
      http->requests[0].form,
      (engine::HttpForm{
          {"id", "8982"}, {"imei", "0051803348435"}, {"aid", "33548690289"}, {"adid", "8662408"}}));
  // One frame is enough to take in the list and ask for the first icon, but not to finish it.
  Run(kFrame);
  EXPECT_EQ(Requests("GET"), 1);  // the second icon waits for the first
  EXPECT_FALSE(http->requests.back().response->done);
  Run(0.2f);
  ASSERT_TRUE(promotion->isAllImagesDownloaded);
  ASSERT_EQ(promotion->image.size(), 2u);
  // The second icon is 16 x 12 and the first 8 x 8, so a wrong order or swapped sides would show.
  EXPECT_EQ(promotion->image[1]->width(), 16);
  EXPECT_EQ(promotion->image[1]->height(), 12);
  EXPECT_EQ(promotion->image[1]->format(), engine::TextureFormat::RGB24);
  EXPECT_FALSE(promotion->image[1]->mipmaps());
}

TEST_F(CrossPromotionTest, NothingToPromoteOrAFailedListSetsResponseFail) {
  // isCalled is static and is cleared so that each round counts as the first request of a run. A
  // body of NA, an empty body and, below, a failed request all have to end in ResponseFail.
  for (const char* body : {"NA", ""}) {
    CrossPromotion::isCalled = false;
    promotion->ResponseFail = false;
    Serve(body, {});
    promotion->StartLoading();
    Run(0.1f);
    EXPECT_TRUE(promotion->ResponseFail) << body;
  }
  CrossPromotion::isCalled = false;
  promotion->ResponseFail = false;
  http->answer = [](const FakeHttp::Request&) { return engine::HttpResponse{}; };
  promotion->StartLoading();
  Run(0.1f);
  EXPECT_TRUE(promotion->ResponseFail);
  EXPECT_EQ(Requests("GET"), 0);
}

TEST_F(CrossPromotionTest, ASecondWidgetInTheSameRunDoesNotRequestAgain) {
  Serve("NA", {});
  AddWidget();
  // Six seconds take each widget past the 5 s delay before its request, so the second one had its
  // chance to ask and did not.
  Run(6);
  EXPECT_EQ(Requests("POST"), 1);
  AddWidget();
  Run(6);
  EXPECT_EQ(Requests("POST"), 1);
}

// Bad icons: each is refused with a log line, stops the chain and leaves the built-in tiles.
struct BadIcon {
  // GoogleTest builds the test's name from it, so it may hold no spaces or punctuation.
  const char* name;
  engine::HttpResponse answer;
  const char* logged;
};

engine::HttpResponse NotFound() {
  engine::HttpResponse r;
  r.done = true;
  r.status = 404;
  r.error = "HTTP 404";
  return r;
}

std::string HugePngHeader() {
  std::string png = PngBytes(4, 4, 0);
  // IHDR width and height (bytes 16..23) claim 100000 x 100000 px.
  for (int at : {16, 20}) {
    // The header stores each side as four bytes, high byte first, after 16 bytes of signature,
    // chunk length and chunk type. 00 01 86 A0 is 65536 + 34464 = 100000. The chunk's checksum is
    // left as it was, yet the expected log line speaks of the size, so the size is judged first.
    png[at] = 0;
    png[at + 1] = 0x01;
    png[at + 2] = static_cast<char>(0x86);
    png[at + 3] = static_cast<char>(0xA0);
  }
  return png;
}

class BadIconTest : public CrossPromotionTest, public ::testing::WithParamInterface<BadIcon> {};

TEST_P(BadIconTest, IsRefusedAndTheBuiltInTilesStay) {
  // The bad icon comes first and a good one second, so a single GET proves that the chain stopped
  // instead of skipping ahead.
  Serve("http://promo.test/bad.png#https://games.test/bad##http://promo.test/ok.png#x",
        {{"http://promo.test/bad.png", GetParam().answer},
         {"http://promo.test/ok.png", Answer(PngBytes(8, 8, 1))}});
  Controller_CrossPromotion* widget = AddWidget();
  engine::LogCapture log;
  Run(12);
  EXPECT_TRUE(log.Contains(GetParam().logged)) << GetParam().name;
  EXPECT_FALSE(promotion->isAllImagesDownloaded);
  EXPECT_EQ(Requests("GET"), 1);  // the chain stopped at the bad icon
  // The widget starts with tile 1 in the middle. Both its picture and its link must still be the
  // built-in ones, not those of the refused game.
  EXPECT_EQ(Tile(widget, "current"), widget->texture[1].get());
  widget->Clicked_ButtonCurrent();
  ASSERT_EQ(device->openedUrls().size(), 1u);
  EXPECT_EQ(device->openedUrls()[0], "http://promo.test/links/friendlink.aspx?id=1015");
}

// The cases fail at different points. The oversized body is 8 << 20 = 8388608 bytes. The cut PNG
// keeps its first 60 bytes: signature and header chunk take 33 of them, so its 64 x 64 size can
// still be read, and it is the decoding that finds the picture data incomplete.
INSTANTIATE_TEST_SUITE_P(
    Icons, BadIconTest,
    ::testing::Values(
        BadIcon{"NotAnImage", Answer("<html>not found</html>"), "not a PNG or JPEG"},
        BadIcon{"FarOverTheSizeLimit", Answer(std::string(8 << 20, 'x')), "body over limit"},
        BadIcon{"HugeDimensions", Answer(HugePngHeader()), "100000 x 100000 px"},
        BadIcon{"CutShort", Answer(PngBytes(64, 64, 9).substr(0, 60)), "cannot decode"},
        BadIcon{"DownloadFails", NotFound(), "icon 0 failed: HTTP 404"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CrossPromotionTest, AFailedIconDownloadStopsTheChain) {
  Serve("http://promo.test/1.png#a##http://promo.test/2.png#b", {});  // icons answer 404
  engine::LogCapture log;
  promotion->StartLoading();
  Run(0.5f);
  EXPECT_EQ(Requests("GET"), 1);
  EXPECT_FALSE(promotion->isAllImagesDownloaded);
  EXPECT_TRUE(log.Contains("icon 0 failed"));
}

TEST_F(CrossPromotionTest, OnlyWebAddressesAreFetched) {
  // The address comes from the served list, and its scheme is judged before a request is made:
  // this one leaves a log line and no GET.
  Serve("file:///etc/passwd#a", {});
  engine::LogCapture log;
  promotion->StartLoading();
  Run(0.1f);
  EXPECT_EQ(Requests("GET"), 0);
  EXPECT_TRUE(log.Contains("not an http or https address"));
}

TEST_F(CrossPromotionTest, DecoderChecksSizeBeforeDecoding) {
  engine::Texture2D texture(2, 2);
  std::string error;
  const std::string png = PngBytes(40, 30, 5);
  const std::vector<uint8_t> bytes(png.begin(), png.end());
  // The limits are bytes, width and height. Here the file is one byte too long, next its 40 px
  // width exceeds 39, and last it meets 40 x 30 exactly and passes, so the side limits are
  // inclusive.
  EXPECT_FALSE(engine::DecodeImage(bytes, {bytes.size() - 1, 512, 512}, texture, error));
  EXPECT_NE(error.find("over the limit"), std::string::npos);
  EXPECT_FALSE(engine::DecodeImage(bytes, {1 << 20, 39, 512}, texture, error));
  EXPECT_EQ(texture.width(), 2);  // kept as it was
  ASSERT_TRUE(engine::DecodeImage(bytes, {1 << 20, 40, 30}, texture, error)) << error;
  EXPECT_EQ(texture.width(), 40);
  EXPECT_EQ(texture.GetPixel(0, 0).r, 5 / 255.0f);
}

// ---- the widget ---------------------------------------------------------------------------

struct Turn {
  const char* name;
  int icons;          // downloaded icons that have all arrived; 0: the four built-in tiles
  const char* steps;  // from (0, 1, 2): '+' IncPosition, '-' DecPosition
  int prev, current, next;
};

class TurnTest : public CrossPromotionTest, public ::testing::WithParamInterface<Turn> {};

TEST_P(TurnTest, StepsFromTheFirstTiles) {
  Controller_CrossPromotion* widget = AddWidget();
  // One frame starts the widget but stays far short of its 5 s delay, so the icons below are put
  // in by hand without a request.
  Run(kFrame);
  for (int i = 0; i < GetParam().icons; ++i) {
    promotion->image.push_back(std::make_shared<engine::Texture2D>(4, 4));
  }
  promotion->isAllImagesDownloaded = GetParam().icons > 0;
  for (const char* step = GetParam().steps; *step; ++step) {
    *step == '+' ? widget->IncPosition() : widget->DecPosition();
  }
  EXPECT_EQ(widget->prevValue, GetParam().prev);
  EXPECT_EQ(widget->currentValue, GetParam().current);
  EXPECT_EQ(widget->nextValue, GetParam().next);
  const auto& shown = GetParam().icons > 0 ? promotion->image : widget->texture;
  EXPECT_EQ(Tile(widget, "current"), shown[GetParam().current].get());
  EXPECT_EQ(Tile(widget, "prev"), shown[GetParam().prev].get());
  EXPECT_EQ(Tile(widget, "next"), shown[GetParam().next].get());
}

// A step moves all three positions together and wraps at the end of the list: with three icons, +
// turns (0, 1, 2) into (1, 2, 0). Going back with five icons, prev wraps from 0 to 4. Over the
// built-in tiles it wraps to 2, so - gives (2, 0, 1) and a second - gives (1, 2, 0).
INSTANTIATE_TEST_SUITE_P(Tiles, TurnTest,
                         ::testing::Values(Turn{"IncBuiltIn", 0, "+", 1, 2, 3},
                                           Turn{"IncDownloaded", 5, "+", 1, 2, 3},
                                           Turn{"IncThreeDownloadedWraps", 3, "+", 1, 2, 0},
                                           Turn{"DecBuiltIn", 0, "-", 2, 0, 1},
                                           Turn{"DecBuiltInTwice", 0, "--", 1, 2, 0},
                                           Turn{"DecDownloaded", 5, "-", 4, 0, 1},
                                           Turn{"DecDownloadedTwice", 5, "--", 3, 4, 0},
                                           Turn{"DecThenIncIsBack", 5, "-+", 0, 1, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CrossPromotionTest, TurningWrapsRoundTheBuiltInTilesAndShowsThem) {
  Controller_CrossPromotion* widget = AddWidget();
  Run(kFrame);
  ASSERT_EQ(widget->totalButton, 4);
  // (0, 1, 2) becomes (1, 2, 3) and then (2, 3, 0), with next wrapping at 4.
  widget->IncPosition();
  widget->IncPosition();
  EXPECT_EQ(std::vector<int>({widget->prevValue, widget->currentValue, widget->nextValue}),
            std::vector<int>({2, 3, 0}));
  EXPECT_EQ(Tile(widget, "current"), widget->texture[3].get());
  EXPECT_EQ(Tile(widget, "next"), widget->texture[0].get());
}

TEST_F(CrossPromotionTest, DownloadedIconsReplaceTheTilesAndTheirLinksOpen) {
  Serve(
      "http://promo.test/1.png#https://games.test/one##http://promo.test/2.png#https://games.test/"
      "two",
      {{"http://promo.test/1.png", Answer(PngBytes(8, 8, 200))},
       {"http://promo.test/2.png", Answer(PngBytes(8, 8, 10))}});
  Controller_CrossPromotion* widget = AddWidget();
  Run(4);
  EXPECT_EQ(Requests("POST"), 0);  // the list is asked for 5 s after the widget starts
  Run(7);
  ASSERT_TRUE(promotion->isAllImagesDownloaded);
  // The repeated check for arrived icons has to end once they are shown.
  EXPECT_FALSE(widget->IsInvoking("Check"));
  EXPECT_EQ(Tile(widget, "current"), promotion->image[1].get());
  EXPECT_EQ(Tile(widget, "prev"), promotion->image[0].get());
  widget->Clicked_ButtonCurrent();
  widget->Clicked_ButtonNext();  // back to the first icon
  widget->Clicked_ButtonCurrent();
  EXPECT_EQ(device->openedUrls(),
            (std::vector<std::string>{"https://games.test/two", "https://games.test/one"}));
}

TEST_F(CrossPromotionTest, IconsOfEveryShapeStayInsideTheirRingsUnstretched) {
  constexpr float kRingHole = 0.78f;  // the ring picture's hole, as a share of its radius
  Controller_CrossPromotion* widget = AddWidget();
  Run(kFrame);
  const std::pair<int, int> shapes[] = {{64, 64}, {96, 64}, {64, 96}, {512, 512}};
  for (auto [w, h] : shapes) {
    auto icon = std::make_shared<engine::Texture2D>(w, h);
    for (const char* slot : {"Prev", "Current", "Next"}) {
      engine::Transform* ring =
          widget->transform().Find(std::string("Button_Corner_Main/Button_") + slot);
      engine::Transform* tile =
          widget->transform().Find(std::string("Button_Corner_Main/Texture_") + slot);
      ASSERT_TRUE(ring && tile) << slot;
      auto* texture = tile->gameObject().GetComponent<engine::UITexture>();
      texture->mainTexture = icon;
      const engine::Rect drawn = texture->drawnRect();
      EXPECT_NEAR(drawn.width / drawn.height, static_cast<float>(w) / h, 0.01f) << w << "x" << h;
      // Half the ring's width is its radius: a ring 100 wide leaves a hole of radius 39.
      const float hole = ring->gameObject().GetComponent<engine::UIWidget>()->width / 2 * kRingHole;
      // The drawn rectangle is measured from the tile, so the ring's centre is expressed relative
      // to the tile as well.
      const engine::Vector3 centre = ring->localPosition() - tile->localPosition();
      // A circle is convex: once all four corners are inside it, so is the whole picture.
      for (engine::Vector2 corner : {engine::Vector2{drawn.x, drawn.y},
                                     {drawn.xMax(), drawn.y},
                                     {drawn.x, drawn.yMax()},
                                     {drawn.xMax(), drawn.yMax()}}) {
        EXPECT_LE(std::hypot(corner.x - centre.x, corner.y - centre.y), hole)
            << slot << " " << w << "x" << h;
      }
    }
  }
}

TEST_F(CrossPromotionTest, TheFourthBuiltInTileOpensNothingAndSaysSo) {
  // The notice is shared state, so an earlier one could otherwise pass for the one expected here.
  engine::ScreenNotice::Clear();
  Controller_CrossPromotion* widget = AddWidget();
  Run(kFrame);
  widget->IncPosition();
  widget->IncPosition();  // current 3
  widget->Clicked_ButtonCurrent();
  EXPECT_TRUE(device->openedUrls().empty());
  EXPECT_EQ(engine::ScreenNotice::text(), taxi::LinkOpener::kNoLinkNotice);
}

// With fewer promoted games than tiles the middle tile still shows a game and opens its page.
class FewGamesTest : public CrossPromotionTest, public ::testing::WithParamInterface<int> {};

TEST_P(FewGamesTest, TheMiddleTileShowsAndOpensAGame) {
  const int games = GetParam();
  std::string list;
  std::map<std::string, engine::HttpResponse> icons;
  for (int i = 0; i < games; ++i) {
    const std::string icon = "http://promo.test/" + std::to_string(i) + ".png";
    // For two games this yields icon0#link0##icon1#link1, with no separator before the first
    // record.
    list += (i ? "##" : "") + icon + "#https://games.test/" + std::to_string(i);
    icons[icon] = Answer(PngBytes(8, 8, 40 * i));
  }
  Serve(list, icons);
  Controller_CrossPromotion* widget = AddWidget();
  Run(11);
  ASSERT_TRUE(promotion->isAllImagesDownloaded);
  // The widget starts at position 1, which a single game does not have, so it must have come back
  // to 0. The check is fatal because the position indexes the icons next.
  ASSERT_LT(widget->currentValue, games);
  EXPECT_EQ(Tile(widget, "current"), promotion->image[widget->currentValue].get());
  widget->Clicked_ButtonCurrent();
  EXPECT_EQ(device->openedUrls(), (std::vector<std::string>{"https://games.test/" +
                                                            std::to_string(widget->currentValue)}));
}

INSTANTIATE_TEST_SUITE_P(Games, FewGamesTest, ::testing::Values(1, 2));

// A vertical drag at the widget's left, inside its round area; the widget sits at the screen's
// centre (640, 360).
class SwipeTest : public CrossPromotionTest {
 protected:
  // Plays a press in one frame and the release in the next, with pressPosition left at the start
  // so that the travel can be measured. x = 490 is 150 px left of the centre. The pointer is
  // shared, so it is emptied at the end to keep the release out of later frames.
  void Drag(float fromY, float toY) {
    engine::UIPointer& p = engine::UIPointer::current();
    p = {};
    p.position = p.pressPosition = {490, fromY};
    p.pressedThisFrame = p.down = true;
    world.Frame(kFrame);
    p.pressedThisFrame = false;
    p.position = {490, toY};
    p.releasedThisFrame = true;
    p.down = false;
    world.Frame(kFrame);
    p = {};
  }
};

TEST_F(SwipeTest, TwentyPixelsDoNothingAndTwentyOneTurn) {
  Controller_CrossPromotion* widget = AddWidget();
  Run(0.2f);
  // The threshold is exclusive: 370 - 350 = 20 leaves position 1, while 371 - 350 = 21 turns to 2
  // going down and back to 1 going up.
  Drag(350, 370);
  Drag(370, 350);
  EXPECT_EQ(widget->currentValue, 1);
  Drag(350, 371);  // downward
  EXPECT_EQ(widget->currentValue, 2);
  Drag(371, 350);  // upward
  EXPECT_EQ(widget->currentValue, 1);
}

TEST_F(SwipeTest, ADragFarFromTheWidgetDoesNothing) {
  Controller_CrossPromotion* widget = AddWidget();
  Run(0.2f);
  engine::UIPointer& p = engine::UIPointer::current();
  // The 200 px of travel are well past the 20 px threshold, but the press lies 560 px right of the
  // widget's centre, outside its round area.
  p.position = p.pressPosition = {1200, 100};
  p.pressedThisFrame = true;
  world.Frame(kFrame);
  p = {};
  p.position = {1200, 300};
  p.releasedThisFrame = true;
  world.Frame(kFrame);
  p = {};
  EXPECT_EQ(widget->currentValue, 1);
}

TEST_F(CrossPromotionTest, CornerButtonIsIgnoredWhileTheStripMoves) {
  Controller_CrossPromotion* widget = AddWidget();
  Run(0.2f);  // folded
  auto* corner =
      widget->transform().Find("Button_Corner_Main")->gameObject().GetComponent<engine::UIButton>();
  auto* sprite = widget->gameObject().GetComponent<engine::UISprite>();
  // Folded, the middle button is scaled to nothing and its hit area is off, so it cannot take
  // presses meant for what lies beneath.
  EXPECT_EQ(widget->button_current->transform().localScale(), engine::Vector3::zero());
  EXPECT_FALSE(widget->button_current->GetComponent<engine::UIButton>()->hitAreaEnabled());

  corner->Click();
  Run(0.15f);
  corner->Click();  // still coming out: ignored
  // The unfolding begun by the first click goes on and no folding has started. The sprite also
  // keeps the name that the first click gave it.
  EXPECT_TRUE(widget->IsInvoking("BringOutButtons"));
  EXPECT_FALSE(widget->IsInvoking("BringInButtons"));
  EXPECT_EQ(sprite->spriteName(), "_IN");
  // Four seconds outlast the movement, after which the repeating call must have stopped and the
  // parts must rest at their stored positions.
  Run(4);
  EXPECT_TRUE(widget->isButtonsOut);
  EXPECT_FALSE(widget->IsInvoking("BringOutButtons"));
  EXPECT_EQ(widget->button_current->transform().localPosition(), widget->buttonCurrentPosition);
  EXPECT_EQ(widget->texture_prev->transform().localPosition(), widget->buttonPrevPosition);
  EXPECT_TRUE(widget->button_current->GetComponent<engine::UIButton>()->hitAreaEnabled());

  corner->Click();
  EXPECT_EQ(sprite->spriteName(), "_Out");
  Run(4);
  EXPECT_FALSE(widget->isButtonsOut);
  EXPECT_EQ(widget->sprite_RoundStrip->transform().localScale(), engine::Vector3::zero());
  // Any other object does nothing.
  widget->Clicked_CrossPromo(widget->button_next);
  EXPECT_FALSE(widget->Animating());
}

TEST_F(CrossPromotionTest, MakeButtonGoInFoldsAnOpenStripOnly) {
  Controller_CrossPromotion* widget = AddWidget();
  Run(0.2f);
  widget->MakeButtonGoIn();
  EXPECT_FALSE(widget->Animating());
  // The handler is given the corner button itself, since it ignores other objects.
  widget->Clicked_CrossPromo(&widget->transform().Find("Button_Corner_Main")->gameObject());
  Run(4);
  widget->MakeButtonGoIn();
  EXPECT_TRUE(widget->IsInvoking("BringInButtons"));
}

}  // namespace
}  // namespace promotiontest
