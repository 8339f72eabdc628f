/*
 * Drives the star prompt and its feedback form through their own buttons and checks what shows on
 * screen, what is stored, which links open and which mails go out. SetUp puts a fake mailer in
 * place before it builds the prompt from its template. The fake records each mail and leaves the
 * send pending until a test calls Finish or the form cancels it, and the tests then run a frame
 * before they look at the outcome. Helpers reach objects by their path under Rate_Us, so they
 * depend on the template's object names. The stored keys and the feedback text are static, so
 * tests read and set them without going through the handler.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/LogCapture.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIInput.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UISprite.h"
#include "game/promotion/Rateus_Handler.h"
#include "game/promotion/rateUs_feedBack.h"
#include "game/state/PreferenceArrays.h"
#include "tests/game/promotion/PromotionFixture.h"

namespace promotiontest {
namespace {

using engine::GameObject;
using engine::PlayerPrefs;
using taxi::PreferenceArrays;
using taxi::rateUs_feedBack;
using taxi::Rateus_Handler;

// Keeps each mail; a test finishes the send when it likes.
class FakeMailer : public engine::Mailer {
 public:
  // Both lists grow by one entry per Send, so the same index in each belongs to the same mail.
  std::vector<engine::MailMessage> sent;
  std::vector<std::shared_ptr<engine::MailSend>> sends;
  // The handle returned is shared with the list, so a later change made here through sends is seen
  // by whoever holds the const pointer.
  std::shared_ptr<const engine::MailSend> Send(const engine::MailMessage& message) override {
    sent.push_back(message);
    sends.push_back(std::make_shared<engine::MailSend>());
    return sends.back();
  }
  // The send is matched by address, and one that is already done keeps its result: cancelling
  // after Finish changes nothing.
  void Cancel(const engine::MailSend& send) override {
    for (auto& s : sends) {
      if (s.get() == &send && !s->done) {
        s->error = "cancelled";
        s->done = true;
      }
    }
  }
  // Ends the newest send only, so a test must have sent something first. The done flag goes up
  // last, after the outcome is in place.
  void Finish(bool ok, std::string error = {}) {
    sends.back()->ok = ok;
    sends.back()->error = std::move(error);
    sends.back()->done = true;
  }
};

// "Rate_Us" from its template, as the first scene makes it.
class RateUsTest : public PromotionFixture {
 protected:
  void SetUp() override {
    auto fake = std::make_unique<FakeMailer>();
    // The plain pointer is taken before the move empties fake; from then on the engine owns the
    // mailer.
    mailer = fake.get();
    engine::Mailer::SetCurrent(std::move(fake));
    rateUs = Build("templates/RateUs", "Rate_Us");
    ASSERT_NE(rateUs, nullptr);
    handler = rateUs->GetComponent<Rateus_Handler>();
    // The form sits on the panel the handler itself refers to, so tests look at the same instance
    // the handler opens.
    form = handler->rate_us_submit_prompt->GetComponent<rateUs_feedBack>();
    ASSERT_NE(form, nullptr);
    world.Frame(kFrame);
  }

  // Hidden objects are found too, which is how Shown can answer false for a closed panel. A path
  // that does not exist is reported as a failure with its text.
  GameObject* At(const std::string& path) {
    engine::Transform* t = rateUs->transform().Find(path);
    EXPECT_NE(t, nullptr) << path;
    return t ? &t->gameObject() : nullptr;
  }
  // Counts the parents as well: a hint that is switched on inside a closed panel is not shown.
  bool Shown(const std::string& path) { return At(path)->activeInHierarchy(); }
  // The click itself must be accepted. A failed ASSERT leaves only this helper, and the test that
  // called it goes on.
  void Tap(const std::string& path) {
    ASSERT_TRUE(At(path)->GetComponent<engine::UIButton>()->Click()) << path;
  }
  // The star buttons are named by their number, so Stars(2) taps Panel/2.
  void Stars(int n) { Tap("rate_us_prompt_new/Panel/" + std::to_string(n)); }
  // Two stars are below the four that lead to the store page, so Rate opens the form. On the way
  // this also stores rate_check as true.
  void OpenForm() {
    handler->rate_us();
    Stars(2);
    Tap("rate_us_prompt_new/Panel/Rate");
    ASSERT_TRUE(Shown("rate_us_submit_prompt"));
  }
  // The tap chooses the field first, which removes the placeholder; otherwise the text would not
  // stand alone in the box.
  void Type(const std::string& text) {
    Tap("rate_us_submit_prompt/Panel/mail_box");
    At("rate_us_submit_prompt/Panel/mail_box")->GetComponent<engine::UIInput>()->Insert(text);
  }
  std::string Text(const std::string& path) {
    return At(path)->GetComponent<engine::UILabel>()->text();
  }

  GameObject* rateUs = nullptr;
  Rateus_Handler* handler = nullptr;
  rateUs_feedBack* form = nullptr;
  FakeMailer* mailer = nullptr;
};

TEST_F(RateUsTest, StarsFillUpToTheTappedOne) {
  handler->rate_us();
  EXPECT_TRUE(Shown("rate_us_prompt_new"));
  Stars(4);
  // Going from four down to two shows that fills are taken away as well as added: stars 3 and 4
  // were lit and must be dark again.
  Stars(2);
  EXPECT_EQ(handler->starGiven, 2);
  for (int i = 1; i <= 5; ++i) {
    EXPECT_EQ(Shown("rate_us_prompt_new/Panel/" + std::to_string(i) + "/fill"), i <= 2) << i;
  }
  handler->rateUsStarsTap(At("rate_us_prompt_new/Panel/Rate"));  // not a number
  EXPECT_EQ(handler->starGiven, 2);
  Tap("rate_us_prompt_new/Panel/Later");
  EXPECT_FALSE(Shown("rate_us_prompt_new"));
}

TEST_F(RateUsTest, RateWithNoStarReplaysTheHintAndStoresNothing) {
  handler->rate_us();
  Tap("rate_us_prompt_new/Panel/Rate");
  EXPECT_TRUE(Shown("rate_us_prompt_new/Panel/Rate/Label2"));
  // HasKey is asked because even a stored false would be a write, and none may happen here.
  EXPECT_FALSE(PlayerPrefs::HasKey("rate_check"));
  EXPECT_TRUE(Shown("rate_us_prompt_new"));
  EXPECT_FALSE(Shown("rate_us_submit_prompt"));
  EXPECT_TRUE(device->openedUrls().empty());
}

// One to three stars open the feedback form, four and five the store page; both remember that
// the player has rated.
class RateByStarsTest : public RateUsTest, public ::testing::WithParamInterface<int> {};

TEST_P(RateByStarsTest, StoresRateCheckAndOpensTheFormOrTheStorePage) {
  const int stars = GetParam();
  const bool toStore = stars >= 4;
  handler->rate_us();
  Stars(stars);
  Tap("rate_us_prompt_new/Panel/Rate");
  EXPECT_TRUE(PreferenceArrays::GetBool("rate_check"));
  // The prompt stays up behind the form and closes for the store page, so both checks expect the
  // same value. With 3 stars both are shown and no link opens; with 4 both are hidden and one link
  // opens.
  EXPECT_EQ(Shown("rate_us_submit_prompt"), !toStore);
  EXPECT_EQ(Shown("rate_us_prompt_new"), !toStore);
  EXPECT_EQ(device->openedUrls(), toStore ? std::vector<std::string>{"https://store.test/taxi"}
                                          : std::vector<std::string>{});
  EXPECT_FALSE(Shown("rate_us_prompt_new/Panel/Rate/Label2"));
}

// Range leaves out its end, so this runs 1 to 5 stars, named 1Stars to 5Stars.
INSTANTIATE_TEST_SUITE_P(Stars, RateByStarsTest, ::testing::Range(1, 6),
                         [](const auto& info) { return std::to_string(info.param) + "Stars"; });

TEST_F(RateUsTest, TapsAreIgnoredWhileTheFeedbackNoticeShows) {
  handler->rate_us();
  handler->rate_us_Feedback_prompt->SetActive(true);
  // The buttons still accept the click, as Tap asserts, so it is the code behind them that has to
  // drop it while the notice is up.
  Stars(5);
  Tap("rate_us_prompt_new/Panel/Rate");
  EXPECT_EQ(handler->starGiven, 0);
  EXPECT_FALSE(PlayerPrefs::HasKey("rate_check"));
  // Ok closes the rating prompt along with the notice.
  Tap("rate_us_Feedback_prompt/Panel/Ok");
  EXPECT_FALSE(Shown("rate_us_Feedback_prompt"));
  EXPECT_FALSE(Shown("rate_us_prompt_new"));
}

TEST_F(RateUsTest, AnEmptyFormOrThePlaceholderSendsNothing) {
  OpenForm();
  EXPECT_EQ(Text("rate_us_submit_prompt/Panel/mail_box/Label"), "Press here to Write");
  // SEND is tried twice: here with the placeholder still in the label, and below with the field
  // chosen but empty. Neither may count as text.
  Tap("rate_us_submit_prompt/Panel/send");
  EXPECT_TRUE(Shown("rate_us_submit_prompt/Panel/send/feedBackText"));
  Tap("rate_us_submit_prompt/Panel/mail_box");  // the placeholder goes once the field is chosen
  EXPECT_EQ(Text("rate_us_submit_prompt/Panel/mail_box/Label"), "");
  Tap("rate_us_submit_prompt/Panel/send");
  EXPECT_TRUE(mailer->sent.empty());
  EXPECT_TRUE(Shown("rate_us_submit_prompt"));
  EXPECT_FALSE(Shown("rate_us_submit_prompt/Panel/send/submitText"));
}

TEST_F(RateUsTest, TheTypedTextGoesToTheSupportMailboxWhileTheLabelCycles) {
  OpenForm();
  Type("The brakes feel soft.");
  // Capture starts before the tap so that it covers everything from the send to its result.
  engine::LogCapture log;
  Tap("rate_us_submit_prompt/Panel/send");
  ASSERT_EQ(mailer->sent.size(), 1u);
  const engine::MailMessage& mail = mailer->sent[0];
  EXPECT_EQ(mail.from, "support@taxi.test");
  EXPECT_EQ(mail.to, "support@taxi.test");
  // The older link built by SendEmail_old has a subject of its own, with a space and another
  // number; changing one does not change the other.
  EXPECT_EQ(mail.subject, "Trevalon2018/Android");
  EXPECT_EQ(mail.body, "The brakes feel soft.");
  EXPECT_EQ(rateUs_feedBack::FeedBack, "The brakes feel soft.");

  const std::string label = "rate_us_submit_prompt/Panel/send/submitText";
  EXPECT_TRUE(Shown(label));
  std::vector<std::string> seen;
  // Each pass reads the label before it runs half a second, so the first entry is the label
  // straight after the tap. Eight readings cover 0 to 3.5 s: two full rounds of three and two
  // steps of the next.
  for (int i = 0; i < 8; ++i) {
    seen.push_back(Text(label));
    world.Frame(0.5f);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"Submitting.", "Submitting..", "Submitting...",
                                            "Submitting.", "Submitting..", "Submitting...",
                                            "Submitting.", "Submitting.."}));
  Tap("rate_us_submit_prompt/Panel/send");  // a second tap while sending sends nothing more
  EXPECT_EQ(mailer->sent.size(), 1u);

  // Finish only marks the send; the form reacts in the frame that follows, where it logs the
  // result and closes.
  mailer->Finish(true);
  world.Frame(kFrame);
  EXPECT_TRUE(log.Contains("success"));
  EXPECT_FALSE(Shown("rate_us_submit_prompt"));
  EXPECT_FALSE(Shown("rate_us_prompt_new"));
}

TEST_F(RateUsTest, AFailedMailIsLoggedAndTheFormClosesWithoutKeepingTheText) {
  OpenForm();
  Type("Crashes on the bridge");
  engine::LogCapture log;
  Tap("rate_us_submit_prompt/Panel/send");
  mailer->Finish(false, "connection refused");
  world.Frame(kFrame);
  EXPECT_TRUE(log.Contains("Error connection refused"));
  EXPECT_FALSE(Shown("rate_us_submit_prompt"));
  // The first pass already stored rate_check as true, yet rate_us opens the prompt again; unlike
  // Rate_us_check it is not held back by a rating.
  OpenForm();
  EXPECT_EQ(rateUs_feedBack::FeedBack, "");
  EXPECT_EQ(Text("rate_us_submit_prompt/Panel/mail_box/Label"), "Press here to Write");
}

TEST_F(RateUsTest, RateUsCheckCountsRunsBeforeAsking) {
  handler->Rate_us_check();  // no key yet: writes the three keys, opens nothing
  EXPECT_FALSE(Shown("rate_us_prompt_new"));
  EXPECT_TRUE(PlayerPrefs::HasKey("rate_check"));
  EXPECT_FALSE(PreferenceArrays::GetBool("rate_check"));
  EXPECT_EQ(PlayerPrefs::GetInt("rate_count"), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("ratee_number"), 5);

  // From 3 with the turn at 5, the first call makes 4 and stays quiet. The second makes 5, opens
  // the prompt, sets the count back to 0 and moves the turn to 8.
  PlayerPrefs::SetInt("rate_count", 3);
  handler->Rate_us_check();
  EXPECT_FALSE(Shown("rate_us_prompt_new"));
  EXPECT_EQ(PlayerPrefs::GetInt("rate_count"), 4);
  handler->Rate_us_check();
  EXPECT_TRUE(Shown("rate_us_prompt_new"));
  EXPECT_EQ(PlayerPrefs::GetInt("rate_count"), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("ratee_number"), 8);

  // A call that still counted after a rating would leave 1 here instead of 0.
  PreferenceArrays::SetBool("rate_check", true);
  handler->Rate_us_check();
  EXPECT_EQ(PlayerPrefs::GetInt("rate_count"), 0);
}

// Rate_us_check from a stored state: -1 for a key that is absent.
struct RateCheck {
  const char* name;
  int rated, count, askAt;  // "rate_check" (0, 1 or -1), "rate_count", "ratee_number"
  bool asks;                // the prompt opens
  int countAfter, askAtAfter;
};

class RateCheckTest : public RateUsTest, public ::testing::WithParamInterface<RateCheck> {};

TEST_P(RateCheckTest, CountsCallsUntilTheStoredTurn) {
  const RateCheck& c = GetParam();
  // A negative value skips the write, so the key is truly absent instead of holding a number.
  if (c.rated >= 0) PreferenceArrays::SetBool("rate_check", c.rated == 1);
  if (c.count >= 0) PlayerPrefs::SetInt("rate_count", c.count);
  if (c.askAt >= 0) PlayerPrefs::SetInt("ratee_number", c.askAt);
  handler->Rate_us_check();
  EXPECT_EQ(Shown("rate_us_prompt_new"), c.asks);
  EXPECT_EQ(PlayerPrefs::GetInt("rate_count"), c.countAfter);
  EXPECT_EQ(PlayerPrefs::GetInt("ratee_number"), c.askAtAfter);
  // The check never turns the rating on: an absent key and a stored 0 both read false afterwards,
  // and only a stored 1 reads true.
  EXPECT_EQ(PreferenceArrays::GetBool("rate_check"), c.rated == 1);
}

// PastTheTurn shows that the count must equal the turn, not just reach it: 9 becomes 10, which is
// beyond 8, and nothing opens. SevenOfEight shows that the turn stays at 8 after later prompts.
// AlreadyRated leaves the count at 4.
INSTANTIATE_TEST_SUITE_P(
    States, RateCheckTest,
    ::testing::Values(RateCheck{"NoKeyYet", -1, -1, -1, false, 1, 5},
                      // The call counts first: the fifth call, from 4, is the one that asks.
                      RateCheck{"ThreeOfFive", 0, 3, 5, false, 4, 5},
                      RateCheck{"FourOfFive", 0, 4, 5, true, 0, 8},
                      RateCheck{"SevenOfEight", 0, 7, 8, true, 0, 8},
                      RateCheck{"PastTheTurn", 0, 9, 8, false, 10, 8},
                      RateCheck{"AlreadyRated", 1, 4, 5, false, 4, 5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RateUsTest, OldMailLinkEscapesSpacesAsPercent20) {
  EXPECT_EQ(rateUs_feedBack::MyEscapeURL("Trevalon 2020/Android"), "Trevalon%202020%2FAndroid");
  // A typed plus must become %2B, or a mail program could read it as a space, and a bare ampersand
  // would end the body and begin another field of the link.
  EXPECT_EQ(rateUs_feedBack::MyEscapeURL("a+b & c"), "a%2Bb%20%26%20c");
  OpenForm();
  Type("hi there");
  // No SEND is tapped here, so the static text is set by hand to match what was typed.
  rateUs_feedBack::FeedBack = "hi there";
  form->SendEmail_old();
  EXPECT_EQ(device->openedUrls(),
            (std::vector<std::string>{"mailto:support@taxi.test?subject=Trevalon%202020%2FAndroid"
                                      "&body=hi%20there"}));
  EXPECT_FALSE(Shown("rate_us_submit_prompt"));
}

TEST_F(RateUsTest, ThePromptDrawsAndTakesPressesOverTheSceneUI) {
  // A scene's UI that went live after the prompt, with a button under the screen's centre.
  GameObject* scene = world.CreateObject("UI Root");
  scene->AddComponent<engine::UIRoot>();
  GameObject* below = world.CreateObject("Button", &scene->transform());
  below->AddComponent<engine::UISprite>();
  auto* belowButton = below->AddComponent<engine::UIButton>();
  world.Frame(kFrame);
  ASSERT_EQ(engine::UIRoot::all().size(), 2u);
  // The last root in the list is the one on top. The prompt must hold that place although the
  // scene's root was created after it.
  EXPECT_EQ(engine::UIRoot::all().back(), rateUs->GetComponent<engine::UIRoot>());

  handler->rate_us();
  engine::UIPointer& p = engine::UIPointer::current();
  p.position = p.pressPosition = {640, 700};  // on the prompt's dimmed screen, not a star
  p.pressedThisFrame = p.down = true;
  // Puts the button under the pointer: on a 1280 by 720 screen the centre is (640, 360), and 340
  // further down is (640, 700).
  below->transform().SetLocalPosition({0, -340, 0});
  world.Frame(kFrame);
  EXPECT_FALSE(belowButton->isPressed());
  handler->rate_later_fn();
  // The release gets a frame of its own, so the press below counts as a new one and not as the
  // first still held.
  p.pressedThisFrame = false;
  p.releasedThisFrame = true;
  p.down = false;
  world.Frame(kFrame);
  // p refers to the shared pointer state, so this clears it for the whole UI.
  p = {};
  p.position = p.pressPosition = {640, 700};
  p.pressedThisFrame = p.down = true;
  world.Frame(kFrame);
  // The same spot now reaches the button, which shows that the open prompt, and not a wrong
  // position, kept the first press away.
  EXPECT_TRUE(belowButton->isPressed());
}

// The hints go by themselves, and no hint stays up beside "Submitting.".
TEST_F(RateUsTest, HintsShowBrieflyAndGo) {
  handler->rate_us();
  Tap("rate_us_prompt_new/Panel/Rate");
  EXPECT_TRUE(Shown("rate_us_prompt_new/Panel/Rate/Label2"));
  // Small steps carry the clock just past the hint's time, as ordinary frames would.
  for (float t = 0; t < Rateus_Handler::kHintSeconds + 0.1f; t += 0.1f) world.Frame(0.1f);
  EXPECT_FALSE(Shown("rate_us_prompt_new/Panel/Rate/Label2"));

  Stars(2);
  Tap("rate_us_prompt_new/Panel/Rate");
  Tap("rate_us_submit_prompt/Panel/send");
  const std::string hint = "rate_us_submit_prompt/Panel/send/feedBackText";
  EXPECT_TRUE(Shown(hint));
  for (float t = 0; t < rateUs_feedBack::kHintSeconds + 0.1f; t += 0.1f) world.Frame(0.1f);
  EXPECT_FALSE(Shown(hint));
  // Brings the hint up once more, so that the send with text below has to take it down itself.
  Tap("rate_us_submit_prompt/Panel/send");
  Type("Good game.");
  Tap("rate_us_submit_prompt/Panel/send");
  EXPECT_TRUE(Shown("rate_us_submit_prompt/Panel/send/submitText"));
  EXPECT_FALSE(Shown(hint));
}

// A form closed while its hint shows opens again without it.
TEST_F(RateUsTest, AHintUpWhenTheFormClosesIsGoneWhenItOpensAgain) {
  OpenForm();
  Tap("rate_us_submit_prompt/Panel/send");
  const std::string hint = "rate_us_submit_prompt/Panel/send/feedBackText";
  ASSERT_TRUE(Shown(hint));
  Tap("rate_us_submit_prompt/Panel/close");
  // The hint's whole time passes while the form is closed, so reopening must show a clean form
  // whether or not the countdown ran meanwhile.
  for (float t = 0; t < rateUs_feedBack::kHintSeconds + 0.1f; t += 0.1f) world.Frame(0.1f);
  OpenForm();
  EXPECT_FALSE(Shown(hint));
}

// While a mail goes SEND looks out of use; CLOSE cancels the mail and closes the form, which
// opens again without a trace of it.
TEST_F(RateUsTest, CloseWhileSendingCancelsTheMail) {
  OpenForm();
  Type("The radio is too loud.");
  auto* plate = At("rate_us_submit_prompt/Panel/send")->GetComponent<engine::UISprite>();
  EXPECT_EQ(plate->alpha(), 1);
  Tap("rate_us_submit_prompt/Panel/send");
  EXPECT_EQ(plate->alpha(), rateUs_feedBack::kDisabledAlpha);
  engine::LogCapture log;
  Tap("rate_us_submit_prompt/Panel/close");
  ASSERT_EQ(mailer->sends.size(), 1u);
  EXPECT_TRUE(mailer->sends[0]->done);
  // This word is written only by FakeMailer::Cancel, so it proves that the form cancelled this
  // very send.
  EXPECT_EQ(mailer->sends[0]->error, "cancelled");
  EXPECT_FALSE(Shown("rate_us_submit_prompt"));
  // Gives the form a frame in which it could still react to the finished send; a cancelled mail
  // must not be logged as a success.
  world.Frame(kFrame);
  EXPECT_FALSE(log.Contains("success"));

  OpenForm();
  EXPECT_EQ(plate->alpha(), 1);
  EXPECT_FALSE(Shown("rate_us_submit_prompt/Panel/send/submitText"));
  EXPECT_EQ(Text("rate_us_submit_prompt/Panel/mail_box/Label"), "Press here to Write");
}

// The counter shows how much of the limit is used; the chosen field shows a blinking cursor.
TEST_F(RateUsTest, TheFieldCountsItsCharactersAndShowsACursorWhileChosen) {
  OpenForm();
  world.Frame(kFrame);
  EXPECT_EQ(Text("rate_us_submit_prompt/Panel/counter"), "0 / 500");
  // Five characters but seven bytes in UTF-8, so a counter that went by bytes would show 7.
  Type("Grüße");
  world.Frame(kFrame);
  EXPECT_EQ(Text("rate_us_submit_prompt/Panel/counter"), "5 / 500");
  auto* label = At("rate_us_submit_prompt/Panel/mail_box/Label")->GetComponent<engine::UILabel>();
  std::vector<bool> caret;
  for (int i = 0; i < 4; ++i) {
    // Each frame lasts one blink, so neighbouring readings must differ. Only neighbours are
    // compared, which leaves open whether the cursor starts on or off.
    world.Frame(rateUs_feedBack::kCaretSeconds);
    caret.push_back(label->caret);
  }
  EXPECT_NE(caret[0], caret[1]);
  EXPECT_NE(caret[1], caret[2]);
  EXPECT_EQ(label->text(), "Grüße") << "the cursor is drawn, not typed";
  At("rate_us_submit_prompt/Panel/mail_box")->GetComponent<engine::UIInput>()->Deselect();
  world.Frame(kFrame);
  // Another full blink goes by, so a cursor that was only in its dark half would be back and fail
  // the check.
  world.Frame(rateUs_feedBack::kCaretSeconds);
  EXPECT_FALSE(label->caret);
}

}  // namespace
}  // namespace promotiontest
