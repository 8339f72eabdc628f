/*
 * Checks a feedback relay's limits and refusals without real mail or real waiting. The fixture
 * hands the relay a fake sender that records a mail in `sent`, or answers with `failure` as its
 * error text. Send passes a time offset from one fixed start, so the 60 s window is crossed by
 * arithmetic, and the tests read the outcome from the returned HTTP status.
 */
#include <gtest/gtest.h>

#include <vector>

#include "server/FeedbackRelay.h"

namespace server {
namespace {

using namespace std::chrono_literals;

struct Mail {
  std::string subject, body;
};

class FeedbackRelayTest : public ::testing::Test {
 protected:
  FeedbackRelay::Answer Send(const std::string& address, std::chrono::seconds at,
                             const std::string& subject = "Feedback",
                             const std::string& body = "Nice") {
    return relay.Relay(address, subject, body, start + at);
  }

  std::vector<Mail> sent;
  std::string failure;  // what the fake SMTP server answers; "" sends
  FeedbackRelay relay{[this](const std::string& subject, const std::string& body) {
                        if (failure.empty()) sent.push_back({subject, body});
                        return failure;
                      },
                      FeedbackLimits{.perAddress = 2, .perServer = 3, .window = 60s}};
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};

TEST_F(FeedbackRelayTest, EachAddressAndTheServerHaveABudgetThatComesBackAfterTheWindow) {
  EXPECT_EQ(Send("10.0.0.1", 0s).status, 200);
  EXPECT_EQ(Send("10.0.0.1", 1s).status, 200);
  EXPECT_EQ(Send("10.0.0.1", 2s).status, 429) << "a third from one address";
  // Passes because the refusal at 2 s took nothing from the server's budget: 2 of 3 are used, not
  // 3.
  EXPECT_EQ(Send("10.0.0.2", 3s).status, 200);
  EXPECT_EQ(Send("10.0.0.3", 4s).status, 429) << "a fourth from everyone";
  EXPECT_EQ(sent.size(), 3u);
  EXPECT_EQ(Send("10.0.0.1", 61s).status, 200) << "the first two have left the window";
}

TEST_F(FeedbackRelayTest, BadMailIsRefusedBeforeItCountsOrGoesOut) {
  struct Case {
    std::string subject, body;
  };
  // The length 8 in the last case keeps the bytes after the embedded null, where a plain C string
  // would end at "nul".
  for (const Case& c : std::vector<Case>{{"", "text"},
                                         {"Feedback", ""},
                                         {"Two\r\nBcc: someone@example.com", "text"},
                                         {std::string(201, 's'), "text"},
                                         {"Feedback", std::string(4001, 'b')},
                                         {"Feedback", std::string("nul\0byte", 8)}}) {
    EXPECT_EQ(Send("10.0.0.1", 0s, c.subject, c.body).status, 400) << c.subject;
  }
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(Send("10.0.0.1", 0s, "Feedback", "line one\nline two").status, 200);
  // The line above used one of the address's two sends at 0 s, so a single counted refusal would
  // turn this into 429.
  EXPECT_EQ(Send("10.0.0.1", 0s).status, 200) << "refused mails did not use the budget";
}

TEST_F(FeedbackRelayTest, AFailedSendIsReportedAndWithoutSmtpTheRouteIsNotSetUp) {
  failure = "connection refused";
  EXPECT_EQ(Send("10.0.0.1", 0s).status, 502);
  FeedbackRelay unset(FeedbackRelay::SmtpSender({}));
  EXPECT_EQ(unset.Relay("10.0.0.1", "Feedback", "Nice", start).status, 503);
}

}  // namespace
}  // namespace server
