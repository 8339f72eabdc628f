#pragma once

#include <memory>
#include <string>

#include "engine/services/Mailer.h"

namespace engine {

// The browser's mailer: a page cannot speak SMTP, so each mail goes to taxi-server's feedback
// endpoint ("mail.relayUrl"), which sends it to its own support address with its own SMTP
// settings. Only the subject and the text travel; the server picks sender and recipient.
class RelayMailer : public Mailer {
 public:
  explicit RelayMailer(std::string relayUrl);

  std::shared_ptr<const MailSend> Send(const MailMessage& message) override;
  void Cancel(const MailSend& send) override;

 private:
  std::string relayUrl_;
};

}  // namespace engine
