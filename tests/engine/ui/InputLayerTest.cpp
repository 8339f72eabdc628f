#include <gtest/gtest.h>

#include "engine/core/Behaviour.h"
#include "engine/input/Input.h"
#include "engine/input/InputFrame.h"
#include "engine/ui/GUI.h"
#include "engine/ui/InputLayer.h"
#include "engine/ui/InputOwner.h"
#include "engine/ui/PurchaseDialog.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIInput.h"
#include "engine/ui/UISprite.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace engine {
namespace {

using uitest::UiFixture;
using Edge = UiFixture::Edge;

// Counts what each layer read in the frames it ran: the screen's Return and back, and the
// prompt's.
class KeyReader : public Behaviour {
  TAXI_COMPONENT(KeyReader)

 public:
  GameObject* prompt = nullptr;
  int screenReturns = 0, screenBacks = 0, promptReturns = 0, promptBacks = 0;
  void Clear() { screenReturns = screenBacks = promptReturns = promptBacks = 0; }
  void Update() override {
    const InputLayer& screen = InputLayer::screen();
    const InputLayer& own = InputOwner::LayerOf(prompt);
    screenReturns += screen.GetKeyDown("return");
    screenBacks += screen.backPressed();
    promptReturns += own.GetKeyDown("return");
    promptBacks += own.backPressed();
    // The prompt closes on its own key, as every prompt does.
    if (prompt && (own.GetKeyDown("return") || own.backPressed())) prompt->SetActive(false);
  }
};

// A screen with one full-screen button and a prompt over it with a button of its own.
class InputLayerTest : public ::testing::Test, public UiFixture {
 protected:
  InputLayerTest() {
    Input::Reset();
    InputLayer::Reset();
    screenButton = MakeButton("Screen", rootObject, 1280, 720, 0);
    prompt = world.CreateObject("Prompt", &rootObject->transform());
    prompt->AddComponent<InputOwner>();
    promptButton = MakeButton("Ok", prompt, 200, 80, 5);
    promptButton->onClick = {{rootObject, "onPress_Acc", nullptr}};
    reader = rootObject->AddComponent<KeyReader>();
    reader->prompt = prompt;
    prompt->SetActive(false);
    world.Frame(1 / 60.0f);
  }
  ~InputLayerTest() override {
    Input::Reset();
    UIPointer::current() = {};
  }
  UIButton* MakeButton(const char* name, GameObject* parent, float w, float h, int depth) {
    GameObject* go = world.CreateObject(name, &parent->transform());
    auto* sprite = go->AddComponent<UISprite>();
    sprite->width = w;
    sprite->height = h;
    sprite->depth = depth;
    auto* button = go->AddComponent<UIButton>();
    button->onClick = {{rootObject, "Clicked_Play", nullptr}};
    return button;
  }
  void KeyFrame(const char* key) {
    InputFrame::Close();
    if (std::string(key) == "back") {
      Input::InjectBack();
    } else {
      Input::InjectKey(key, true);
    }
    world.Frame(1 / 60.0f);
    InputFrame::Close();
    if (std::string(key) != "back") Input::InjectKey(key, false);
    world.Frame(1 / 60.0f);
  }
  int Clicks(const char* method) const {
    int n = 0;
    for (const auto& call : receiver->calls) n += call.method == method;
    return n;
  }

  UIButton* screenButton;
  GameObject* prompt;
  UIButton* promptButton;
  KeyReader* reader;
};

TEST_F(InputLayerTest, TheTopLayerOwnsEverythingFromTheFrameAfterItShows) {
  EXPECT_TRUE(InputLayer::screen().ownsInput());
  prompt->SetActive(true);
  EXPECT_TRUE(InputOwner::LayerOf(prompt).ownsInput()) << "shown between frames";
  EXPECT_FALSE(InputLayer::screen().ownsInput());
  const Vector2 centre{640, 360};
  PointerFrame({900, 600}, Edge::Press);  // beside the prompt's button, over the screen's
  PointerFrame({900, 600}, Edge::Release);
  EXPECT_EQ(Clicks("Clicked_Play"), 0) << "the prompt blocks the pointer over the whole screen";
  PointerFrame(centre, Edge::Press);
  PointerFrame(centre, Edge::Release);
  EXPECT_EQ(Clicks("onPress_Acc"), 1);
  prompt->SetActive(false);
  PointerFrame({900, 600}, Edge::Press);
  PointerFrame({900, 600}, Edge::Release);
  EXPECT_EQ(Clicks("Clicked_Play"), 1) << "with the prompt gone the screen has it back";
}

// The key that closes a prompt does not also work the screen it uncovers, and a layer of a
// higher order stays on top of one shown later.
TEST_F(InputLayerTest, OneKeyWorksOneLayer) {
  for (const char* key : {"return", "back"}) {
    SCOPED_TRACE(key);
    reader->Clear();
    prompt->SetActive(true);
    KeyFrame(key);
    EXPECT_FALSE(prompt->activeSelf());
    EXPECT_EQ(reader->promptReturns + reader->promptBacks, 1);
    EXPECT_EQ(reader->screenReturns + reader->screenBacks, 0);
    KeyFrame(key);
    EXPECT_EQ(reader->screenReturns + reader->screenBacks, 1);
  }
  InputLayer high(nullptr, 10);
  high.Show();
  prompt->SetActive(true);
  EXPECT_TRUE(high.ownsInput());
}

// A focused text field takes the typing keys; the back key still reaches its prompt.
TEST_F(InputLayerTest, AFocusedFieldTakesTheTypingKeysOnly) {
  prompt->SetActive(true);
  auto* field = promptButton->gameObject().AddComponent<UIInput>();
  field->Select();
  KeyFrame("s");
  KeyFrame("return");
  EXPECT_EQ(reader->promptReturns, 0);
  EXPECT_TRUE(prompt->activeSelf());
  EXPECT_FALSE(InputOwner::LayerOf(prompt).GetKeyDown("s"));
  KeyFrame("back");
  EXPECT_EQ(reader->promptBacks, 1);
  EXPECT_EQ(reader->screenBacks, 0);
}

TEST_F(InputLayerTest, APressThatBecomesADragIsNoClick) {
  const Vector2 start{300, 400};
  PointerFrame(start, Edge::Press);
  PointerFrame({start.x + 200, start.y}, Edge::Release);
  EXPECT_EQ(Clicks("Clicked_Play"), 0);
  PointerFrame(start, Edge::Press);
  PointerFrame({start.x + 5, start.y}, Edge::Release);
  EXPECT_EQ(Clicks("Clicked_Play"), 1) << "a small slip of the finger is still a click";
}

// A prompt that opens while a press is held (an ad card at game over) takes the release too.
TEST_F(InputLayerTest, AReleaseUnderANewOwnerIsNoClick) {
  PointerFrame({900, 600}, Edge::Press);
  prompt->SetActive(true);
  PointerFrame({900, 600}, Edge::Release);
  EXPECT_EQ(Clicks("Clicked_Play"), 0);
}

// An immediate-mode button acts only on a press that began while its layer owned the input:
// the release of the click that opened it is not its click.
TEST_F(InputLayerTest, AGuiButtonActsOnlyOnAPressBegunUnderItsLayer) {
  InputLayer card(nullptr, InputLayer::kOverEverything);
  const Rect rect{600, 340, 80, 40};
  UIPointer& pointer = UIPointer::current();
  pointer = {};
  pointer.Follow({640, 360}, true, true, false);
  world.Frame(1 / 60.0f);
  card.Show();
  world.Frame(1 / 60.0f);
  pointer.Follow({640, 360}, false, false, true);
  EXPECT_FALSE(GUI::Button(rect, "X", card));
  pointer.Follow({640, 360}, true, true, false);
  pointer.Follow({640, 360}, false, false, true);
  EXPECT_TRUE(GUI::Button(rect, "X", card));
  EXPECT_FALSE(GUI::Button(rect, "X", InputLayer::screen())) << "the screen below";
}

TEST_F(InputLayerTest, TheStoresDialogTakesEveryKeyAndAnswersTheBackKey) {
  PurchaseDialog dialog;
  world.AddSubsystem(dialog);
  std::optional<bool> answer;
  dialog.Ask("coins", "$ 1", [&](bool buy) { answer = buy; });
  KeyFrame("back");
  EXPECT_EQ(answer, false);
  EXPECT_EQ(reader->screenBacks, 0);
  dialog.Ask("coins", "$ 1", [&](bool buy) { answer = buy; });
  KeyFrame("return");
  EXPECT_EQ(answer, true);
  EXPECT_EQ(reader->screenReturns, 0) << "one key, one screen";
  world.RemoveSubsystem(dialog);
}

}  // namespace
}  // namespace engine
