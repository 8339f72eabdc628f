/*
 * Plays the part of a placement ad network by turning loads and shows into delayed callbacks and
 * cards on DesktopAds. An ad has to be loaded before each successful show, and its handlers run
 * from queued callbacks, not inside Load or Show. The ads reach DesktopAds through a weak pointer
 * owned by the client, so Load and Show do nothing once the client is gone.
 */
#include "engine/services/DesktopPlacementAds.h"

#include <utility>

namespace engine {
namespace {

constexpr const char* kNetworkName = "Placement network";

// One ad of either kind: loads after the kind's latency, shows as a card.
template <typename Base>
class DesktopPlacementAd : public Base {
 public:
  // The network settings are held by reference, so a change made between two calls counts for the
  // next one.
  DesktopPlacementAd(std::string placementId, std::weak_ptr<DesktopAds*> ads,
                     const DesktopAdNetworkSettings& network, AdKind kind)
      : Base(std::move(placementId)), ads_(std::move(ads)), network_(network), kind_(kind) {}
  // Queued callbacks and the card's ended function hold a raw this, so they are dropped along with
  // the ad.
  ~DesktopPlacementAd() override {
    if (DesktopAds* ads = Ads()) ads->Cancel(this);
  }

  void Register(const std::string&) override {}

  void Load() override {
    DesktopAds* ads = Ads();
    if (!ads || disposed_) return;
    ads->NoteRequest(kind_ == AdKind::Video ? "placement video" : "placement interstitial");
    const DesktopAdOutcome& outcome = Outcome();
    // Copied now: the answer is decided at the request, even if the settings change during the
    // wait.
    const bool fills = outcome.fill;
    ads->Post(this, outcome.latencySeconds, [this, fills] {
      if (fills) {
        loaded_ = true;
        if (this->loaded) this->loaded();
      } else if (this->failed) {
        this->failed("No fill");
      }
    });
  }

  bool Show() override {
    DesktopAds* ads = Ads();
    if (!ads || disposed_ || !loaded_) return false;
    DesktopAdCard card;
    card.owner = this;
    card.kind = kind_;
    card.network = kNetworkName;
    const bool video = kind_ == AdKind::Video;
    card.duration = video ? ads->screen.videoSeconds : ads->screen.interstitialAutoCloseSeconds;
    card.skipHalfway = video && Outcome().skipVideo;
    // The ending is posted instead of handled here, so the game's handlers run from a Poll and not
    // in the middle of closing the card.
    card.ended = [this, ads, video](bool completed) {
      ads->Post(this, 0, [this, video, completed] {
        if (video && !completed) {  // cut short: the screen goes without a close
          if (this->activityDestroyed) this->activityDestroyed();
          return;
        }
        // The close handler may dispose or even drop this ad; the destruction still follows.
        auto destroyed = video ? this->activityDestroyed : std::function<void()>{};
        if (this->closed) this->closed();
        if (destroyed) destroyed();
      });
    };
    // When another card covers the screen the ad stays loaded and can be shown later. Once shown
    // it is used up and needs a new Load.
    if (!ads->ShowCard(std::move(card))) return false;
    loaded_ = false;
    ads->Post(this, 0, [this] {
      if (this->impressionLogged) this->impressionLogged();
    });
    return true;
  }

  // Final for this object: nothing clears disposed_, and both Load and Show test it.
  void Dispose() override {
    disposed_ = true;
    loaded_ = false;
  }
  bool isDisposed() const override { return disposed_; }

 private:
  DesktopAds* Ads() const {
    auto ads = ads_.lock();
    return ads ? *ads : nullptr;
  }
  const DesktopAdOutcome& Outcome() const {
    return kind_ == AdKind::Video ? network_.video : network_.interstitial;
  }

  std::weak_ptr<DesktopAds*> ads_;
  const DesktopAdNetworkSettings& network_;
  AdKind kind_;
  bool loaded_ = false;
  bool disposed_ = false;
};

}  // namespace

DesktopPlacementAds::~DesktopPlacementAds() {
  ads_.Cancel(this);
}

// Repeated calls are ignored while one is running or after success. A failed start leaves both
// flags false, so it can be tried again.
void DesktopPlacementAds::Initialize() {
  if (initialized_ || initializing_) return;
  initializing_ = true;
  const bool succeeds = ads_.placement.initSucceeds;
  ads_.Post(this, ads_.placement.initLatencySeconds, [this, succeeds] {
    initializing_ = false;
    initialized_ = succeeds;
  });
}

std::shared_ptr<PlacementInterstitialAd> DesktopPlacementAds::CreateInterstitial(
    const std::string& placementId) {
  // The ad gets alive_ as a weak pointer, so holding an ad does not keep the client's link alive.
  return std::make_shared<DesktopPlacementAd<PlacementInterstitialAd>>(
      placementId, alive_, ads_.placement, AdKind::Interstitial);
}

std::shared_ptr<PlacementRewardedVideoAd> DesktopPlacementAds::CreateRewardedVideo(
    const std::string& placementId) {
  return std::make_shared<DesktopPlacementAd<PlacementRewardedVideoAd>>(
      placementId, alive_, ads_.placement, AdKind::Video);
}

}  // namespace engine
