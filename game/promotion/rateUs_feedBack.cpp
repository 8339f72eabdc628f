#include "game/promotion/rateUs_feedBack.h"

#include <algorithm>
#include <cctype>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/services/Device.h"
#include "engine/services/Settings.h"
#include "engine/ui/InputOwner.h"
#include "engine/ui/UIInput.h"
#include "engine/ui/UILabel.h"

namespace taxi {

TAXI_REGISTER_COMPONENT(rateUs_feedBack);

using engine::GameObject;

namespace {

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
  GameObject* label = Child(&const_cast<GameObject&>(gameObject()), "Panel/mail_box/Label");
  return label ? label->GetComponent<engine::UILabel>() : nullptr;
}

void rateUs_feedBack::OnEnable() {
  FeedBack.clear();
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
  if (field->value().empty() && label) label->SetText("");
}

void rateUs_feedBack::Update() {
  if (engine::InputOwner::LayerOf(&gameObject()).backPressed()) Clicked_Close();
}

void rateUs_feedBack::Clicked_Close() {
  if (send_) return;  // the mail under way closes the form when it is through
  Close();
}

void rateUs_feedBack::SendEmail(GameObject* g) {
  if (send_) return;  // one mail at a time: a second tap while sending sends nothing more
  engine::UILabel* label = MailBoxLabel();
  FeedBack = label ? label->text() : std::string();
  const bool blank = std::all_of(FeedBack.begin(), FeedBack.end(),
                                 [](unsigned char c) { return std::isspace(c); });
  if (FeedBack.empty() || blank || FeedBack == kPlaceholder) {
    if (GameObject* hint = Child(g, "feedBackText")) {
      hint->SetActive(false);
      hint->SetActive(true);
    }
    return;
  }
  if (GameObject* submit = Child(g, "submitText")) {
    submit->SetActive(true);
    StartCoroutine(submitting_anim(), "submitting_anim");
  }
  const std::string mailbox = SupportMailbox();
  send_ = engine::Mailer::Current().Send({mailbox, mailbox, kSubject, FeedBack});
  StartCoroutine(WaitForMail(send_), "WaitForMail");
}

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
  send_.reset();
  StopCoroutine("submitting_anim");
  gameObject().SetActive(false);
  if (rate_us_prompt_new) rate_us_prompt_new->SetActive(false);
}

engine::Routine rateUs_feedBack::submitting_anim() {
  // Real time, so the dots move on while the game's clock stands still.
  for (const char* text : {"Submitting.", "Submitting..", "Submitting..."}) {
    if (submitting_text) submitting_text->SetText(text);
    co_await engine::WaitForSecondsRealtime{kDotSeconds};
  }
  StartCoroutine(submitting_anim(), "submitting_anim");
}

std::string rateUs_feedBack::MyEscapeURL(const std::string& url) {
  static const char* kHex = "0123456789ABCDEF";
  std::string escaped;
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
  for (char c : escaped) result += c == '+' ? std::string("%20") : std::string(1, c);
  return result;
}

void rateUs_feedBack::SendEmail_old() {
  engine::Device::Current().OpenURL("mailto:" + SupportMailbox() + "?subject=" +
                                    MyEscapeURL(kOldSubject) + "&body=" + MyEscapeURL(FeedBack));
  gameObject().SetActive(false);
  if (rate_us_prompt_new) rate_us_prompt_new->SetActive(false);
}

}  // namespace taxi
