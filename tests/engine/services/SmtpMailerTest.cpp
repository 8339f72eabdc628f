/*
 * Exercises the mail sender from plain formatting up to whole sends against a scripted SMTP
 * server. The first tests call the formatting, settings and address checks directly and need no
 * server. The later ones start a ScriptedSmtpServer, pass its port to a mailer, and poll the
 * record that Send returns until its done flag is set or a limit runs out. That record outlives
 * the call and carries the outcome, so the tests look at done before they judge ok and error.
 */
#include <gtest/gtest.h>
#include <ifaddrs.h>

#include <chrono>
#include <thread>

#include "engine/services/Settings.h"
#include "engine/services/SmtpMailer.h"
#include "tests/engine/services/ScriptedSmtpServer.h"

namespace {

using engine::MailMessage;
using engine::SmtpMailer;
using engine::SmtpSecurity;
using engine::SmtpSettings;
using engine::testing::ScriptedSmtpServer;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

TEST(SmtpMailerTest, FormatsHeadersAndCrlfLines) {
  // The body mixes a bare "\n" with a "\r\n" and ends without a line break. Format must turn both
  // into a single "\r\n" and close the last line too. The date is passed in, which lets the whole
  // text be compared exactly.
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
  // An empty result is how Format refuses a message. The rows try a line break in the sender and
  // in the subject, a comma that would add a second recipient, an empty sender, and a recipient
  // without an "@".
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
  // Without encryption, only the loopback addresses and "localhost" pass here. An IPv4 address
  // wrapped in IPv6 form gets no exception, and both encrypted modes accept a remote host. A host
  // with a path in it, an empty host and port 0 fail in spite of STARTTLS.
  const Case cases[] = {
      {"", 587, SmtpSecurity::StartTls, false},
      {"smtp.example.com/evil", 587, SmtpSecurity::StartTls, false},
      {"smtp.example.com", 0, SmtpSecurity::StartTls, false},
      {"192.0.2.10", 25, SmtpSecurity::None, false},  // credentials would go in the clear
      {"::ffff:192.0.2.10", 25, SmtpSecurity::None, false},
      {"127.0.0.1", 2525, SmtpSecurity::None, true},
      {"::1", 2525, SmtpSecurity::None, true},
      {"localhost", 2525, SmtpSecurity::None, true},
      {"smtp.example.com", 465, SmtpSecurity::ImplicitTls, true},
      {"smtp.example.com", 587, SmtpSecurity::StartTls, true},
  };
  for (const Case& c : cases) {
    SmtpSettings s;
    s.host = c.host;
    s.port = c.port;
    s.security = c.security;
    // Problem returns the reason as text, so an empty string means the settings can send.
    EXPECT_EQ(SmtpMailer::Problem(s).empty(), c.sendable) << c.host << ":" << c.port;
  }
}

TEST(SmtpMailerTest, AProblemFailsTheSendAtOnceWithoutTheSecret) {
  // Only the password is set, so the missing host is the problem. Send must return a record that
  // is already done, which is why nothing waits here, and the error text must not repeat the
  // password.
  SmtpSettings s;
  s.password = "hunter2";
  SmtpMailer mailer(s);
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
  // Neither limit is set above, so these two are the values FromSettings falls back to.
  EXPECT_EQ(s.timeoutMs, 30000);
  EXPECT_EQ(s.replyTimeoutSeconds, 15);
  EXPECT_TRUE(settings.IsSecret("mail.password"));
}

TEST(SmtpMailerTest, OnlyLoopbackAddressesCountAsThisMachine) {
  struct Case {
    const char* address;
    bool loopback;
  };
  const Case cases[] = {
      {"127.0.0.1", true},        {"127.45.6.7", true},       {"::1", true},
      {"::ffff:127.0.0.1", true}, {"128.0.0.1", false},       {"10.0.0.1", false},
      {"0.0.0.0", false},         {"::ffff:10.0.0.1", false}, {"::2", false},
  };
  for (const Case& c : cases) {
    // sockaddr_storage is large enough and aligned for both address families, so one zeroed buffer
    // serves either view of it.
    sockaddr_storage storage{};
    auto& v4 = reinterpret_cast<sockaddr_in&>(storage);
    auto& v6 = reinterpret_cast<sockaddr_in6&>(storage);
    // inet_pton returns 1 only when the text parses in the family asked for. "::1" therefore fails
    // as IPv4 and goes to the IPv6 branch, and the family field is set to match the view that was
    // filled.
    if (inet_pton(AF_INET, c.address, &v4.sin_addr) == 1) {
      v4.sin_family = AF_INET;
    } else {
      ASSERT_EQ(inet_pton(AF_INET6, c.address, &v6.sin6_addr), 1) << c.address;
      v6.sin6_family = AF_INET6;
    }
    EXPECT_EQ(SmtpMailer::IsLoopbackAddress(reinterpret_cast<const sockaddr&>(storage)), c.loopback)
        << c.address;
  }
}

// Leaves the user, password and limits at their defaults; a test that needs shorter limits sets
// them afterwards.
SmtpSettings Unencrypted(const std::string& host, int port) {
  SmtpSettings s;
  s.host = host;
  s.port = port;
  s.security = SmtpSecurity::None;
  return s;
}

// Checks every 5 ms and returns the same record whether the send has ended or the limit ran out,
// so the caller must still test done. The steady clock keeps the limit right if the system time is
// changed meanwhile.
std::shared_ptr<const engine::MailSend> WaitFor(std::shared_ptr<const engine::MailSend> send,
                                                milliseconds limit) {
  const Clock::time_point until = Clock::now() + limit;
  while (!send->done && Clock::now() < until) std::this_thread::sleep_for(milliseconds(5));
  return send;
}

const engine::MailMessage kMail{"a@taxi.test", "a@taxi.test", "s", "body"};

TEST(SmtpMailerTest, ANameThatResolvesHereSendsUnencrypted) {
  ScriptedSmtpServer server(ScriptedSmtpServer::SilentFrom::Never);
  ASSERT_GT(server.port(), 0);
  SmtpMailer mailer(Unencrypted("localhost", server.port()));
  auto send = WaitFor(mailer.Send(kMail), milliseconds(10000));
  ASSERT_TRUE(send->done);
  EXPECT_TRUE(send->ok) << send->error;
  // Both ends must agree: the mailer reports success and the server has really received the
  // message.
  EXPECT_TRUE(server.messageReceived());
}

// An address of this machine on its network is reached as from another machine: no
// unencrypted mail goes there, and not even a connection is made.
TEST(SmtpMailerTest, AnAddressOfAnotherInterfaceIsRefusedUnencrypted) {
  in_addr outside{};
  ifaddrs* interfaces = nullptr;
  ASSERT_EQ(getifaddrs(&interfaces), 0);
  // A zero address doubles as "none found yet", so the loop stops at the first IPv4 address that
  // is not loopback.
  for (ifaddrs* i = interfaces; i && outside.s_addr == 0; i = i->ifa_next) {
    // getifaddrs lists interfaces without an address too, with a null ifa_addr, so the pointer is
    // tested before the family is read.
    if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET) continue;
    if (SmtpMailer::IsLoopbackAddress(*i->ifa_addr)) continue;
    outside = reinterpret_cast<sockaddr_in*>(i->ifa_addr)->sin_addr;
  }
  // The address was copied out by value, so the list can be freed before it is used.
  freeifaddrs(interfaces);
  if (outside.s_addr == 0) GTEST_SKIP() << "this machine has no address besides loopback";

  ScriptedSmtpServer server(ScriptedSmtpServer::SilentFrom::Never, milliseconds(0), "0.0.0.0");
  ASSERT_GT(server.port(), 0);
  char dotted[INET_ADDRSTRLEN];
  inet_ntop(AF_INET, &outside, dotted, sizeof dotted);
  EXPECT_NE(SmtpMailer::Problem(Unencrypted(dotted, server.port())), "");
  // How a name starts proves nothing; the address it resolves to decides. The address as one
  // number is a name to the early check and resolves to the outside address.
  EXPECT_EQ(SmtpMailer::Problem(Unencrypted("127.example.com", server.port())), "");
  const std::string asNumber = std::to_string(ntohl(outside.s_addr));
  SmtpMailer mailer(Unencrypted(asNumber, server.port()));
  auto send = WaitFor(mailer.Send(kMail), milliseconds(10000));
  ASSERT_TRUE(send->done);
  EXPECT_FALSE(send->ok);
  // Problem let this name through, so the refusal comes from the send itself, once the name is
  // resolved and before it connects.
  EXPECT_EQ(send->error, "an unencrypted connection is only allowed to a server on this machine");
  EXPECT_EQ(server.connections(), 0);
}

// The limits of the send come from its settings; these use short ones so the test stays quick.
TEST(SmtpMailerTest, ASilentServerHoldsTheSendNoLongerThanItsLimits) {
  struct Case {
    ScriptedSmtpServer::SilentFrom silentFrom;
    milliseconds replyDelay;
    bool ok;
  };
  // Silence before the message is accepted means failure. Silence after QUIT does not, because the
  // server has already taken the message by then.
  const Case cases[] = {
      {ScriptedSmtpServer::SilentFrom::Greeting, milliseconds(0), false},
      {ScriptedSmtpServer::SilentFrom::MessageEnd, milliseconds(0), false},
      {ScriptedSmtpServer::SilentFrom::Quit, milliseconds(0), true},
      // Every reply in time, but all of them together too slow for the whole send.
      {ScriptedSmtpServer::SilentFrom::Never, milliseconds(700), false},
  };
  for (const Case& c : cases) {
    ScriptedSmtpServer server(c.silentFrom, c.replyDelay);
    ASSERT_GT(server.port(), 0);
    SmtpSettings s = Unencrypted("127.0.0.1", server.port());
    // One reply may take 1 s and the whole send 2.5 s. In the last row each reply comes after 700
    // ms, within its own limit, but four of them already take 2800 ms and an SMTP dialogue needs
    // more than that.
    s.replyTimeoutSeconds = 1;
    s.timeoutMs = 2500;
    SmtpMailer mailer(s);
    const Clock::time_point start = Clock::now();
    auto send = WaitFor(mailer.Send(kMail), milliseconds(10000));
    const auto took = std::chrono::duration_cast<milliseconds>(Clock::now() - start);
    EXPECT_TRUE(send->done) << static_cast<int>(c.silentFrom);
    // The bound leaves 1.5 s of slack over the send's own limit for a slow machine, yet stays well
    // below the 10 s WaitFor would allow.
    EXPECT_LE(took.count(), 4000) << static_cast<int>(c.silentFrom);
    EXPECT_EQ(send->ok, c.ok) << static_cast<int>(c.silentFrom) << ": " << send->error;
  }
}

// A player who closes the form or quits the game does not wait for the server's reply.
TEST(SmtpMailerTest, ACancelOrQuitEndsASendWithinASecond) {
  for (const bool quit : {false, true}) {
    ScriptedSmtpServer server(ScriptedSmtpServer::SilentFrom::MessageEnd);
    ASSERT_GT(server.port(), 0);
    // Held by pointer so that the quit case can destroy the mailer in the middle of a send.
    auto mailer = std::make_unique<SmtpMailer>(Unencrypted("127.0.0.1", server.port()));
    auto send = mailer->Send(kMail);
    // Waits up to 10 s (2000 times 5 ms) for the message to arrive. From then on the server is
    // silent, so the mailer is waiting for a reply when it is interrupted.
    for (int i = 0; i < 2000 && !server.messageReceived(); ++i) {
      std::this_thread::sleep_for(milliseconds(5));
    }
    ASSERT_TRUE(server.messageReceived());
    const Clock::time_point start = Clock::now();
    if (quit) {
      // Nothing waits after this, so the destructor itself must end the send and fill in the
      // record. The shared pointer keeps the record readable once the mailer is gone.
      mailer.reset();
    } else {
      // Cancel need not have ended the send when it returns, so this case polls for the end.
      mailer->Cancel(*send);
      WaitFor(send, milliseconds(5000));
    }
    const auto took = std::chrono::duration_cast<milliseconds>(Clock::now() - start);
    EXPECT_TRUE(send->done) << quit;
    EXPECT_FALSE(send->ok) << quit;
    EXPECT_EQ(send->error, "cancelled") << quit;
    EXPECT_LT(took.count(), 1000) << quit;
  }
}

}  // namespace
