/*
 * Takes the text written in the form, hands it to the Mailer and follows the send from a coroutine
 * until it is done. OnEnable puts the form in a fresh state, SendEmail checks the text and starts
 * the send, and WaitForMail closes the form whatever the outcome. These steps share `send_`: while
 * it is set, another send is refused, the cursor stays off and closing cancels the mail first.
 * SendEmail_old is a separate route that opens a mailto link with the text held in FeedBack.
 */
#include "game/promotion/rateUs_feedBack.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/services/Device.h"
#include "engine/services/Settings.h"
#include "engine/ui/Font.h"
#include "engine/ui/InputOwner.h"
#include "engine/ui/UIInput.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"

namespace taxi {

TAXI_REGISTER_COMPONENT(rateUs_feedBack);

using engine::GameObject;

namespace {

// A null parent gives null, so lookups can be chained and callers need one check for a part the
// scene lacks.
GameObject* Child(GameObject* parent, const std::string& path) {
  engine::Transform* found = parent ? parent->transform().Find(path) : nullptr;
  return found ? &found->gameObject() : nullptr;
}

}  // namespace

void rateUs_feedBack::Reflect(engine::Reflector& r) {
  r.Field("rate_us_prompt_new", rate_us_prompt_new);
  r.Field("submitting_text", submitting_text);
  r.HandlerWithObject("SendEmail", [this](GameObject* g) { SendEmail(g); });
  r.Handler("SendEmail_old", [this] { SendEmail_old(); });
  r.Handler("Clicked_MailBox", [this] { Clicked_MailBox(); });
  r.Handler("Clicked_Close", [this] { Clicked_Close(); });
  r.NamedRoutine("submitting_anim", [this] { return submitting_anim(); });
}

std::string rateUs_feedBack::SupportMailbox() {
  return engine::Settings::Current().GetString("mail.supportAddress");
}

engine::UILabel* rateUs_feedBack::MailBoxLabel() const {
  // Child takes a non-const object; the cast serves the lookup only, and nothing is changed here.
  GameObject* label = Child(&const_cast<GameObject&>(gameObject()), "Panel/mail_box/Label");
  return label ? label->GetComponent<engine::UILabel>() : nullptr;
}

void rateUs_feedBack::Update() {
  if (engine::InputOwner::LayerOf(&gameObject()).backPressed()) {
    Clicked_Close();
    // Clicked_Close has just deactivated the form, so the counter and cursor are left alone.
    return;
  }
  engine::UIInput* field = MailBox();
  if (!field) return;
  if (GameObject* counter = Child(&gameObject(), "Panel/counter")) {
    if (auto* text = counter->GetComponent<engine::UILabel>()) {
      // Counts the characters Font::Decode yields, not the bytes of the string.
      text->SetText(std::to_string(engine::Font::Decode(field->value()).size()) + " / " +
                    std::to_string(field->characterLimit));
    }
  }
  if (engine::UILabel* label = MailBoxLabel()) {
    // One blink lasts 2 * 0.5 = 1 s: at 12.3 s the remainder 0.3 is below 0.5 and the cursor is
    // on, at 12.7 s it is off. Unscaled time keeps it blinking while the game is paused.
    const bool on = std::fmod(engine::Time::unscaledTime, 2 * kCaretSeconds) < kCaretSeconds;
    label->caret = field->isSelected() && !send_ && on;
  }
}

void rateUs_feedBack::ShowSending(bool sending) {
  // SEND looks out of use while its mail goes; CLOSE stays as it is, since it cancels.
  if (GameObject* send = Child(&gameObject(), "Panel/send")) {
    const float alpha = sending ? kDisabledAlpha : 1;
    if (auto* plate = send->GetComponent<engine::UISprite>()) plate->SetAlpha(alpha);
    if (GameObject* caption = Child(send, "Label")) {
      if (auto* text = caption->GetComponent<engine::UILabel>()) text->SetAlpha(alpha);
    }
  }
}

void rateUs_feedBack::OnEnable() {
  // FeedBack is static and outlives the form, so without this SendEmail_old could mail the text of
  // an earlier opening.
  FeedBack.clear();
  ShowSending(false);
  // A form opened again starts from the placeholder: nothing of an earlier text is kept.
  if (engine::UIInput* field = MailBox()) field->SetValue("");
}

engine::UIInput* rateUs_feedBack::MailBox() const {
  GameObject* box = Child(&const_cast<GameObject&>(gameObject()), "Panel/mail_box");
  return box ? box->GetComponent<engine::UIInput>() : nullptr;
}

void rateUs_feedBack::Clicked_MailBox() {
  engine::UIInput* field = MailBox();
  if (!field) return;
  field->Select();
  engine::UILabel* label = MailBoxLabel();
  // The placeholder is in the label while the field's value is empty, so only then is the label
  // cleared; text already typed stays.
  if (field->value().empty() && label) label->SetText("");
}

void rateUs_feedBack::Clicked_Close() {
  // WaitForMail is stopped before the cancel so it cannot report the send or close the form as
  // well. Cancel needs `send_`, which Close resets, so it has to come before Close.
  if (send_) {
    StopCoroutine("WaitForMail");
    engine::Mailer::Current().Cancel(*send_);
    engine::Log::Info("feedback: the send was cancelled");
  }
  Close();
}

void rateUs_feedBack::SendEmail(GameObject* g) {
  if (send_) return;  // one mail at a time: a second tap while sending sends nothing more
  engine::UILabel* label = MailBoxLabel();
  // This is the label's text, not the field's value, so with nothing typed it can be the
  // placeholder; the check below turns that away too.
  FeedBack = label ? label->text() : std::string();
  // The unsigned char parameter matters: isspace is undefined for the negative values that bytes
  // above 127 can have as plain char.
  const bool blank = std::all_of(FeedBack.begin(), FeedBack.end(),
                                 [](unsigned char c) { return std::isspace(c); });
  if (FeedBack.empty() || blank || FeedBack == kPlaceholder) {
    HintFlash::Show(*this, Child(g, "feedBackText"));
    return;
  }
  // A hint left from an earlier refused tap has its routine stopped before it is hidden, so the
  // routine cannot act on it afterwards.
  StopCoroutine(HintFlash::kRoutine);
  if (GameObject* hint = Child(g, "feedBackText")) hint->SetActive(false);
  if (GameObject* submit = Child(g, "submitText")) {
    submit->SetActive(true);
    StartCoroutine(submitting_anim(), "submitting_anim");
  }
  const std::string mailbox = SupportMailbox();
  send_ = engine::Mailer::Current().Send({mailbox, mailbox, kSubject, FeedBack});
  // Close does not undo the dimming; OnEnable does, when the form is next opened.
  ShowSending(true);
  StartCoroutine(WaitForMail(send_), "WaitForMail");
}

// Takes the shared_ptr by value, so the coroutine holds its own reference and the result outlives
// the reset of `send_`. `ok` and `error` are read only once `done` is true.
engine::Routine rateUs_feedBack::WaitForMail(std::shared_ptr<const engine::MailSend> send) {
  while (!send->done.load()) co_await engine::NextFrame{};
  if (send->ok) {
    engine::Log::Info("success");
  } else {
    engine::Log::Warning("Error " + send->error);
  }
  Close();
}

void rateUs_feedBack::Close() {
  // With `send_` empty, SendEmail accepts a mail again at the next opening.
  send_.reset();
  StopCoroutine("submitting_anim");
  // Routines end with the form, so what they would hide later is hidden now.
  for (const char* shown : {"Panel/send/submitText", "Panel/send/feedBackText"}) {
    if (GameObject* part = Child(&gameObject(), shown)) part->SetActive(false);
  }
  gameObject().SetActive(false);
  if (rate_us_prompt_new) rate_us_prompt_new->SetActive(false);
}

engine::Routine rateUs_feedBack::submitting_anim() {
  // Real time, so the dots move on while the game's clock stands still.
  for (const char* text : {"Submitting.", "Submitting..", "Submitting..."}) {
    if (submitting_text) submitting_text->SetText(text);
    co_await engine::WaitForSecondsRealtime{kDotSeconds};
  }
  // Each run shows three steps of 0.5 s, then starts its successor under the same name, so
  // StopCoroutine("submitting_anim") ends the loop whichever run is current.
  StartCoroutine(submitting_anim(), "submitting_anim");
}

std::string rateUs_feedBack::MyEscapeURL(const std::string& url) {
  static const char* kHex = "0123456789ABCDEF";
  std::string escaped;
  // Works byte by byte; unsigned char keeps `c >> 4` within 0 to 15 for bytes above 127, where a
  // negative value would index outside kHex.
  for (unsigned char c : url) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '*') {
      escaped += static_cast<char>(c);
    } else if (c == ' ') {
      escaped += '+';
    } else {
      escaped += '%';
      escaped += kHex[c >> 4];
      escaped += kHex[c & 15];
    }
  }
  // Mail programs read "+" literally; a space must be %20.
  std::string result;
  // A plus sign in the input is already "%2B" by now, so each "+" left stands for a space: "a b+c"
  // becomes "a+b%2Bc", then "a%20b%2Bc".
  for (char c : escaped) result += c == '+' ? std::string("%20") : std::string(1, c);
  return result;
}

// Mails what the last SendEmail stored in FeedBack; it does not read the text field itself.
void rateUs_feedBack::SendEmail_old() {
  engine::Device::Current().OpenURL("mailto:" + SupportMailbox() + "?subject=" +
                                    MyEscapeURL(kOldSubject) + "&body=" + MyEscapeURL(FeedBack));
  gameObject().SetActive(false);
  if (rate_us_prompt_new) rate_us_prompt_new->SetActive(false);
}

}  // namespace taxi
