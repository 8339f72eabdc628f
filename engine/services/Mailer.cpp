/*
 * Holds the mailer the process shares and builds the platform's default on first use, from the
 * settings as they are at that moment.
 */
#include "engine/services/Mailer.h"

#include "engine/services/Settings.h"
#ifdef __EMSCRIPTEN__
#include "engine/web/RelayMailer.h"
#else
#include "engine/services/SmtpMailer.h"
#endif

namespace engine {
namespace {

std::unique_ptr<Mailer>& CurrentMailer() {
  static std::unique_ptr<Mailer> mailer;
  return mailer;
}

}  // namespace

Mailer::~Mailer() = default;

Mailer& Mailer::Current() {
  std::unique_ptr<Mailer>& mailer = CurrentMailer();
#ifdef __EMSCRIPTEN__
  if (!mailer)
    mailer = std::make_unique<RelayMailer>(Settings::Current().GetString("mail.relayUrl"));
#else
  if (!mailer)
    mailer = std::make_unique<SmtpMailer>(SmtpSettings::FromSettings(Settings::Current()));
#endif
  return *mailer;
}

// The mailer held before is destroyed here, so a reference from Current must not outlive this
// call.
void Mailer::SetCurrent(std::unique_ptr<Mailer> mailer) {
  CurrentMailer() = std::move(mailer);
}

}  // namespace engine
