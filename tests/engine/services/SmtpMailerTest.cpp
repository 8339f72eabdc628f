/*
 * Checks how SmtpMailer formats a message, which messages and settings it refuses, and how its
 * settings are read. No mail server is needed: Format and Problem are called directly on plain
 * values, and the one Send in the tests is stopped by its settings. Refusals are reported through
 * return values and the send's error text, not through exceptions.
 */
#include <gtest/gtest.h>

#include "engine/services/Settings.h"
#include "engine/services/SmtpMailer.h"

namespace {

using engine::MailMessage;
using engine::SmtpMailer;
using engine::SmtpSecurity;
using engine::SmtpSettings;

TEST(SmtpMailerTest, FormatsHeadersAndCrlfLines) {
  // The body mixes both line endings: the bare newline after one gains a carriage return, the pair
  // after two is not doubled, and the last line gets an ending it did not have.
  const std::string text = SmtpMailer::Format(
      {"support@taxi.test", "support@taxi.test", "Trevalon2018/Android", "one\ntwo\r\nthree"},
      "Thu, 24 Dec 2026 12:00:00 +0000");
  EXPECT_EQ(text,
            "Date: Thu, 24 Dec 2026 12:00:00 +0000\r\n"
            "From: <support@taxi.test>\r\n"
            "To: <support@taxi.test>\r\n"
            "Subject: Trevalon2018/Android\r\n"
            "MIME-Version: 1.0\r\n"
            "Content-Type: text/plain; charset=UTF-8\r\n"
            "Content-Transfer-Encoding: 8bit\r\n"
            "\r\n"
            "one\r\ntwo\r\nthree\r\n");
}

TEST(SmtpMailerTest, RefusesHeadersThatCouldCarryMoreHeadersOrRecipients) {
  // A line break in an address or subject would start a new header, and a comma would add a second
  // recipient. An address without an at sign, such as nobody, is refused too.
  const MailMessage cases[] = {
      {"a@b.test\r\nBcc: x@y.test", "a@b.test", "s", "b"},
      {"a@b.test", "a@b.test, x@y.test", "s", "b"},
      {"a@b.test", "a@b.test", "s\r\nBcc: x@y.test", "b"},
      {"", "a@b.test", "s", "b"},
      {"a@b.test", "nobody", "s", "b"},
  };
  for (const MailMessage& m : cases) {
    EXPECT_EQ(SmtpMailer::Format(m, "d"), "") << m.from << " / " << m.to << " / " << m.subject;
  }
}

TEST(SmtpMailerTest, SettingsThatCannotSendSayWhy) {
  struct Case {
    std::string host;
    int port;
    SmtpSecurity security;
    bool sendable;
  };
  const Case cases[] = {
      {"", 587, SmtpSecurity::StartTls, false},
      {"smtp.example.com/evil", 587, SmtpSecurity::StartTls, false},
      {"smtp.example.com", 0, SmtpSecurity::StartTls, false},
      {"smtp.example.com", 25, SmtpSecurity::None, false},  // credentials would go in the clear
      {"127.0.0.1", 2525, SmtpSecurity::None, true},
      {"localhost", 2525, SmtpSecurity::None, true},
      {"smtp.example.com", 465, SmtpSecurity::ImplicitTls, true},
      {"smtp.example.com", 587, SmtpSecurity::StartTls, true},
  };
  for (const Case& c : cases) {
    SmtpSettings s;
    s.host = c.host;
    s.port = c.port;
    s.security = c.security;
    EXPECT_EQ(SmtpMailer::Problem(s).empty(), c.sendable) << c.host << ":" << c.port;
  }
}

TEST(SmtpMailerTest, AProblemFailsTheSendAtOnceWithoutTheSecret) {
  SmtpSettings s;
  s.password = "hunter2";
  SmtpMailer mailer(s);
  // The settings name no host, so the returned send is already finished and can be checked without
  // waiting.
  auto send = mailer.Send({"a@b.test", "a@b.test", "s", "b"});
  EXPECT_TRUE(send->done);
  EXPECT_FALSE(send->ok);
  EXPECT_NE(send->error.find("no mail server"), std::string::npos);
  EXPECT_EQ(send->error.find("hunter2"), std::string::npos);
}

TEST(SmtpMailerTest, ReadsItsSettings) {
  engine::Settings settings;
  settings.Set("mail.host", "smtp.example.com");
  settings.Set("mail.port", 465);
  settings.Set("mail.user", "games");
  settings.Set("mail.password", "pw");
  settings.Set("mail.tls", "implicit");
  SmtpSettings s = SmtpSettings::FromSettings(settings);
  EXPECT_EQ(s.host, "smtp.example.com");
  EXPECT_EQ(s.port, 465);
  EXPECT_EQ(s.user, "games");
  EXPECT_EQ(s.password, "pw");
  EXPECT_EQ(s.security, SmtpSecurity::ImplicitTls);
  // Nothing above sets a timeout, so this pins the default.
  EXPECT_EQ(s.timeoutMs, 1000000);
  EXPECT_TRUE(settings.IsSecret("mail.password"));
}

}  // namespace
