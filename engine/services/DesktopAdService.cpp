/*
 * Answers ad requests locally by posting delayed callbacks to the shared DesktopAds queue. The
 * usual order is Initialize, Load, Show: a load fills only if initialization had succeeded when it
 * was requested, and a successful show uses the unit up. Banners follow a separate load, show and
 * hide path guarded by a load counter. Listeners are held weakly and called from DesktopAds::Poll,
 * not from inside the request.
 */
#include "engine/services/DesktopAdService.h"

#include <algorithm>

namespace engine {
namespace {

constexpr const char* kNetworkName = "Ad service";

// The service's default unit names say the kind ("Rewarded_Android", "Interstitial_iOS").
bool IsRewardedUnit(const std::string& adUnitId) {
  // The search is case-sensitive, and an id without this word is handled as an interstitial.
  return adUnitId.find("Rewarded") != std::string::npos;
}

}  // namespace

DesktopAdService::~DesktopAdService() {
  // Queued callbacks capture this object, so they must go before it does. Cancel also takes down
  // its open card without reporting an end.
  ads_.Cancel(this);
  if (bannerShown_) ads_.RemoveBanner(bannerShown_);
}

void DesktopAdService::Initialize(const std::string& gameId, bool /*testMode*/,
                                  std::weak_ptr<AdServiceInitializationListener> listener) {
  // A repeated call while waiting or after success returns without telling its listener. After a
  // failure both flags are false, so a new attempt is possible.
  if (initialized_ || initializing_) return;
  initializing_ = true;
  const DesktopAdNetworkSettings& network = ads_.service;
  const bool succeeds = network.initSucceeds && !gameId.empty();
  ads_.Post(this, network.initLatencySeconds, [this, succeeds, listener] {
    initializing_ = false;
    initialized_ = succeeds;
    // The state above is updated even when the listener is already gone.
    if (auto target = listener.lock()) {
      if (succeeds) {
        target->OnInitializationComplete();
      } else {
        target->OnInitializationFailed("initialisation failed");
      }
    }
  });
}

bool DesktopAdService::isLoaded(const std::string& adUnitId) const {
  return std::find(loaded_.begin(), loaded_.end(), adUnitId) != loaded_.end();
}

void DesktopAdService::Load(const std::string& adUnitId,
                            std::weak_ptr<AdServiceLoadListener> listener) {
  const bool video = IsRewardedUnit(adUnitId);
  ads_.NoteRequest(video ? "service video" : "service interstitial");
  const DesktopAdOutcome& outcome =
      ads_.service.outcome(video ? AdKind::Video : AdKind::Interstitial);
  // Decided now and not when the answer is due: a Load made before initialization completes
  // reports no fill, even if it completes during the latency.
  const bool fills = initialized_ && outcome.fill;
  ads_.Post(this, outcome.latencySeconds, [this, adUnitId, fills, listener] {
    // Loading a unit twice keeps one entry, so it is good for one show.
    if (fills && !isLoaded(adUnitId)) loaded_.push_back(adUnitId);
    auto target = listener.lock();
    if (!target) return;
    if (fills) {
      target->OnAdLoaded(adUnitId);
    } else {
      target->OnAdFailedToLoad(adUnitId, AdServiceLoadError::NoFill, "No fill for " + adUnitId);
    }
  });
}

void DesktopAdService::Show(const std::string& adUnitId,
                            std::weak_ptr<AdServiceShowListener> listener) {
  const bool video = IsRewardedUnit(adUnitId);
  // Failures go through the queue too, so a listener is not called back while its caller is still
  // inside Show.
  auto fail = [this, adUnitId, listener](AdServiceShowError error, std::string message) {
    ads_.Post(this, 0, [adUnitId, listener, error, message] {
      if (auto target = listener.lock()) target->OnShowFailure(adUnitId, error, message);
    });
  };
  if (!isLoaded(adUnitId)) return fail(AdServiceShowError::NotReady, adUnitId + " is not loaded");
  DesktopAdCard card;
  card.owner = this;
  card.kind = video ? AdKind::Video : AdKind::Interstitial;
  card.network = kNetworkName;
  card.duration = video ? ads_.screen.videoSeconds : ads_.screen.interstitialAutoCloseSeconds;
  card.skipHalfway = video && ads_.service.video.skipVideo;
  // Runs when the card ends. The result is posted under this service as owner, so Cancel can still
  // drop it.
  card.ended = [ads = &ads_, owner = this, adUnitId, listener](bool completed) {
    ads->Post(owner, 0, [adUnitId, listener, completed] {
      if (auto target = listener.lock()) {
        target->OnShowComplete(
            adUnitId, completed ? AdServiceCompletion::Completed : AdServiceCompletion::Skipped);
      }
    });
  };
  // A refused card leaves the unit loaded, and Show can be tried again without a new Load.
  if (!ads_.ShowCard(std::move(card))) {
    return fail(AdServiceShowError::AlreadyShowing, "another ad is showing");
  }
  std::erase(loaded_, adUnitId);
  // Posted before the card can end, so the start is reported ahead of the completion even if both
  // fall due in the same poll.
  ads_.Post(this, 0, [adUnitId, listener] {
    if (auto target = listener.lock()) target->OnShowStart(adUnitId);
  });
}

void DesktopAdService::LoadBanner(const std::string& /*adUnitId*/,
                                  AdServiceBannerLoadOptions options) {
  ads_.NoteRequest("service banner");
  const DesktopAdOutcome& outcome = ads_.service.banner;
  const bool fills = initialized_ && outcome.fill;
  // The position is fixed at load time; a later change takes effect with the next load.
  const bool top = position_ == AdServiceBannerPosition::TopCenter;
  // If load 1 is pending and HideBanner(true) raises the counter to 2, the answer finds 1 != 2 and
  // calls neither callback.
  const int load = ++bannerLoads_;
  ads_.Post(this, outcome.latencySeconds, [this, fills, top, load, options = std::move(options)] {
    if (load != bannerLoads_) return;  // destroyed or reloaded meanwhile
    if (fills) {
      bannerLoaded_ = true;
      bannerTop_ = top;
      if (options.loadCallback) options.loadCallback();
    } else if (options.errorCallback) {
      options.errorCallback("No fill for the banner");
    }
  });
}

void DesktopAdService::ShowBanner(const std::string& /*adUnitId*/,
                                  AdServiceBannerShowOptions options) {
  // Without a loaded banner, or with one already up, the call does nothing and the show callback
  // is not run.
  if (!bannerLoaded_ || bannerShown_) return;
  bannerShown_ = ads_.AddBanner(kNetworkName, bannerTop_);
  if (options.showCallback) ads_.Post(this, 0, std::move(options.showCallback));
}

// Plain hiding keeps the banner loaded, so it can be shown again. Destroying it also makes a
// pending load answer stale.
void DesktopAdService::HideBanner(bool destroy) {
  if (bannerShown_) ads_.RemoveBanner(bannerShown_);
  bannerShown_ = 0;
  if (destroy) {
    bannerLoaded_ = false;
    ++bannerLoads_;
  }
}

}  // namespace engine
