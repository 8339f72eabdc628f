#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"

namespace engine {

// A loaded full-screen ad of the zone network (an interstitial or a rewarded video: the zone
// decides), held until it is shown.
struct ZoneAd {
  int id = 0;
  std::string zoneId;
};

// A banner view the zone network placed on the screen.
struct ZoneAdView {
  int id = 0;
  std::string zoneId;
  bool top = false;
};

enum class ZoneAdSize { Banner };
enum class ZoneAdPosition { Top, Bottom };
enum class ZoneAdOrientation { Portrait, Landscape, All };

// Targeting data handed to the network at configuration.
struct ZoneUserMetadata {
  int age = 0;
  std::string gender;
  std::vector<std::string> interests;
  double latitude = 0;
  double longitude = 0;
  std::string zipCode;
  int householdIncome = 0;
  std::string maritalStatus;
  std::string educationLevel;
  std::map<std::string, std::string> custom;
};

struct ZoneAppOptions {
  bool gdprRequired = false;
  std::string gdprConsentString;
  std::string userId;
  ZoneAdOrientation orientation = ZoneAdOrientation::All;
  std::map<std::string, std::string> custom;
  ZoneUserMetadata metadata;
};

// Options of one request; the network's defaults when empty.
struct ZoneAdOptions {
  std::map<std::string, std::string> custom;
};

// The zone-based video network: configured once with an application id and its zones, then asked
// for full-screen ads and banner views per zone. It answers through its events, later, on the main
// thread, never inside the call that caused them.
class ZoneAdClient {
 public:
  virtual ~ZoneAdClient();

  static ZoneAdClient& Current();
  static void SetCurrent(std::unique_ptr<ZoneAdClient> client);

  virtual void Configure(const std::string& appId, const ZoneAppOptions& options,
                         const std::vector<std::string>& zoneIds) = 0;
  virtual void RequestInterstitialAd(const std::string& zoneId, const ZoneAdOptions* options) = 0;
  virtual void RequestAdView(const std::string& zoneId, ZoneAdSize size, ZoneAdPosition position,
                             const ZoneAdOptions* options) = 0;
  virtual void ShowAd(const std::shared_ptr<ZoneAd>& ad) = 0;
  virtual void DestroyAdView(const std::shared_ptr<ZoneAdView>& view) = 0;

  Event<const std::vector<std::string>&> OnConfigurationCompleted;  // the configured zones
  Event<const std::shared_ptr<ZoneAd>&> OnRequestInterstitial;      // an ad filled
  Event<const std::string&> OnRequestInterstitialFailedWithZone;    // no ad for the zone
  Event<const std::shared_ptr<ZoneAdView>&> OnAdViewLoaded;
  Event<const std::shared_ptr<ZoneAdView>&> OnAdViewFailedToLoad;
  // zone, success, currency name, amount: the viewer watched a rewarded zone's video
  Event<const std::string&, bool, const std::string&, int> OnRewardGranted;
  Event<const std::shared_ptr<ZoneAd>&> OnClosed;
};

}  // namespace engine
