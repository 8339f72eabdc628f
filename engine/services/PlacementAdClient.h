#pragma once

#include <functional>
#include <memory>
#include <string>

namespace engine {

// A full-screen ad of the placement network, made for one placement id. Its callbacks arrive
// later on the main thread, never inside the call that caused them. A disposed ad loads and
// shows no more; the destruction of its screen still follows a close.
class PlacementAd {
 public:
  virtual ~PlacementAd() = default;

  const std::string& placementId() const { return placementId_; }
  virtual void Register(const std::string& ownerName) = 0;
  virtual void Load() = 0;
  // False when it is not loaded or something else covers the screen.
  virtual bool Show() = 0;
  virtual void Dispose() = 0;
  virtual bool isDisposed() const = 0;

  std::function<void()> loaded;
  std::function<void(const std::string& error)> failed;
  std::function<void()> closed;
  std::function<void()> impressionLogged;
  std::function<void()> clicked;
  // The ad's screen was torn down (after a close, or cut short).
  std::function<void()> activityDestroyed;

 protected:
  explicit PlacementAd(std::string placementId) : placementId_(std::move(placementId)) {}

 private:
  std::string placementId_;
};

class PlacementInterstitialAd : public PlacementAd {
 protected:
  using PlacementAd::PlacementAd;
};

class PlacementRewardedVideoAd : public PlacementAd {
 public:
  std::function<void()> rewardSucceeded;
  std::function<void()> rewardFailed;

 protected:
  using PlacementAd::PlacementAd;
};

// The placement-based network: initialised once, then a new ad object per request.
class PlacementAdClient {
 public:
  virtual ~PlacementAdClient();

  static PlacementAdClient& Current();
  static void SetCurrent(std::unique_ptr<PlacementAdClient> client);

  virtual bool IsInitialized() const = 0;
  virtual void Initialize() = 0;
  virtual std::shared_ptr<PlacementInterstitialAd> CreateInterstitial(
      const std::string& placementId) = 0;
  virtual std::shared_ptr<PlacementRewardedVideoAd> CreateRewardedVideo(
      const std::string& placementId) = 0;
};

}  // namespace engine
