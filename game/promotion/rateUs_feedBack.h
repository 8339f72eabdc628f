#pragma once

#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"
#include "engine/services/Mailer.h"
#include "game/promotion/HintFlash.h"

namespace engine {
class GameObject;
class UIInput;
class UILabel;
}  // namespace engine

namespace taxi {

// The feedback form: sends its text as a mail to the support mailbox, from that mailbox, with
// an animated "Submitting" label while the mail goes out beside the frame loop.
class rateUs_feedBack : public engine::Behaviour {
  TAXI_COMPONENT(rateUs_feedBack)

 public:
  static constexpr const char* kPlaceholder = "Press here to Write";
  static constexpr const char* kSubject = "Trevalon2018/Android";
  static constexpr const char* kOldSubject = "Trevalon 2020/Android";
  static constexpr float kDotSeconds = 0.5f;                  // s each "Submitting" step shows
  static constexpr float kHintSeconds = HintFlash::kSeconds;  // a hint shows before it goes
  static constexpr float kCaretSeconds = 0.5f;   // s the cursor is on, then off, in turn
  static constexpr float kDisabledAlpha = 0.4f;  // SEND while a mail is under way

  static inline std::string FeedBack;
  engine::GameObject* rate_us_prompt_new = nullptr;  // the star prompt, closed after sending
  engine::UILabel* submitting_text = nullptr;

  void SendEmail(engine::GameObject* g);
  void SendEmail_old();
  engine::Routine submitting_anim();
  static std::string MyEscapeURL(const std::string& url);
  // Selects the text field and clears the placeholder, so typing starts on an empty field.
  void Clicked_MailBox();
  // Closes the form and the star prompt; a mail under way is cancelled.
  void Clicked_Close();

  // The support mailbox: the setting "mail.supportAddress".
  static std::string SupportMailbox();
  bool sending() const { return static_cast<bool>(send_); }

  void OnEnable() override;
  // The back key is the form's CLOSE; the characters counter and the field's cursor.
  void Update() override;
  void Reflect(engine::Reflector& r) override;

 private:
  void ShowSending(bool sending);
  engine::UILabel* MailBoxLabel() const;
  engine::UIInput* MailBox() const;
  engine::Routine WaitForMail(std::shared_ptr<const engine::MailSend> send);
  void Close();

  std::shared_ptr<const engine::MailSend> send_;
};

}  // namespace taxi
