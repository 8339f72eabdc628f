#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/services/DesktopDevice.h"
#include "engine/services/Device.h"
#include "engine/services/Settings.h"
#include "engine/ui/InputLayer.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIPointer.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UISprite.h"
#include "game/menus/Controller_EngineUI.h"
#include "game/menus/PrivacyPolicy.h"
#include "tests/game/menus/MenuFixture.h"

namespace {

using taxi::PrivacyPolicy;

// The app's start: the first scene with its run-long objects, then the frames that follow.
class ConsentTest : public MenuFixture {
 protected:
  void Boot() {
    world.LoadSceneNow("Scene_Engine");
    world.Frame(0.02f);  // the start-up behaviour's load of the splash scene happens here
    world.Frame(0.02f);
    // Looked up while the splash scene is already up: the panel belongs to an object that outlives
    // the scene it came from.
    policy = world.Find("PrivacyPolicy")->GetComponent<PrivacyPolicy>();
  }
  // A run of frames noting each scene that came up.
  std::vector<std::string> Scenes(int frames) {
    // Repeats in a row collapse into one entry, so five frames on the splash scene give a list of
    // one name. The scene is noted after each frame, so one that is left during the first frame
    // does not appear.
    std::vector<std::string> seen;
    for (int i = 0; i < frames; ++i) {
      world.Frame(0.02f);
      if (seen.empty() || seen.back() != world.sceneName()) seen.push_back(world.sceneName());
    }
    return seen;
  }
  void Click(const std::string& path) {
    engine::GameObject* object = world.Find(path);
    // A failed ASSERT ends this helper but not the calling test; here it keeps a missing object
    // from being dereferenced.
    ASSERT_NE(object, nullptr) << path;
    ASSERT_TRUE(object->GetComponent<engine::UIButton>()->Click()) << path;
  }
  engine::UISprite* CheckBox() {
    return world.Find("PrivacyPolicy/Panel_PrivacyPolicy/CheckBox")
        ->GetComponent<engine::UISprite>();
  }

  PrivacyPolicy* policy = nullptr;
};

TEST_F(ConsentTest, FirstStartShowsThePolicyThenTheSplashPromptThenTheMenu) {
  Boot();
  EXPECT_EQ(world.sceneName(), "Scene_Splash");
  EXPECT_TRUE(Shown("Panel_PrivacyPolicy"));
  EXPECT_FALSE(Shown("Panel_PrivacyPolicyAccept"));
  Click("PrivacyPolicy/Panel_PrivacyPolicy/Button_OK");
  EXPECT_EQ(store.GetInt("FirstTimeEntry", -1), 1);
  EXPECT_FALSE(Shown("Panel_PrivacyPolicy"));
  EXPECT_EQ(Scenes(5), std::vector<std::string>{"Scene_Splash"});
  EXPECT_TRUE(Shown("UI Root/privacy_policy_prompt"));
  EXPECT_FALSE(store.HasKey("PrivacyPolicy"));
  Click("UI Root/privacy_policy_prompt/Button_Accept");
  // Acceptance is stored as 0, so the default of -1 is what tells an accepted prompt from a
  // missing key.
  EXPECT_EQ(store.GetInt("PrivacyPolicy", -1), 0);
  EXPECT_EQ(Scenes(3), std::vector<std::string>{"Scene_MainMenu"});
}

TEST_F(ConsentTest, LaterStartPassesBothGatesAtOnceAndNoSceneReloadsItself) {
  store.SetInt("FirstTimeEntry", 1);
  store.SetInt("PrivacyPolicy", 0);
  // Boot is not used here because it runs two frames unobserved, and a gate that flashed up in
  // them would be missed.
  world.LoadSceneNow("Scene_Engine");
  std::vector<std::string> scenes = {world.sceneName()};
  bool anythingShown = false;
  // A hundred frames of 0.02 s make two seconds, which leaves time for a late scene change to show
  // in the list.
  for (int i = 0; i < 100; ++i) {
    world.Frame(0.02f);
    if (scenes.back() != world.sceneName()) scenes.push_back(world.sceneName());
    // The main menu has a privacy prompt of its own at the same path as the splash one, so the
    // gates are watched just until the menu is up.
    if (world.sceneName() != "Scene_MainMenu") {
      anythingShown |= Shown("Panel_PrivacyPolicy") || Shown("Panel_PrivacyPolicyAccept");
      if (world.sceneName() == "Scene_Splash") {
        anythingShown |= Shown("UI Root/privacy_policy_prompt");
      }
    }
  }
  EXPECT_EQ(scenes, (std::vector<std::string>{"Scene_Engine", "Scene_Splash", "Scene_MainMenu"}));
  EXPECT_FALSE(anythingShown);
}

TEST_F(ConsentTest, DeletingOnlyTheSecondKeyBringsBackOnlyTheSplashPrompt) {
  store.SetInt("FirstTimeEntry", 1);
  Boot();
  EXPECT_FALSE(Shown("Panel_PrivacyPolicy"));
  EXPECT_EQ(world.sceneName(), "Scene_Splash");
  EXPECT_TRUE(Shown("UI Root/privacy_policy_prompt"));
  EXPECT_EQ(Scenes(10), std::vector<std::string>{"Scene_Splash"}) << "waits for the player";
}

TEST_F(ConsentTest, SecondOkStoresNothingMore) {
  Boot();
  policy->OnPrivacyOkButtonClick();
  world.Frame(0.02f);
  store.SetInt("FirstTimeEntry", 5);  // marks the first write
  // The handler is called directly because the first OK hides the panel. A second run must neither
  // write the key again nor ask for another scene.
  policy->OnPrivacyOkButtonClick();
  EXPECT_EQ(store.GetInt("FirstTimeEntry"), 5);
  EXPECT_FALSE(world.sceneLoadPending());
}

TEST_F(ConsentTest, CheckBoxTwiceReturnsToUncheckedAndOkThenProceeds) {
  Boot();
  engine::GameObject* box = world.Find("PrivacyPolicy/Panel_PrivacyPolicy/CheckBox");
  Click("PrivacyPolicy/Panel_PrivacyPolicy/CheckBox");
  // The sprite names read the other way round from their use: check_bar is the ticked picture and
  // check_sign the empty box.
  EXPECT_EQ(CheckBox()->spriteName(), "check_bar");
  EXPECT_TRUE(policy->isPrivacyPolicyAccept);
  policy->OnPrivacyCheckBoxButtonClick(box);
  EXPECT_EQ(CheckBox()->spriteName(), "check_sign");
  EXPECT_FALSE(policy->isPrivacyPolicyAccept);
  // OK on an unticked box stores the key and moves on, whereas with a tick it opens the terms, as
  // the next test shows.
  policy->OnPrivacyOkButtonClick();
  EXPECT_TRUE(store.HasKey("FirstTimeEntry"));
  EXPECT_TRUE(world.sceneLoadPending());
}

TEST_F(ConsentTest, TickedOkOpensTheTermsAndBackReturns) {
  Boot();
  Tap("space");
  EXPECT_TRUE(policy->isPrivacyPolicyAccept);
  Tap("return");
  EXPECT_TRUE(Shown("Panel_PrivacyPolicyAccept"));
  EXPECT_FALSE(Shown("Panel_PrivacyPolicy"));
  // Opening the terms is not yet consent: the key is written later, so leaving the app here would
  // bring the panel back.
  EXPECT_FALSE(store.HasKey("FirstTimeEntry"));
  Back();
  EXPECT_TRUE(Shown("Panel_PrivacyPolicy"));
  EXPECT_FALSE(Shown("Panel_PrivacyPolicyAccept"));
}

TEST_F(ConsentTest, OneEnterOnTheFirstPanelDoesNotAlsoAcceptTheSplashPrompt) {
  Boot();
  Tap("return");
  // One more frame gives the same Enter the chance to reach the splash prompt, which it must not;
  // a separate press then accepts it.
  world.Frame(0.02f);
  EXPECT_TRUE(store.HasKey("FirstTimeEntry"));
  EXPECT_FALSE(store.HasKey("PrivacyPolicy"));
  EXPECT_TRUE(Shown("UI Root/privacy_policy_prompt"));
  Tap("return");
  EXPECT_TRUE(store.HasKey("PrivacyPolicy"));
}

TEST_F(ConsentTest, PanelTakesThePressesMeantForTheSplashPromptBelow) {
  Boot();
  ASSERT_TRUE(Shown("UI Root/privacy_policy_prompt"));
  // The splash prompt's accept button lies under the policy panel: pressing there must not
  // reach it.
  engine::GameObject* accept = world.Find("UI Root/privacy_policy_prompt/Button_Accept");
  auto* splashRoot = world.Find("UI Root")->GetComponent<engine::UIRoot>();
  // The button's local origin turned into screen coordinates, which gives the point to press.
  engine::Vector3 at =
      splashRoot->LocalToScreen(accept->transform()).MultiplyPoint3x4(engine::Vector3::zero());
  engine::UIPointer& pointer = engine::UIPointer::current();
  pointer.position = {at.x, at.y};
  // One frame with the press and one with the release, so that a complete click is delivered.
  for (bool down : {true, false}) {
    pointer.down = down;
    pointer.pressedThisFrame = down;
    pointer.releasedThisFrame = !down;
    world.Frame(0.02f);
  }
  // The pointer is shared by all UI code, so it is put back to its resting state.
  pointer = {};
  EXPECT_FALSE(store.HasKey("PrivacyPolicy"));
}

TEST_F(ConsentTest, SceneOpenedByNameSkipsTheConsent) {
  // Set before Boot, since the panel decides at its start whether to ask.
  PrivacyPolicy::askOnStart = false;
  Boot();
  EXPECT_FALSE(Shown("Panel_PrivacyPolicy"));
  EXPECT_FALSE(store.HasKey("FirstTimeEntry"));
}

// With no policy page set, the policy button shows the game's own privacy text instead.
TEST_F(ConsentTest, ThePolicyButtonShowsTheGamesOwnPrivacyTextAndBackReturns) {
  ASSERT_EQ(engine::Settings::Current().GetString("menus.privacyPolicyUrl"), "");
  Boot();
  Click("PrivacyPolicy/Panel_PrivacyPolicy/Button_Policy");
  EXPECT_TRUE(Shown("Panel_PrivacyText"));
  EXPECT_FALSE(Shown("Panel_PrivacyPolicy"));
  EXPECT_FALSE(engine::InputLayer::screen().ownsInput()) << "the text takes the input";
  const std::string column = world.Find("PrivacyPolicy/Panel_PrivacyText/Column_1")
                                 ->GetComponent<engine::UILabel>()
                                 ->text();
  EXPECT_NE(column.find("What we keep on your device"), std::string::npos) << column;
  Click("PrivacyPolicy/Panel_PrivacyText/Button_Back");
  EXPECT_FALSE(Shown("Panel_PrivacyText"));
  EXPECT_TRUE(Shown("Panel_PrivacyPolicy"));
  EXPECT_FALSE(store.HasKey("FirstTimeEntry"));
}

// Each consent overlay of the first start, shown over what lies below it: the splash prompt
// and the splash scene under the policy panels, the splash scene under its prompt.
class ConsentOverlayTest : public ConsentTest,
                           public ::testing::WithParamInterface<std::tuple<const char*, bool>> {
 protected:
  void SetUp() override {
    engine::Device::SetCurrent(std::make_unique<engine::DesktopDevice>("", engine::Settings{}));
  }
  void TearDown() override {
    engine::UIPointer::current() = {};
    engine::Device::SetCurrent(nullptr);
  }

  // What an input could do past the overlay: store a consent, start a scene load, leave the
  // app.
  struct Consent {
    bool firstEntry, accepted, loading, quit;
    std::string scene;
    bool operator==(const Consent&) const = default;
  };
  Consent Now() {
    return {store.HasKey(PrivacyPolicy::kFirstTimeKey), store.HasKey("PrivacyPolicy"),
            world.sceneLoadPending(), engine::Device::Current().quitRequested(), world.sceneName()};
  }
};

// A letter, a click and a swipe on what lies below reach nothing: no consent is stored, no
// scene loads and the overlay stays. Return and the back key are the overlay's own: OK on the
// policy panel (leaving it for the splash prompt, which stays until its own accept), back on
// the terms and the privacy text, accept on the splash prompt; the back key leaves the app from
// the policy panel and leaves the splash prompt waiting.
TEST_P(ConsentOverlayTest, NothingBelowActsAndReturnAndBackAreTheOverlays) {
  struct Case {
    const char* name;
    std::function<void()> open;
    const char* path;
    std::function<bool()> returnAnswered;
    std::function<bool()> backAnswered;
  };
  const char* panel = "PrivacyPolicy/Panel_PrivacyPolicy";
  const char* terms = "PrivacyPolicy/Panel_PrivacyPolicyAccept";
  const char* text = "PrivacyPolicy/Panel_PrivacyText";
  const char* prompt = "UI Root/privacy_policy_prompt";
  const char* accept = "UI Root/privacy_policy_prompt/Button_Accept";
  // The splash prompt's accept button, off the terms panel's back button that shares its middle.
  const engine::Vector3 acceptEdge(140, 0, 0);
  auto backToPolicy = [&] {
    return Shown(panel) && !Shown(terms) && !Shown(text) && !store.HasKey("FirstTimeEntry");
  };
  auto policyLeft = [&] {
    // One load of the splash scene, whose prompt then waits for its own accept.
    if (!store.HasKey("FirstTimeEntry") || Shown(panel)) return false;
    const bool once = Scenes(5) == std::vector<std::string>{"Scene_Splash"};
    return once && Shown(prompt) && !store.HasKey("PrivacyPolicy");
  };
  const Case cases[] = {
      {"PolicyPanel", [&] { Boot(); }, panel, policyLeft,
       [&] { return engine::Device::Current().quitRequested() && Shown(panel); }},
      {"TermsPanel",
       [&] {
         Boot();
         Tap("space");
         Tap("return");
       },
       terms, backToPolicy, backToPolicy},
      {"PrivacyText",
       [&] {
         Boot();
         Click("PrivacyPolicy/Panel_PrivacyPolicy/Button_Policy");
       },
       text, backToPolicy, backToPolicy},
      {"SplashPrompt",
       [&] {
         store.SetInt("FirstTimeEntry", 1);
         Boot();
       },
       prompt,
       [&] {
         return store.HasKey("PrivacyPolicy") && !Shown(prompt) &&
                Scenes(3) == std::vector<std::string>{"Scene_MainMenu"};
       },
       [&] {
         return Shown(prompt) && !store.HasKey("PrivacyPolicy") && !world.sceneLoadPending() &&
                !engine::Device::Current().quitRequested();
       }},
  };
  const Case* found = nullptr;
  for (const Case& c : cases) {
    if (std::string(c.name) == std::get<0>(GetParam())) found = &c;
  }
  ASSERT_NE(found, nullptr);
  const Case& c = *found;
  c.open();
  world.Frame(0.02f);
  ASSERT_TRUE(Shown(c.path));
  // Below the policy panels lies the splash prompt's accept; below the prompt, the splash.
  const bool overPrompt = std::string(c.path) != prompt;
  const engine::Vector2 spot = overPrompt ? At(accept, acceptEdge) : At("UI Root/Logo");
  const std::pair<const char*, std::function<void()>> inputs[] = {
      {"a letter", [this] { Tap("s"); }},
      {"a click below", [&] { Drag(spot, spot); }},
      {"a swipe across what lies below",
       [&] {
         Drag(spot, {spot.x - 400, spot.y});
       }},
  };
  const Consent before = Now();
  for (const auto& [what, give] : inputs) {
    give();
    EXPECT_EQ(Now(), before) << what << " reached below";
    EXPECT_TRUE(Shown(c.path)) << what;
  }
  if (std::get<1>(GetParam())) {
    Back();
    world.Frame(0.02f);
    EXPECT_TRUE(c.backAnswered()) << "the back key";
  } else {
    Tap("return");
    EXPECT_TRUE(c.returnAnswered()) << "Return";
  }
}

INSTANTIATE_TEST_SUITE_P(Consent, ConsentOverlayTest,
                         ::testing::Combine(::testing::Values("PolicyPanel", "TermsPanel",
                                                              "PrivacyText", "SplashPrompt"),
                                            ::testing::Bool()),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param)) +
                                  (std::get<1>(info.param) ? "Back" : "Return");
                         });

}  // namespace
