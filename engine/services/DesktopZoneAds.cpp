/*
 * Simulates a zone-based ad network on top of DesktopAds: requests are decided when made, and
 * their results are delivered later through ads_.Post as events. Configure's posted answer fills
 * zones_ and configured_, which the request methods read, so a request made before that answer
 * fails even if configuration completes while it waits. Interstitials and banner views draw their
 * ids from one shared counter.
 */
#include "engine/services/DesktopZoneAds.h"

#include <algorithm>

namespace engine {
namespace {

constexpr const char* kNetworkName = "Zone network";

}  // namespace

// Posted work and shown cards carry this object as owner and capture its pointer, so they are
// cancelled before it goes. The strips belong to ads_ and are removed one by one.
DesktopZoneAds::~DesktopZoneAds() {
  ads_.Cancel(this);
  for (const auto& strip : bannerStrips_) ads_.RemoveBanner(strip.second);
}

void DesktopZoneAds::Configure(const std::string& appId, const ZoneAppOptions& /*options*/,
                               const std::vector<std::string>& zoneIds) {
  const DesktopAdNetworkSettings& network = ads_.zone;
  const bool succeeds = network.initSucceeds && !appId.empty() && !zoneIds.empty();
  ads_.Post(this, network.initLatencySeconds, [this, succeeds, zoneIds] {
    if (!succeeds) return;  // the network stays silent when it cannot configure
    configured_ = true;
    zones_ = zoneIds;
    OnConfigurationCompleted.Invoke(zoneIds);
  });
}

// Needs at least two zones: with {"a", "b"} only "b" is rewarded, with {"a"} none is. Before
// configuration the list is empty and the answer is false.
bool DesktopZoneAds::IsRewardedZone(const std::string& zoneId) const {
  return zones_.size() > 1 && zones_.back() == zoneId;
}

void DesktopZoneAds::RequestInterstitialAd(const std::string& zoneId,
                                           const ZoneAdOptions* /*options*/) {
  const bool rewarded = IsRewardedZone(zoneId);
  ads_.NoteRequest(rewarded ? "zone video" : "zone interstitial");
  const DesktopAdOutcome& outcome =
      ads_.zone.outcome(rewarded ? AdKind::Video : AdKind::Interstitial);
  const bool known = std::find(zones_.begin(), zones_.end(), zoneId) != zones_.end();
  const bool fills = configured_ && known && outcome.fill;
  ads_.Post(this, outcome.latencySeconds, [this, zoneId, fills] {
    if (fills) {
      OnRequestInterstitial.Invoke(std::make_shared<ZoneAd>(ZoneAd{nextId_++, zoneId}));
      return;
    }
    OnRequestInterstitialFailedWithZone.Invoke(zoneId);
    // The counter drops once per doubled failure: at 2, the next two failed requests are each
    // reported twice and the third once.
    if (duplicateFailureReports > 0) {
      --duplicateFailureReports;
      OnRequestInterstitialFailedWithZone.Invoke(zoneId);
    }
  });
}

void DesktopZoneAds::RequestAdView(const std::string& zoneId, ZoneAdSize /*size*/,
                                   ZoneAdPosition position, const ZoneAdOptions* /*options*/) {
  ads_.NoteRequest("zone banner");
  const DesktopAdOutcome& outcome = ads_.zone.banner;
  const bool fills = configured_ && outcome.fill;
  const bool top = position == ZoneAdPosition::Top;
  ads_.Post(this, outcome.latencySeconds, [this, zoneId, fills, top] {
    // The view exists even when the load fails, so listeners can tell which request it was; only a
    // filled one gets a strip.
    auto view = std::make_shared<ZoneAdView>(ZoneAdView{nextId_++, zoneId, top});
    if (!fills) {
      OnAdViewFailedToLoad.Invoke(view);
      return;
    }
    bannerStrips_.emplace_back(view->id, ads_.AddBanner(kNetworkName, top));
    OnAdViewLoaded.Invoke(view);
  });
}

void DesktopZoneAds::ShowAd(const std::shared_ptr<ZoneAd>& ad) {
  if (!ad) return;
  const bool rewarded = IsRewardedZone(ad->zoneId);
  DesktopAdCard card;
  card.owner = this;
  card.kind = rewarded ? AdKind::Video : AdKind::Interstitial;
  card.network = kNetworkName;
  card.duration = rewarded ? ads_.screen.videoSeconds : ads_.screen.interstitialAutoCloseSeconds;
  card.skipHalfway = rewarded && ads_.zone.video.skipVideo;
  card.ended = [this, ad, rewarded](bool completed) {
    ads_.Post(this, 0, [this, ad, rewarded, completed] {
      // The reward goes out before the close event, and only for a rewarded video that ran to
      // completion.
      if (rewarded && completed) OnRewardGranted.Invoke(ad->zoneId, true, "coins", 1);
      OnClosed.Invoke(ad);
    });
  };
  ads_.ShowCard(std::move(card));
}

void DesktopZoneAds::DestroyAdView(const std::shared_ptr<ZoneAdView>& view) {
  if (!view) return;
  auto strip = std::find_if(bannerStrips_.begin(), bannerStrips_.end(),
                            [&view](const auto& entry) { return entry.first == view->id; });
  // A view that failed to load or was already destroyed has no entry, so repeated calls do
  // nothing.
  if (strip == bannerStrips_.end()) return;
  ads_.RemoveBanner(strip->second);
  bannerStrips_.erase(strip);
}

}  // namespace engine
