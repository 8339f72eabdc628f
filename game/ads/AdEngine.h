#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/services/Http.h"
#include "engine/services/PlacementAdClient.h"
#include "engine/services/ZoneAdClient.h"

namespace taxi {

// The in-house ad manager. The maker's ad server says, per kind of ad and per install, which
// networks are tried and in which order (3 the ad service, 4 the zone network, 6 the placement
// network); a request goes to the first network of its list and moves on whenever one has
// nothing to show. Screens reach it through `_instance`; the prompts listen to its events.
class AdEngine : public engine::Behaviour {
  TAXI_COMPONENT(AdEngine)

 public:
  static constexpr int AD_SERVICE = 3;
  static constexpr int ZONE_NETWORK = 4;
  static constexpr int PLACEMENT_NETWORK = 6;

  using LoadingAd = std::function<void()>;
  using AdComplete = std::function<void()>;
  using InterLoadingAd = std::function<void()>;
  using InterAdComplete = std::function<void()>;

  static inline AdEngine* _instance = nullptr;
  static inline bool isRemoveAds = false;          // no banner, no interstitial
  static inline bool is_Zone_Configured = false;   // the zone network finished configuring
  static inline bool videoAdReward = false;        // a rewarded view finished; the reward is due
  static inline engine::Event<> OnLoadingAd;       // a video chain starts
  static inline engine::Event<> OnAdLoaded;        // a video is ready, or none could be had
  static inline engine::Event<> OnSorryPrompt;     // a rewarded video cannot be had
  static inline engine::Event<> OnInterLoadingAd;  // game over asks for an interstitial, online
  static inline engine::Event<> OnInterAdLoaded;   // an interstitial is ready, or none is

  // The network orders per kind and the position of the network being tried.
  std::vector<int> bannerPriority, fulladPriority, videoadPriority;
  int bannerPriorityIndex = 0, fullAdPriorityIndex = 0, videoAdPriorityIndex = 0;
  int bannerId = 3, fullAdId = 3, rewardAdId = 3;
  int fulladType = 1;       // 1 an interstitial, 2 a video from the video list, else nothing
  bool rewardedAd = false;  // the video under way is a rewarded one
  bool is_banner = false;   // a screen wants a banner
  bool RemoveItem = false;

  std::string appid;  // the app's number on the ad server
  std::string url;    // the start-up check
  std::string deviceId, versionName, osVersion, model, appname, language;
  std::string android_id, packageName;

  // The zone network's held ads and banner views.
  std::shared_ptr<engine::ZoneAd> Ad;               // a rewarded video, loaded, not yet shown
  std::shared_ptr<engine::ZoneAd> Ad_interstitial;  // an interstitial, loaded, not yet shown
  bool zonevideoad = false;
  bool ZoneReqFail = false;  // the current zone request's failure was handled
  std::vector<std::shared_ptr<engine::ZoneAdView>> arrayList;
  std::shared_ptr<engine::ZoneAdView> Zone_adView;

  // The placement network's current ads.
  std::shared_ptr<engine::PlacementInterstitialAd> interstitialAd;
  bool isLoaded = false, didClose = false;
  std::shared_ptr<engine::PlacementRewardedVideoAd> rewardedVideoAd;
  bool isLoadedvideo = false, didClosevideo = false;
  std::string interstitialPlacementId, rewardedPlacementId;

  // Game over: an interstitial (or a video standing in for one).
  void fullAd();
  // The watch-video buttons: a rewarded video.
  void videoAd();
  void UnHideAds();
  void UnHideAds(bool Top);
  void HideAds();
  // A network's answer to an interstitial or video request.
  void showAfterResponse(bool show);
  void showVideoAfterResponse(bool show);
  void Banner_load_failed();
  // The ad service finished initialising or loaded its banner: a banner that a screen still
  // wants goes up now instead of waiting for the screen's next call.
  void ServiceBannerReady();
  // The next banner network (wrapping to the front); returns its code.
  int change_bannerPriority();
  void init_banner(int code);
  // The zone network's public operations that show a held ad.
  void Fullad_zone();
  void PlayAd();

  // Reads a server list ("4#3") into `list`: cleared, then every leading readable code.
  static void ReadCodes(std::string_view body, std::vector<int>& list);
  // Reads the interstitial answer ("6#3#4~1") into the list and the display type.
  static void ReadInterstitialAnswer(std::string_view body, std::vector<int>& list, int& type);
  // A signed 32-bit decimal with optional white space round it.
  static bool ReadInt32(std::string_view text, int& value);

  void Reflect(engine::Reflector& r) override;
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  enum class ListKind { Banner, Interstitial, Video };

  engine::Routine StartUpCheck();
  engine::Routine FetchList(ListKind kind, std::string path);
  void ReadDescription();
  engine::HttpForm DescriptionForm() const;

  void removeExtraBanId();
  void removeExtraFullId();
  void removeExtraVideoId();
  void RemoveUnsupported(std::vector<int>& list, const std::vector<int>& supported);
  void initializebannerSdk();
  void initializefulladSdk();
  void initializevideoadSdk();
  void InitNetworksOf(const std::vector<int>& list);

  void intertetialvideoAd();
  void showIntertetialAd();
  // The network is set up and may be asked (a network that is not is never asked).
  static bool NetworkReady(int code);
  void CheckRequestFullad();
  void CheckRequestVideoad(bool withLog);
  void ShowFullAdOf(int code);
  void ShowVideoOf(int code);
  void ShowBannerOf(bool top, bool serviceAtTop);
  void OnVideoRewarded();

  // The zone network.
  void ConfigureAds();
  void RequestFullad();
  void RequestvideoAd();
  void RequestBannerAd(bool top);
  // The placement network.
  void InitPlacement();
  void LoadPlacementInterstitial();
  void ShowPlacementInterstitial();
  void LoadRewardedVideo();
  void ShowRewardedVideo();

  static bool Online();

  bool serviceBannerAtTop_ = false;  // where the last banner request puts the service's strip

  const std::vector<int> BannersdkArray = {3, 4};
  const std::vector<int> FullsdkArray = {3, 4, 6};
  const std::vector<int> RewardedsdkArray = {3, 4, 6};
};

}  // namespace taxi
