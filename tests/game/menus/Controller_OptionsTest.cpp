/*
 * Drives the options page of the main menu through button messages, key taps and a simulated
 * pointer, then checks each choice where it takes effect: labels, mixer volumes, quality level,
 * full-screen request, key map and preference store. The fixture builds the long-lived objects,
 * loads the menu scene and opens the page, so a test body starts with the page already showing.
 * Mixer, screen request, pointer and key map are static and outlive a world, so tests reset what
 * they touch. Within a test the steps build on one another, and later expectations count on the
 * state that earlier presses left behind.
 */
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/render/Screen.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIPointer.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UISprite.h"
#include "game/ads/AdEngine.h"
#include "game/menus/Controller_AchieManager.h"
#include "game/menus/Controller_MainMenu.h"
#include "game/menus/Controller_Options.h"
#include "game/promotion/Rateus_Handler.h"
#include "game/round/DrivingKeyHints.h"
#include "game/state/GameOptions.h"
#include "game/traffic/QualityLevel.h"
#include "tests/game/menus/MenuFixture.h"

namespace {

using engine::AudioGroup;
using engine::AudioMixer;
using engine::DrivingAction;
using engine::DrivingInput;
using Menu = taxi::Controller_MainMenu;
using Options = taxi::Controller_Options;
using taxi::GameOptions;

// The main menu scene with its run-long objects, on the options page.
class OptionsTest : public MenuFixture {
 protected:
  void SetUp() override {
    // The request is static, so one left by another test would break the check that merely opening
    // the page asks for nothing. TearDown clears it again for whatever test runs next.
    engine::Screen::fullScreenRequest.reset();
    MakeHolder();
    // These objects are made by hand and marked to survive, because the scene load below would
    // otherwise take them away before the menu can use them.
    for (const char* name : {"AdEngine", "Rate_Us", "Controller_AchieManager"}) {
      engine::DontDestroyOnLoad(world.CreateObject(name));
    }
    world.Find("AdEngine")->AddComponent<taxi::AdEngine>();
    world.Find("Rate_Us")->AddComponent<taxi::Rateus_Handler>();
    world.Find("Rate_Us")->AddComponent<taxi::RewardVideoCalling>();
    world.Find("Controller_AchieManager")->AddComponent<taxi::Controller_AchieManager>();
    world.Frame(0.02f);
    // Has to come before the scene load, since the menu comes up with that load and the frame
    // after it, and the visit must be in the store by then.
    TakeTodaysBonusEarlier();
    world.LoadSceneNow("Scene_MainMenu");
    world.Frame(0.02f);
    menu = world.Find("UI Root")->GetComponent<Menu>();
    options = world.Find("UI Root")->GetComponent<Options>();
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use both
    // pointers without checking them.
    ASSERT_TRUE(menu && options);
    Call("Clicked_Options");
    ASSERT_EQ(menu->currentMenu, Menu::OPTIONS_MENU);
  }
  void TearDown() override { engine::Screen::fullScreenRequest.reset(); }

  // Handlers are found by name at run time, so the compiler can't catch a misspelt one; a caller
  // that depends on the press should assert the result.
  bool Call(const std::string& handler) { return world.Find("UI Root")->SendMessage(handler); }
  // A missing label yields a text that matches no expectation, so the test fails with a readable
  // mismatch instead of crashing.
  static std::string Text(engine::UILabel* label) { return label ? label->text() : "<none>"; }
  std::string KeyCaption(int row) {
    engine::Transform* caption =
        options->keyButtons.at(static_cast<size_t>(row))->transform().Find("Label");
    return caption ? Text(caption->gameObject().GetComponent<engine::UILabel>()) : "<none>";
  }

  // The pointer over `bar` at `share` of its width from the left, down or up, for one frame.
  void PointerOn(engine::UISprite* bar, float share, bool down) {
    auto* ui = world.Find("UI Root")->GetComponent<engine::UIRoot>();
    // Local x counts from the bar's centre, so share 0.5 is offset 0. On a bar 200 wide, 0.25
    // gives -50 and 1.4 gives 180, which is 80 past the right end.
    const engine::Vector3 at =
        ui->LocalToScreen(bar->transform()).MultiplyPoint3x4({(share - 0.5f) * bar->width, 0, 0});
    engine::UIPointer& pointer = engine::UIPointer::current();
    pointer.position = {at.x, at.y};
    // The press position is taken only on the step from up to down, so it stays at the start of
    // the drag while later calls move the pointer. This line and the two edge flags read the
    // previous state, so pointer.down must be updated after them.
    if (down && !pointer.down) pointer.pressPosition = pointer.position;
    pointer.pressedThisFrame = down && !pointer.down;
    pointer.releasedThisFrame = !down && pointer.down;
    pointer.down = down;
    engine::InputFrame::Close();
    // The UI counts y from the top and the injected pointer from the bottom, hence the flip.
    engine::Input::InjectPointer(at.x, engine::Screen::height - at.y, down);
    world.Frame(0.02f);
  }

  Menu* menu = nullptr;
  Options* options = nullptr;
};

TEST_F(OptionsTest, ANewPlayerStartsFromTodaysDefaults) {
  EXPECT_TRUE(Shown("UI Root/OptionsMenu"));
  EXPECT_FALSE(Shown("UI Root/MainMenu"));
  EXPECT_EQ(Text(options->musicValue), "100 %");
  EXPECT_EQ(Text(options->effectsValue), "100 %");
  EXPECT_FLOAT_EQ(options->musicBar->fillAmount(), 1);
  EXPECT_EQ(Text(options->fullscreenValue), "OFF");
  EXPECT_EQ(Text(options->qualityValue), "5  ULTRA") << "the configured level";
  EXPECT_EQ(Text(options->controlValue), "TILT");
  const char* keys[] = {"UP", "DOWN", "LEFT", "RIGHT", "SPACE"};
  for (int i = 0; i < Options::kKeyRows; ++i) EXPECT_EQ(KeyCaption(i), keys[i]);
  EXPECT_FLOAT_EQ(AudioMixer::volume(AudioGroup::Music), 1);
  EXPECT_FLOAT_EQ(AudioMixer::volume(AudioGroup::Effects), 1);
  EXPECT_FALSE(store.HasKey(GameOptions::kMusicVolumeKey)) << "opening the page saves nothing";
  EXPECT_FALSE(engine::Screen::fullScreenRequest.has_value());
  EXPECT_EQ(taxi::DrivingKeyHints::Hints(),
            "UP gas   DOWN brake   LEFT / RIGHT steer   SPACE hand brake   P pause");
  Back();
  EXPECT_EQ(menu->currentMenu, Menu::MAIN_MENU);
  EXPECT_FALSE(Shown("UI Root/OptionsMenu"));
  EXPECT_TRUE(Shown("UI Root/MainMenu"));
}

// Each choice is in force and in the store as soon as it is made, and a later start (a new
// holder on the same store) comes back with it.
TEST_F(OptionsTest, EveryChoiceAppliesAtOnceAndIsKept) {
  // Starting from the defaults, three steps of 10 take music from 100 to 70, one takes effects to
  // 90, three take quality from 5 to 2, and one press each flips full screen and moves the control
  // from TILT to BUTTONS.
  for (const char* press :
       {"Clicked_MusicDown", "Clicked_MusicDown", "Clicked_MusicDown", "Clicked_EffectsDown",
        "Clicked_Fullscreen", "Clicked_QualityDown", "Clicked_QualityDown", "Clicked_QualityDown",
        "Clicked_ControlScheme"}) {
    ASSERT_TRUE(Call(press)) << press;
  }
  auto* music = world.Find("Controller_StaticValues")->GetComponent<engine::AudioSource>();
  EXPECT_FLOAT_EQ(AudioMixer::volume(AudioGroup::Music), 0.7f);
  // The source's own level of 0.4 is multiplied by the group volume, giving 0.28.
  EXPECT_FLOAT_EQ(music->mixedVolume(), 0.4f * 0.7f) << "the menu's music level, turned down";
  EXPECT_FLOAT_EQ(AudioMixer::volume(AudioGroup::Effects), 0.9f);
  EXPECT_EQ(engine::Screen::fullScreenRequest, std::optional<bool>(true));
  EXPECT_EQ(taxi::QualityLevel::Current(), 2);
  EXPECT_EQ(SV::currentControl, 2);
  EXPECT_EQ(Text(options->musicValue), "70 %");
  EXPECT_FLOAT_EQ(options->musicBar->fillAmount(), 0.7f);
  EXPECT_EQ(Text(options->fullscreenValue), "ON");
  EXPECT_EQ(Text(options->qualityValue), "2  MEDIUM");
  EXPECT_EQ(Text(options->controlValue), "BUTTONS");
  struct Kept {
    const char* key;
    int value;
  };
  // Volumes are stored as whole percentages, while the mixer works in fractions: 70 here is 0.7
  // there.
  const Kept kept[] = {{GameOptions::kMusicVolumeKey, 70},
                       {GameOptions::kEffectsVolumeKey, 90},
                       {GameOptions::kFullscreenKey, 1},
                       {GameOptions::kQualityKey, 2},
                       {"currentControl", 2}};
  // The fallback of -1 equals none of the expected values, so a key that was never written fails
  // the check.
  for (const Kept& k : kept) EXPECT_EQ(store.GetInt(k.key, -1), k.value) << k.key;

  // Wipes the values held in statics but leaves the store in place, so what is seen below can only
  // have been read back from it.
  Restore();
  AudioMixer::Reset();
  engine::Screen::fullScreenRequest.reset();
  engine::World later;
  // Only the holder is created, with no menu scene, which shows that the stored options are
  // applied at start without the page being opened. MakeHolder won't do here because it builds in
  // the fixture's own world.
  engine::GameObject* holder = later.CreateObject("Controller_StaticValues");
  holder->AddComponent<engine::AudioSource>();
  holder->AddComponent<SV>();
  later.Frame(0.02f);
  EXPECT_FLOAT_EQ(AudioMixer::volume(AudioGroup::Music), 0.7f);
  EXPECT_FLOAT_EQ(AudioMixer::volume(AudioGroup::Effects), 0.9f);
  EXPECT_EQ(taxi::QualityLevel::Current(), 2);
  EXPECT_EQ(SV::currentControl, 2);
  EXPECT_EQ(engine::Screen::fullScreenRequest, std::optional<bool>(true));
}

TEST_F(OptionsTest, SlidersAndQualityStopAtTheirEnds) {
  struct Case {
    const char* press;
    int times;
    const char* shows;
    // A pointer to member lets each table row name the label it checks.
    engine::UILabel* Options::*label;
  };
  // The cases share one page and run in order. Effects reach 0 after ten of the 14 presses and
  // quality after five of the nine; the remaining presses must change nothing.
  const Case cases[] = {{"Clicked_MusicUp", 3, "100 %", &Options::musicValue},
                        {"Clicked_EffectsDown", 14, "0 %", &Options::effectsValue},
                        {"Clicked_QualityUp", 2, "5  ULTRA", &Options::qualityValue},
                        {"Clicked_QualityDown", 9, "0  LOWEST", &Options::qualityValue}};
  for (const Case& c : cases) {
    for (int i = 0; i < c.times; ++i) Call(c.press);
    EXPECT_EQ(Text(options->*c.label), c.shows) << c.press;
  }
  EXPECT_FLOAT_EQ(AudioMixer::volume(AudioGroup::Effects), 0);
  EXPECT_EQ(taxi::QualityLevel::Current(), 0);
}

// A volume bar is a slider: a press sets the volume under the pointer and a drag follows it,
// past the ends too, until the pointer lets go.
TEST_F(OptionsTest, AVolumeBarFollowsThePointerWhileItIsHeld) {
  struct Step {
    float share;  // of the bar's width, from the left
    bool down;
    int music;  // % after the step
  };
  // The first step is the press, the next three are the drag, the fifth lets go and the sixth only
  // hovers. Positions past the ends clamp to 100 and 0, and letting go at 0.5 keeps 0 instead of
  // taking 50.
  const Step steps[] = {{0.25f, true, 25}, {0.6f, true, 60}, {1.4f, true, 100},
                        {-0.3f, true, 0},  {0.5f, false, 0}, {0.8f, false, 0}};
  for (const Step& s : steps) {
    PointerOn(options->musicBar, s.share, s.down);
    EXPECT_EQ(options->options.musicVolume, s.music) << s.share << (s.down ? " held" : " up");
  }
  EXPECT_EQ(options->options.effectsVolume, GameOptions::kFullVolume) << "the other bar stays";
  EXPECT_FLOAT_EQ(AudioMixer::volume(AudioGroup::Music), 0);
  EXPECT_EQ(store.GetInt(GameOptions::kMusicVolumeKey, -1), 0);
  // The pointer is shared by the whole process, so its last position must not carry over into
  // another test.
  engine::UIPointer::current() = {};
}

// A press on a key's button waits for the next key: a free key binds, a taken one changes
// places, Escape cancels and stays on the page; the key map, the saved progress and the HUD's
// hints follow.
TEST_F(OptionsTest, RebindingAKeySwapsATakenOneAndEscapeCancels) {
  struct Case {
    const char* button;
    std::string key;
    std::vector<std::string> captions;  // throttle, brake, left, right, hand brake
  };
  const Case cases[] = {
      {"Clicked_Rebind_accelerate", "i", {"I", "DOWN", "LEFT", "RIGHT", "SPACE"}},
      {"Clicked_Rebind_brake", "i", {"DOWN", "I", "LEFT", "RIGHT", "SPACE"}},
      {"Clicked_Rebind_handBrake", "escape", {"DOWN", "I", "LEFT", "RIGHT", "SPACE"}},
      {"Clicked_Rebind_left", "s", {"DOWN", "I", "S", "RIGHT", "SPACE"}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Call(c.button));
    EXPECT_TRUE(options->rebinding().has_value()) << c.button;
    Tap(c.key);
    EXPECT_FALSE(options->rebinding().has_value()) << c.button;
    EXPECT_EQ(menu->currentMenu, Menu::OPTIONS_MENU) << "still on the page after " << c.key;
    for (int i = 0; i < Options::kKeyRows; ++i) {
      EXPECT_EQ(KeyCaption(i), c.captions[static_cast<size_t>(i)]) << c.button << " row " << i;
    }
  }
  EXPECT_EQ(SV::isSound, 1) << "S went to the page, not to the sound toggle";
  // An action's keys are stored as one tab-separated string. The new key comes first, which is the
  // one the caption shows, and the second key stays behind it.
  EXPECT_EQ(store.GetString(GameOptions::KeysKey(DrivingAction::Left)), "s\ta");
  const engine::DrivingKeyMap& map = DrivingInput::keyMap();
  EXPECT_EQ(map.boundKey(DrivingAction::Accelerate), "down");
  EXPECT_EQ(map.boundKey(DrivingAction::Brake), "i");
  EXPECT_EQ(map.boundKey(DrivingAction::Left), "s");
  EXPECT_EQ(taxi::DrivingKeyHints::Hints(),
            "DOWN gas   I brake   S / RIGHT steer   SPACE hand brake   P pause");
  // Tap would release the key before returning, so the press is injected by hand and the action is
  // read while the key is still down.
  engine::InputFrame::Close();
  engine::Input::InjectKey("i", true);
  world.Frame(0.02f);
  EXPECT_TRUE(DrivingInput::held(DrivingAction::Brake));
  EXPECT_FALSE(DrivingInput::held(DrivingAction::Accelerate));
  engine::Input::InjectKey("i", false);
  world.Frame(0.02f);
}

// The page walks by keys: Up / Down move the frame from row to row, Left / Right change the
// row's value, Enter toggles or waits for a key.
TEST_F(OptionsTest, TheKeyboardWalksTheRowsAndChangesThem) {
  auto rowY = [&](int row) {
    return options->rows.at(static_cast<size_t>(row))->transform().localPosition().y;
  };
  EXPECT_FLOAT_EQ(options->focus->transform().localPosition().y, rowY(0));
  Tap("left");
  EXPECT_EQ(Text(options->musicValue), "90 %");
  Tap("down");
  Tap("down");
  EXPECT_EQ(options->focusedRow, static_cast<int>(Options::Row::Fullscreen));
  EXPECT_FLOAT_EQ(options->focus->transform().localPosition().y, rowY(2));
  Tap("return");
  EXPECT_EQ(Text(options->fullscreenValue), "ON");
  // From row 2, the first two presses reach row 0 and the third wraps.
  Tap("up");
  Tap("up");
  Tap("up");
  EXPECT_EQ(options->focusedRow, Options::kRows - 1) << "up from the top wraps to the bottom";
  Tap("return");
  EXPECT_EQ(options->rebinding(), std::optional<DrivingAction>(DrivingAction::HandBrake))
      << "the Enter that began the wait is not the new key";
  Tap("h");
  EXPECT_EQ(KeyCaption(4), "H");
  Back();
  EXPECT_EQ(menu->currentMenu, Menu::MAIN_MENU);
}

// Stored values out of range, or keys no keyboard has, keep the defaults and lose nothing else.
TEST_F(OptionsTest, DamagedStoredOptionsFallBackToTheDefaults) {
  Back();
  store.SetInt(GameOptions::kMusicVolumeKey, 250);
  store.SetInt(GameOptions::kEffectsVolumeKey, 40);
  // Clamping would turn -3 into 0, the lowest level; the expected result is the configured level
  // instead.
  store.SetInt(GameOptions::kQualityKey, -3);
  store.SetString(GameOptions::KeysKey(DrivingAction::Accelerate), "no such key");
  // A gamepad button is a known input but no keyboard key, so it is refused just like an unknown
  // name.
  store.SetString(GameOptions::KeysKey(DrivingAction::Brake), "gamepad a");
  store.SetString(GameOptions::KeysKey(DrivingAction::Left), "j\tk");
  const GameOptions loaded = GameOptions::Load();
  EXPECT_EQ(loaded.musicVolume, GameOptions::kFullVolume);
  EXPECT_EQ(loaded.effectsVolume, 40);
  EXPECT_EQ(loaded.quality, taxi::QualityLevel::Configured());
  // Compared with a default-constructed map, so the test still holds if the default keys change.
  EXPECT_EQ(loaded.keys.accelerate, engine::DrivingKeyMap{}.accelerate);
  EXPECT_EQ(loaded.keys.brake, engine::DrivingKeyMap{}.brake);
  // The stored string holds just the two keyboard keys; the gamepad binding is not in it, yet must
  // still follow them in the loaded list.
  EXPECT_EQ(loaded.keys.left, (std::vector<std::string>{"j", "k", "gamepad dpleft"}));
}

}  // namespace
