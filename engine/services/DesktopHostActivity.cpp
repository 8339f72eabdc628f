/*
 * Answers the host calls the game makes by method name, keeping the results as plain state in
 * memory. Each call goes through Call, which checks the arguments exactly and only then changes
 * anything, so a rejected call leaves the state as it was. The two functions at the end put such a
 * host into HostBridge and fetch it again under the same class and field names.
 */
#include "engine/services/DesktopHostActivity.h"

#include <algorithm>
#include <utility>

#include "engine/core/Log.h"
#include "engine/services/HostBridge.h"
#include "engine/services/HostCallError.h"

namespace engine {
namespace {

enum class ArgType { Bool, Int, String };

// The match is exact, with no conversion: a bool does not pass for an int.
bool Fits(const HostValue& value, ArgType type) {
  switch (type) {
    case ArgType::Bool:
      return std::holds_alternative<bool>(value);
    case ArgType::Int:
      return std::holds_alternative<int>(value);
    case ArgType::String:
      return std::holds_alternative<std::string>(value);
  }
  return false;
}

void ExpectArguments(const std::string& method, const std::vector<HostValue>& args,
                     std::initializer_list<ArgType> types, const char* signature) {
  // The sizes are compared first because std::equal takes its length from types and would read
  // past the end of a shorter args.
  bool fits = args.size() == types.size() &&
              std::equal(types.begin(), types.end(), args.begin(),
                         [](ArgType type, const HostValue& value) { return Fits(value, type); });
  if (!fits) {
    throw HostCallError(method + " takes " + signature + ", not " + DescribeHostArguments(args));
  }
}

}  // namespace

HostValue DesktopHostActivity::Call(const std::string& method, const std::vector<HostValue>& args) {
  // Checked before the method name, so even an unknown method reports the failing host.
  if (failing_) throw HostCallError("the desktop host is failing");
  if (method == "isLogin") {
    ExpectArguments(method, args, {}, "()");
    return signedIn_;
  }
  if (method == "onSignInButtonClicked") {
    ExpectArguments(method, args, {}, "()");
    signedIn_ = true;
    Log::Info("desktop host: signed in");
    return {};
  }
  if (method == "onShowLeaderboardsRequested") {
    ExpectArguments(method, args, {}, "()");
    ShowLeaderboards();
    return {};
  }
  if (method == "submitScoreOnGBoard") {
    ExpectArguments(method, args, {ArgType::Int, ArgType::String}, "(int score, string board)");
    int score = std::get<int>(args[0]);
    // try_emplace stores the score only for a new board; otherwise the higher one stays. After
    // 120, a score of 90 leaves 120.
    auto [best, added] = bestScores_.try_emplace(std::get<std::string>(args[1]), score);
    if (!added) best->second = std::max(best->second, score);
    return {};
  }
  if (method == "getServerTimestamp") {
    ExpectArguments(method, args, {}, "()");
    // Only counts the request; no time is returned from this call.
    ++serverTimeRequests_;
    return {};
  }
  if (method == "hideAds") {
    ExpectArguments(method, args, {ArgType::Bool}, "(bool)");
    adsHidden_ = std::get<bool>(args[0]);
    return {};
  }
  if (method == "hideSplashView") {
    ExpectArguments(method, args, {}, "()");
    splashHidden_ = true;
    return {};
  }
  throw HostCallError("no method " + method);
}

void DesktopHostActivity::ShowLeaderboards() {
  ++leaderboardShows_;
  // The map yields boards by name and the stable sort keeps that order among equals: A 50, B 80, C
  // 50 is logged as B, A, C.
  std::vector<std::pair<std::string, int>> scores(bestScores_.begin(), bestScores_.end());
  std::stable_sort(scores.begin(), scores.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  Log::Info("desktop host: leaderboards (" + std::to_string(scores.size()) + " boards)");
  for (const auto& [board, score] : scores) {
    Log::Info("desktop host: leaderboard " + board + ": " + std::to_string(score));
  }
  // Runs last, so the opener finds the show already counted and logged.
  if (openLeaderboard_) openLeaderboard_();
}

std::shared_ptr<DesktopHostActivity> InstallDesktopHost(bool signedIn) {
  auto host = std::make_shared<DesktopHostActivity>(signedIn);
  HostBridge::Register(DesktopHostActivity::kClassName, DesktopHostActivity::kStaticField, host);
  return host;
}

// The cast gives nullptr when a different kind of host activity is registered under these names.
std::shared_ptr<DesktopHostActivity> DesktopHost() {
  return std::dynamic_pointer_cast<DesktopHostActivity>(
      HostBridge::Find(DesktopHostActivity::kClassName, DesktopHostActivity::kStaticField));
}

}  // namespace engine
