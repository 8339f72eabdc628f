#pragma once

#include <atomic>
#include <memory>
#include <string>

namespace engine {

// One plain-text mail.
struct MailMessage {
  std::string from;     // address only: "support@example.com"
  std::string to;       // address only
  std::string subject;  // one line
  std::string body;     // any text; line breaks become CRLF on the wire
};

// How a send went. The sender sets `ok` and `error` first and `done` last, so once `done` reads
// true on the main thread the other two can be read there.
struct MailSend {
  std::atomic<bool> done = false;
  bool ok = false;
  std::string error;  // why it failed; never holds the password
};

// The game's mail client. Send() never blocks: the mail goes out beside the frame loop and the
// caller polls `done` once a frame.
class Mailer {
 public:
  virtual ~Mailer();

  // The process-wide mailer; an SmtpMailer on the current settings until SetCurrent.
  static Mailer& Current();
  // nullptr goes back to the default.
  static void SetCurrent(std::unique_ptr<Mailer> mailer);

  virtual std::shared_ptr<const MailSend> Send(const MailMessage& message) = 0;
  // Gives up a send still under way: it ends soon after with the error "cancelled". A send that
  // is done stays as it was.
  virtual void Cancel(const MailSend& send) = 0;
};

}  // namespace engine
