/*
 * Owns the shared mailer and builds the SMTP one lazily, so the settings are read at the first
 * Current() call, and again after a reset to nullptr.
 */
#include "engine/services/Mailer.h"

#include "engine/services/Settings.h"
#include "engine/services/SmtpMailer.h"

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
  if (!mailer)
    mailer = std::make_unique<SmtpMailer>(SmtpSettings::FromSettings(Settings::Current()));
  return *mailer;
}

void Mailer::SetCurrent(std::unique_ptr<Mailer> mailer) {
  CurrentMailer() = std::move(mailer);
}

}  // namespace engine
