/*
 * Checks that calls addressed by class, field and method name reach the host registered with
 * HostBridge, and that calls which fail surface as HostCallError. The bridge's registry is static,
 * so the fixture installs a fresh desktop host before each test and clears the registry
 * afterwards. Tests send calls through the bridge and then inspect the host object directly, which
 * shows what a call changed or left alone.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "engine/core/LogCapture.h"
#include "engine/services/DesktopHostActivity.h"
#include "engine/services/HostBridge.h"

namespace engine {
namespace {

constexpr const char* kClass = DesktopHostActivity::kClassName;
constexpr const char* kField = DesktopHostActivity::kStaticField;

HostValue CallHost(const std::string& method, const std::vector<HostValue>& args = {}) {
  return HostBridge::Call(kClass, kField, method, args);
}

// The message of the HostCallError that `call` throws, or "" when it throws none.
std::string HostErrorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const HostCallError& error) {
    return error.what();
  }
  return "";
}

class HostBridgeTest : public ::testing::Test {
 protected:
  void SetUp() override { host = InstallDesktopHost(); }
  void TearDown() override { HostBridge::Clear(); }

  std::shared_ptr<DesktopHostActivity> host;
};

TEST_F(HostBridgeTest, BadCallsThrowNamingClassFieldAndMethod) {
  struct Case {
    const char* name;
    std::string className;
    std::string field;
    std::string method;
    std::vector<HostValue> args;
  };
  // Each row breaks one part of an otherwise good call. The last two show that types must match
  // exactly: the int 1 is not taken as true, nor true as 1.
  const Case cases[] = {
      {"unknown class", "com.games.apps.main.Other", kField, "isLogin", {}},
      {"unknown field", kClass, "instance", "isLogin", {}},
      {"unknown method", kClass, kField, "launchRockets", {}},
      {"argument for a method without", kClass, kField, "isLogin", {true}},
      {"arguments swapped", kClass, kField, "submitScoreOnGBoard", {"Best Score", 10}},
      {"argument missing", kClass, kField, "submitScoreOnGBoard", {10}},
      {"int for bool", kClass, kField, "hideAds", {1}},
      {"bool for int", kClass, kField, "submitScoreOnGBoard", {true, "Best Score"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string message =
        HostErrorOf([&] { HostBridge::Call(c.className, c.field, c.method, c.args); });
    EXPECT_NE(message.find(c.className), std::string::npos) << message;
    EXPECT_NE(message.find(c.field), std::string::npos) << message;
    EXPECT_NE(message.find(c.method), std::string::npos) << message;
  }
  // A rejected call must leave no trace: three rows are bad score submissions and one is a bad
  // hideAds.
  EXPECT_TRUE(host->bestScores().empty());
  EXPECT_FALSE(host->adsHidden());
}

TEST_F(HostBridgeTest, SignInAndLeaderboard) {
  EXPECT_EQ(CallHost("isLogin"), HostValue(false));
  LogCapture log;
  EXPECT_EQ(CallHost("onSignInButtonClicked"), HostValue());
  EXPECT_TRUE(log.Contains("signed in"));
  EXPECT_EQ(CallHost("isLogin"), HostValue(true));

  CallHost("submitScoreOnGBoard", {120, "Best Score"});
  CallHost("submitScoreOnGBoard", {90, "Best Score"});  // lower: the best stays
  CallHost("submitScoreOnGBoard", {300, "Weekly"});
  EXPECT_EQ(host->bestScores(), (std::map<std::string, int>{{"Best Score", 120}, {"Weekly", 300}}));

  // Drops the lines logged so far, so the positions below come from the leaderboard output alone.
  log.Clear();
  CallHost("onShowLeaderboardsRequested");
  EXPECT_EQ(host->leaderboardShows(), 1);
  int weekly = -1;
  int best = -1;
  for (int i = 0; i < static_cast<int>(log.lines().size()); ++i) {
    if (log.lines()[i].find("Weekly: 300") != std::string::npos) weekly = i;
    if (log.lines()[i].find("Best Score: 120") != std::string::npos) best = i;
  }
  // -1 means not found. With weekly known to be found, the next check also fails when the other
  // line is missing, since best would then still be -1.
  EXPECT_NE(weekly, -1);
  EXPECT_LT(weekly, best);  // best first
}

TEST_F(HostBridgeTest, RecordsTheRequestsOfTheOtherMethods) {
  EXPECT_EQ(CallHost("getServerTimestamp"), HostValue());
  CallHost("getServerTimestamp");
  CallHost("hideAds", {true});
  CallHost("hideSplashView");
  EXPECT_EQ(host->serverTimeRequests(), 2);
  EXPECT_TRUE(host->adsHidden());
  EXPECT_TRUE(host->splashHidden());
  CallHost("hideAds", {false});
  EXPECT_FALSE(host->adsHidden());
}

TEST_F(HostBridgeTest, AHostInstalledSignedInReportsIt) {
  // Replaces the host from SetUp under the same class and field. The fixture's pointer still
  // refers to the first one, so the state is read through DesktopHost().
  InstallDesktopHost(/*signedIn=*/true);
  EXPECT_EQ(CallHost("isLogin"), HostValue(true));
  EXPECT_TRUE(DesktopHost()->signedIn());
}

TEST_F(HostBridgeTest, AFailingHostFailsEveryCall) {
  host->SetFailing(true);
  for (const char* method : {"isLogin", "onSignInButtonClicked", "onShowLeaderboardsRequested",
                             "getServerTimestamp", "hideSplashView"}) {
    EXPECT_THROW(CallHost(method), HostCallError) << method;
  }
  EXPECT_THROW(CallHost("submitScoreOnGBoard", {1, "Best Score"}), HostCallError);
  // The failure comes before any effect: no sign-in, no counted request and no score, although
  // each was asked for above.
  EXPECT_FALSE(host->signedIn());
  EXPECT_EQ(host->serverTimeRequests(), 0);
  EXPECT_TRUE(host->bestScores().empty());
  host->SetFailing(false);
  EXPECT_EQ(CallHost("isLogin"), HostValue(false));
}

TEST_F(HostBridgeTest, OtherFailuresOfAHostBecomeHostCallErrors) {
  struct Throwing : HostActivity {
    HostValue Call(const std::string&, const std::vector<HostValue>&) override {
      throw std::runtime_error("service down");
    }
  };
  // Without the bridge's conversion the runtime_error would pass through HostErrorOf. The new
  // error has to carry both the address of the call and the original reason.
  HostBridge::Register("com.example.Host", "ctx", std::make_shared<Throwing>());
  std::string message = HostErrorOf([] { HostBridge::Call("com.example.Host", "ctx", "ping"); });
  EXPECT_NE(message.find("com.example.Host.ctx.ping"), std::string::npos) << message;
  EXPECT_NE(message.find("service down"), std::string::npos) << message;
}

TEST_F(HostBridgeTest, ClearAndUnregisterRemoveTheHost) {
  // Registering null under a name removes the host there.
  HostBridge::Register(kClass, kField, nullptr);
  EXPECT_EQ(DesktopHost(), nullptr);
  EXPECT_THROW(CallHost("isLogin"), HostCallError);
  InstallDesktopHost();
  EXPECT_NE(DesktopHost(), nullptr);
  HostBridge::Clear();
  EXPECT_EQ(DesktopHost(), nullptr);
  EXPECT_THROW(CallHost("isLogin"), HostCallError);
}

}  // namespace
}  // namespace engine
