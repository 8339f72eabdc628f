#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/services/HostActivity.h"

namespace engine {

// The desktop stand-in for the app's Android host activity: sign-in and a local leaderboard,
// and records of the server-time, ads and splash requests so tests can check what the game
// asked for.
class DesktopHostActivity : public HostActivity {
 public:
  static constexpr const char* kClassName = "com.games.apps.main.MainPanelActivity";
  static constexpr const char* kStaticField = "ctx";

  explicit DesktopHostActivity(bool signedIn = false) : signedIn_(signedIn) {}

  // "isLogin" () -> bool; "onSignInButtonClicked" (); "onShowLeaderboardsRequested" ();
  // "submitScoreOnGBoard" (int score, string board); "getServerTimestamp" ();
  // "hideAds" (bool); "hideSplashView" (). Others, or other arguments, throw HostCallError.
  HostValue Call(const std::string& method, const std::vector<HostValue>& args) override;

  bool signedIn() const { return signedIn_; }
  int serverTimeRequests() const { return serverTimeRequests_; }
  bool adsHidden() const { return adsHidden_; }
  bool splashHidden() const { return splashHidden_; }
  // The best score submitted to each board.
  std::map<std::string, int> bestScores() const { return bestScores_; }
  int leaderboardShows() const { return leaderboardShows_; }
  // What "onShowLeaderboardsRequested" opens besides the log of boards (the game's ranking).
  void SetLeaderboardOpener(std::function<void()> open) { openLeaderboard_ = std::move(open); }
  // While failing, every call throws HostCallError, as a host whose services are down.
  void SetFailing(bool failing) { failing_ = failing; }

 private:
  void ShowLeaderboards();

  bool signedIn_;
  bool failing_ = false;
  int serverTimeRequests_ = 0;
  bool adsHidden_ = false;
  bool splashHidden_ = false;
  int leaderboardShows_ = 0;
  std::map<std::string, int> bestScores_;
  std::function<void()> openLeaderboard_;
};

// Registers a new DesktopHostActivity as the host activity's class and field, and returns it.
std::shared_ptr<DesktopHostActivity> InstallDesktopHost(bool signedIn = false);
// The installed desktop host, or nullptr when none is registered (e.g. after HostBridge::Clear).
std::shared_ptr<DesktopHostActivity> DesktopHost();

}  // namespace engine
