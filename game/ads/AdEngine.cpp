/*
 * Decides which of three ad networks serves banners, interstitials and rewarded videos, and
 * carries each request through them. Awake gathers settings and the device description; Start puts
 * default network orders in place and fetches a fresh one per ad kind, after which the networks
 * are set up. A full-screen request asks the first network of its list, and each failure report
 * moves it to the next until an ad loads or the list ends. The index and current id of each kind
 * are shared by the request, answer and show steps, so these must stay in step.
 */
#include "game/ads/AdEngine.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/services/Device.h"
#include "engine/services/PlayerPrefs.h"
#include "engine/services/Settings.h"
#include "game/ads/AdsManager.h"
#include "game/ads/Constants.h"
#include "game/ads/IntersitialService.h"
#include "game/ads/RewardService.h"
#include "game/ads/RewardVideoCalling.h"

namespace taxi {

TAXI_REGISTER_COMPONENT(AdEngine);

namespace {

// Answers are short lists; anything longer is not an answer of the ad server.
engine::HttpRequestSettings ListLimits() {
  engine::HttpRequestSettings limits;
  limits.maxBodyBytes = 4096;
  return limits;
}

bool Contains(const std::vector<int>& list, int code) {
  return std::find(list.begin(), list.end(), code) != list.end();
}

// isspace is undefined for negative arguments, and a plain char can be negative; hence the cast.
bool IsWhiteSpace(char c) {
  return std::isspace(static_cast<unsigned char>(c)) != 0;
}

}  // namespace

void AdEngine::Reflect(engine::Reflector& r) {
  r.Field("appid", appid);
  r.Field("interstitialPlacementId", interstitialPlacementId);
  r.Field("rewardedPlacementId", rewardedPlacementId);
  r.Handler("fullAd", [this] { fullAd(); });
  r.Handler("videoAd", [this] { videoAd(); });
  r.Handler("UnHideAds", [this] { UnHideAds(); });
  // Both forms of UnHideAds share one C++ name, so the one with an argument is registered under a
  // name of its own.
  r.Handler("UnHideAdsTop", [this] { UnHideAds(true); });
  r.Handler("HideAds", [this] { HideAds(); });
}

// ---- Creation and the server exchange ------------------------------------------------------

void AdEngine::Awake() {
  const engine::Settings& settings = engine::Settings::Current();
  url = settings.GetString("adServer.baseUrl") + "android/jsads1.aspx";
  // StartUpCheck reads url, which therefore has to be set before the coroutine is started.
  StartCoroutine(StartUpCheck(), "StartUpCheck");
  _instance = this;
  // Ids already set on the component win; the settings fill only the empty ones.
  if (appid.empty()) appid = settings.GetString("adServer.appId");
  if (interstitialPlacementId.empty()) {
    interstitialPlacementId = settings.GetString("ads.placement.interstitialPlacementId");
  }
  if (rewardedPlacementId.empty()) {
    rewardedPlacementId = settings.GetString("ads.placement.rewardedPlacementId");
  }
  Constants::Load(settings);
  // The purchase of "remove ads" is kept in the progress; it holds from the next start on.
  if (engine::PlayerPrefs::HasKey("isRemoveAds")) isRemoveAds = true;
  ReadDescription();
}

// Each source runs in a try of its own, so one that throws costs only its own field and the others
// are still read. This happens in Awake, so the values are in place when Start posts them with the
// list requests.
void AdEngine::ReadDescription() {
  // Each value stays empty when its source fails.
  auto read = [](std::string& field, const std::function<std::string()>& source) {
    try {
      field = source();
    } catch (const std::exception&) {
    }
  };
  const engine::Settings& settings = engine::Settings::Current();
  engine::Device& device = engine::Device::Current();
  read(android_id, [&device] { return device.uniqueIdentifier(); });
  read(packageName, [&settings] { return settings.GetString("app.packageName"); });
  read(versionName, [&settings] { return settings.GetString("app.version"); });
  read(language, [&device] { return device.systemLanguage(); });
  read(osVersion, [&device] { return device.operatingSystem(); });
  read(model, [&device] { return device.model(); });
  read(deviceId, [&device] { return device.uniqueIdentifier(); });
  read(appname, [&settings] { return settings.GetString("app.name"); });
}

engine::HttpForm AdEngine::DescriptionForm() const {
  return {{"id", deviceId}, {"AppId", appid},     {"appver", versionName}, {"osver", osVersion},
          {"model", model}, {"appname", appname}, {"language", language}};
}

// The request itself is the point here: the answer is awaited and then dropped, whether it
// succeeded or not.
engine::Routine AdEngine::StartUpCheck() {
  auto response = engine::Http::Current().Get(url, ListLimits());
  while (!response->done) co_await engine::NextFrame{};
}

void AdEngine::Start() {
  // The defaults go in before the fetches, so an ad asked for before the answers arrive, or after
  // they fail, still finds an order to follow.
  videoadPriority = RewardedsdkArray;
  fulladPriority = FullsdkArray;
  bannerPriority = BannersdkArray;
  engine::Device::Current().SetKeepAwake(true);
  // The three fetches run side by side and may finish in any order; each one writes only the list
  // and the current id of its own ad kind.
  StartCoroutine(FetchList(ListKind::Banner, "sdk/banner.aspx"), "BannerList");
  StartCoroutine(FetchList(ListKind::Interstitial, "sdk/inter.aspx"), "InterList");
  StartCoroutine(FetchList(ListKind::Video, "sdk/reward.aspx"), "VideoList");
}

// The path is taken by value because the coroutine outlives the call: a reference to the caller's
// temporary string would dangle after the first suspension, and the log line below still needs it.
engine::Routine AdEngine::FetchList(ListKind kind, std::string path) {
  const std::string base = engine::Settings::Current().GetString("adServer.baseUrl");
  auto response = engine::Http::Current().PostForm(base + path, DescriptionForm(), ListLimits());
  while (!response->done) co_await engine::NextFrame{};
  if (!response->ok) {
    engine::Log::Info("AdEngine: no answer for " + path + " (" + response->error +
                      "); the default network order stays");
  }
  // Set-up runs after a failed request too, then with the default order. Only the parsing depends
  // on a good answer.
  switch (kind) {
    case ListKind::Banner:
      if (response->ok) ReadCodes(response->body, bannerPriority);
      initializebannerSdk();
      break;
    case ListKind::Interstitial:
      if (response->ok) ReadInterstitialAnswer(response->body, fulladPriority, fulladType);
      initializefulladSdk();
      break;
    case ListKind::Video:
      if (response->ok) ReadCodes(response->body, videoadPriority);
      initializevideoadSdk();
      break;
  }
}

// Accepts a text only if all of it is one int, apart from outer white space and a single leading
// plus. " 12 ", "+7" and "-3" pass; "", "7a", "+-3" and "3000000000" fail and leave value
// untouched.
bool AdEngine::ReadInt32(std::string_view text, int& value) {
  while (!text.empty() && IsWhiteSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsWhiteSpace(text.back())) text.remove_suffix(1);
  // from_chars does not take a plus sign, so it is removed first. The check for a minus behind it
  // keeps "+-3" from being read as -3.
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && text.front() == '-') return false;
  }
  // Parsing into a wider type lets the range check below reject numbers that do not fit an int;
  // those too large even for long long already come back as an error.
  long long parsed = 0;
  const char* end = text.data() + text.size();
  auto [last, error] = std::from_chars(text.data(), end, parsed);
  if (error != std::errc() || last != end) return false;
  if (parsed < std::numeric_limits<int>::min() || parsed > std::numeric_limits<int>::max()) {
    return false;
  }
  value = static_cast<int>(parsed);
  return true;
}

// Replaces the list by the codes between the '#' signs and stops at the first piece that is not a
// number, keeping the ones before it: "3#1#x#2" gives 3 and 1. The old content goes first, so an
// empty body leaves an empty list.
void AdEngine::ReadCodes(std::string_view body, std::vector<int>& list) {
  list.clear();
  while (true) {
    const size_t hash = body.find('#');
    int code = 0;
    // Without a further '#' the position is npos and substr takes the whole rest, so the last code
    // needs no closing sign. After "3#" the empty rest ends the loop with 3 kept.
    if (!ReadInt32(body.substr(0, hash), code)) return;
    list.push_back(code);
    if (hash == std::string_view::npos) return;
    body.remove_prefix(hash + 1);
  }
}

// The type stands behind the last '~' and the codes before the first: "2#3~1" gives the codes 2
// and 3 and the type 1. A body without '~' is a type alone and leaves the list as it was. If the
// type cannot be read, neither of the two changes.
void AdEngine::ReadInterstitialAnswer(std::string_view body, std::vector<int>& list, int& type) {
  const size_t lastTilde = body.rfind('~');
  const std::string_view typeText =
      lastTilde == std::string_view::npos ? body : body.substr(lastTilde + 1);
  if (!ReadInt32(typeText, type)) return;
  if (lastTilde == std::string_view::npos) return;
  ReadCodes(body.substr(0, body.find('~')), list);
}

// ---- Lists and set-up ----------------------------------------------------------------------

void AdEngine::RemoveUnsupported(std::vector<int>& list, const std::vector<int>& supported) {
  // The index moves on only when nothing was erased, since erasing shifts the next code into place
  // i. The remaining codes keep their order, which is the order in which the networks are asked.
  for (size_t i = 0; i < list.size();) {
    RemoveItem = !Contains(supported, list[i]);
    if (RemoveItem) {
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
}

void AdEngine::removeExtraBanId() {
  RemoveUnsupported(bannerPriority, BannersdkArray);
}

void AdEngine::removeExtraFullId() {
  RemoveUnsupported(fulladPriority, FullsdkArray);
}

void AdEngine::removeExtraVideoId() {
  RemoveUnsupported(videoadPriority, RewardedsdkArray);
}

void AdEngine::initializebannerSdk() {
  // An empty list selects AD_SERVICE as the current id and returns without setting up a network.
  if (bannerPriority.empty()) {
    bannerId = AD_SERVICE;
    return;
  }
  removeExtraBanId();
  // Removing unsupported codes may have shortened or emptied the list, so the index is checked
  // again; if it no longer fits, the current id stays.
  if (bannerPriorityIndex < static_cast<int>(bannerPriority.size())) {
    bannerId = bannerPriority[static_cast<size_t>(bannerPriorityIndex)];
  }
  // Banners set up only the network in use; the next one has its turn when a failed banner moves
  // the index on.
  init_banner(bannerId);
}

void AdEngine::init_banner(int code) {
  if (code == AD_SERVICE) {
    if (AdsManager::instance) AdsManager::instance->InitializeAds();
  } else if (code == PLACEMENT_NETWORK) {
    InitPlacement();
  } else if (code == ZONE_NETWORK) {
    if (!is_Zone_Configured) ConfigureAds();
  }
}

// Starts the networks of the whole list up front, not just the first. The request steps set up
// nothing themselves, so a chain that moves on after a failure relies on the next network having
// been started here.
void AdEngine::InitNetworksOf(const std::vector<int>& list) {
  if (Contains(list, ZONE_NETWORK) && !is_Zone_Configured) ConfigureAds();
  if (Contains(list, PLACEMENT_NETWORK)) InitPlacement();
  if (Contains(list, AD_SERVICE) && AdsManager::instance) AdsManager::instance->InitializeAds();
}

void AdEngine::initializefulladSdk() {
  if (fulladPriority.empty()) {
    fullAdId = AD_SERVICE;
    return;
  }
  // Filtering comes before set-up and choice, so that only supported networks are started and the
  // index counts supported codes.
  removeExtraFullId();
  InitNetworksOf(fulladPriority);
  if (fullAdPriorityIndex < static_cast<int>(fulladPriority.size())) {
    fullAdId = fulladPriority[static_cast<size_t>(fullAdPriorityIndex)];
  }
}

void AdEngine::initializevideoadSdk() {
  if (videoadPriority.empty()) {
    rewardAdId = AD_SERVICE;
    return;
  }
  removeExtraVideoId();
  InitNetworksOf(videoadPriority);
  if (videoAdPriorityIndex < static_cast<int>(videoadPriority.size())) {
    rewardAdId = videoadPriority[static_cast<size_t>(videoAdPriorityIndex)];
  }
}

bool AdEngine::Online() {
  return engine::Device::Current().reachability() != engine::NetworkReachability::NotReachable;
}

// ---- Interstitials -------------------------------------------------------------------------

void AdEngine::fullAd() {
  // The loading panel opens only once an interstitial is really asked for (see below), so a
  // player without ads never waits on a panel that no answer closes.
  if (!Online()) return;
  if (isRemoveAds) return;
  // Type 2 plays a video in place of the interstitial and type 1 shows a real interstitial; with
  // any other type nothing is shown.
  if (fulladType == 2 && !fulladPriority.empty()) {
    rewardedAd = false;
    intertetialvideoAd();
  } else if (fulladType == 1 && !fulladPriority.empty()) {
    showIntertetialAd();
  }
}

void AdEngine::intertetialvideoAd() {
  try {
    if (!Online()) return;
    // A video stands in for an interstitial only when at least two video networks are listed.
    if (videoadPriority.size() < 2) return;
    // With this flag off OnVideoRewarded returns at once, so a video shown as an interstitial
    // earns no reward although it runs through the same chain as a rewarded one.
    rewardedAd = false;
    videoAdPriorityIndex = 0;
    rewardAdId = videoadPriority.front();
    // The panel opens before the request goes out, so that even an immediate answer closes it
    // after it was opened. If the network is not ready the panel never opens.
    if (NetworkReady(rewardAdId)) OnLoadingAd.Invoke();
    CheckRequestVideoad(false);
  } catch (const std::exception& error) {
    engine::Log::Info(std::string("AdEngine: video as interstitial: ") + error.what());
  }
}

// Each request starts again at the head of the list, wherever the last one ended. front() needs a
// list that is not empty, which fullAd has checked.
void AdEngine::showIntertetialAd() {
  rewardedAd = false;
  fullAdPriorityIndex = 0;
  fullAdId = fulladPriority.front();
  if (NetworkReady(fullAdId)) OnInterLoadingAd.Invoke();
  CheckRequestFullad();
}

// A code that belongs to none of the three networks counts as not ready, so a chain that meets one
// ends instead of waiting for an answer.
bool AdEngine::NetworkReady(int code) {
  if (code == AD_SERVICE) return AdsManager::isInitializeAds && AdsManager::instance;
  if (code == PLACEMENT_NETWORK) return engine::PlacementAdClient::Current().IsInitialized();
  if (code == ZONE_NETWORK) return is_Zone_Configured;
  return false;
}

// Asks the current network only and returns; the zone and placement callbacks bring the result to
// showAfterResponse, which shows the ad or calls this again for the next network.
void AdEngine::CheckRequestFullad() {
  if (!NetworkReady(fullAdId)) {
    // Nobody is asked, so nobody answers: the chain ends here, and so does its panel.
    OnInterAdLoaded.Invoke();
    return;
  }
  if (fullAdId == AD_SERVICE) {
    AdsManager::instance->LoadInterstitial();
  } else if (fullAdId == PLACEMENT_NETWORK) {
    LoadPlacementInterstitial();
  } else if (fullAdId == ZONE_NETWORK) {
    RequestFullad();
  }
}

// With three networks in the list, failures move the index from 0 to 1 and then to 2; a third
// failure closes the panel without an ad. A success closes the panel first and then shows the ad
// of the network that is current.
void AdEngine::showAfterResponse(bool show) {
  if (show) {
    OnInterAdLoaded.Invoke();
    ShowFullAdOf(fullAdId);
    return;
  }
  // The size becomes an int before 1 is taken off: in unsigned arithmetic an empty list would give
  // a huge number and pass the test.
  if (fullAdPriorityIndex < static_cast<int>(fulladPriority.size()) - 1) {
    ++fullAdPriorityIndex;
    fullAdId = fulladPriority[static_cast<size_t>(fullAdPriorityIndex)];
    CheckRequestFullad();
  } else {
    OnInterAdLoaded.Invoke();
  }
}

void AdEngine::ShowFullAdOf(int code) {
  if (code == AD_SERVICE) {
    if (AdsManager::instance) AdsManager::instance->ShowInterstitial();
  } else if (code == PLACEMENT_NETWORK) {
    ShowPlacementInterstitial();
  } else if (code == ZONE_NETWORK) {
    Fullad_zone();
  }
}

// ---- Rewarded videos -----------------------------------------------------------------------

void AdEngine::videoAd() {
  try {
    if (!Online()) {
      OnSorryPrompt.Invoke();
      return;
    }
    if (videoadPriority.empty()) return;
    // Marks the video as one that earns a reward; OnVideoRewarded grants nothing without it.
    rewardedAd = true;
    videoAdPriorityIndex = 0;
    rewardAdId = videoadPriority.front();
    if (NetworkReady(rewardAdId)) OnLoadingAd.Invoke();
    CheckRequestVideoad(true);
  } catch (const std::exception& error) {
    engine::Log::Info(std::string("AdEngine: rewarded video: ") + error.what());
  }
}

void AdEngine::CheckRequestVideoad(bool withLog) {
  if (withLog) engine::Log::Info("CheckRequestVideoad " + std::to_string(rewardAdId));
  if (withLog && rewardAdId == AD_SERVICE) {
    engine::Log::Info(std::string("AdsManager.isInitializeAds ") +
                      (AdsManager::isInitializeAds ? "True" : "False"));
  }
  if (!NetworkReady(rewardAdId)) {
    // Nobody is asked, so nobody answers: the loading panel closes with the chain.
    OnAdLoaded.Invoke();
    return;
  }
  if (rewardAdId == AD_SERVICE) {
    AdsManager::instance->LoadRewarded();
  } else if (rewardAdId == PLACEMENT_NETWORK) {
    LoadRewardedVideo();
  } else if (rewardAdId == ZONE_NETWORK) {
    RequestvideoAd();
  }
}

// Serves rewarded videos and those shown as interstitials alike. When the last network has failed,
// the loading panel closes before the sorry prompt opens.
void AdEngine::showVideoAfterResponse(bool show) {
  if (show) {
    OnAdLoaded.Invoke();
    ShowVideoOf(rewardAdId);
    return;
  }
  if (videoAdPriorityIndex < static_cast<int>(videoadPriority.size()) - 1) {
    ++videoAdPriorityIndex;
    rewardAdId = videoadPriority[static_cast<size_t>(videoAdPriorityIndex)];
    CheckRequestVideoad(true);
  } else {
    OnAdLoaded.Invoke();
    OnSorryPrompt.Invoke();
  }
}

void AdEngine::ShowVideoOf(int code) {
  if (code == AD_SERVICE) {
    if (AdsManager::instance) AdsManager::instance->ShowRewarded();
  } else if (code == PLACEMENT_NETWORK) {
    ShowRewardedVideo();
  } else if (code == ZONE_NETWORK) {
    PlayAd();
  }
}

// Clearing rewardedAd makes the reward a single one per request: a further report for the same
// video returns at the first line.
void AdEngine::OnVideoRewarded() {
  if (!rewardedAd) return;
  rewardedAd = false;
  videoAdReward = true;
}

// ---- Banners -------------------------------------------------------------------------------

void AdEngine::UnHideAds() {
  ShowBannerOf(false, false);
}

void AdEngine::UnHideAds(bool Top) {
  ShowBannerOf(Top, true);
}

// The two flags place different networks: top is for a zone banner, serviceAtTop for one of
// AD_SERVICE. UnHideAds(false) thus puts a zone banner at the bottom but a service banner at the
// top.
void AdEngine::ShowBannerOf(bool top, bool serviceAtTop) {
  if (isRemoveAds || bannerPriority.empty()) return;
  // The wish for a banner and its position are kept before the readiness checks, so a network that
  // becomes ready later can still bring it up, through ServiceBannerReady or the zone
  // configuration callback.
  is_banner = true;
  serviceBannerAtTop_ = serviceAtTop;
  if (bannerId == AD_SERVICE) {
    if (!AdsManager::isInitializeAds || !AdsManager::instance) return;
    try {
      AdsManager::instance->ShowBanner(serviceAtTop ? BannerPos::Top_Center
                                                    : BannerPos::Bottom_Center);
    } catch (const std::exception& error) {
      engine::Log::Info(std::string("Exception :") + error.what());
    }
  } else if (bannerId == ZONE_NETWORK) {
    if (is_Zone_Configured) RequestBannerAd(top);
  }
}

// Repeats an earlier banner request at the position kept for it. Nothing happens once HideAds has
// cleared is_banner or another network has become the current one.
void AdEngine::ServiceBannerReady() {
  if (is_banner && bannerId == AD_SERVICE) ShowBannerOf(serviceBannerAtTop_, serviceBannerAtTop_);
}

void AdEngine::Banner_load_failed() {
  bannerId = change_bannerPriority();
  init_banner(bannerId);
}

// Unlike the full-screen chains this one goes round: with three networks the index runs 0, 1, 2
// and back to 0. An empty list leaves the current id alone.
int AdEngine::change_bannerPriority() {
  if (bannerPriority.empty()) return bannerId;
  if (bannerPriorityIndex < static_cast<int>(bannerPriority.size()) - 1) {
    ++bannerPriorityIndex;
  } else {
    bannerPriorityIndex = 0;
  }
  bannerId = bannerPriority[static_cast<size_t>(bannerPriorityIndex)];
  return bannerId;
}

void AdEngine::HideAds() {
  // With the wish cleared, a network that becomes ready after this call does not put the banner
  // back up.
  is_banner = false;
  for (const auto& view : arrayList) engine::ZoneAdClient::Current().DestroyAdView(view);
  arrayList.clear();
  if (AdsManager::isInitializeAds && AdsManager::instance) AdsManager::instance->HideBanner();
}

// ---- The zone network ----------------------------------------------------------------------

void AdEngine::ConfigureAds() {
  engine::ZoneAdClient& zone = engine::ZoneAdClient::Current();
  zone.OnConfigurationCompleted.Add(this, [this](const std::vector<std::string>& zones) {
    // A report without zones does not count as configured, and a repeated report is ignored.
    if (zones.empty() || is_Zone_Configured) return;
    is_Zone_Configured = true;
    if (is_banner) UnHideAds();
  });
  zone.OnRequestInterstitial.Add(this, [this](const std::shared_ptr<engine::ZoneAd>& ad) {
    if (!ad) return;
    // Both ad kinds arrive through this one event, and the zone id tells which chain is answered.
    // The ad has to be stored before the chain is told, because the chain shows it at once from
    // that field.
    if (ad->zoneId == Constants::CurrencyZoneID) {
      Ad = ad;
      zonevideoad = true;
      showVideoAfterResponse(true);
    } else if (ad->zoneId == Constants::InterstitialZoneID) {
      Ad_interstitial = ad;
      showAfterResponse(true);
    }
  });
  zone.OnRequestInterstitialFailedWithZone.Add(this, [this](const std::string& zoneId) {
    // Only the first failure after a request moves a chain on; a repeated report would step past
    // the network that is being asked by then. RequestFullad and RequestvideoAd clear the flag for
    // the next round.
    if (ZoneReqFail) return;
    if (zoneId == Constants::CurrencyZoneID) {
      showVideoAfterResponse(false);
    } else if (zoneId == Constants::InterstitialZoneID) {
      showAfterResponse(false);
    }
    ZoneReqFail = true;
  });
  zone.OnAdViewLoaded.Add(this, [this](const std::shared_ptr<engine::ZoneAdView>& view) {
    // One banner at a time: each screen asks again, and the views asked for before would
    // otherwise stay up beside the new one.
    for (const auto& shown : arrayList) {
      // The view just loaded may already be in the list, and it must not be destroyed along with
      // the old ones.
      if (shown != view) engine::ZoneAdClient::Current().DestroyAdView(shown);
    }
    arrayList.clear();
    // HideAds destroys the views it finds in this list, so the new one has to be in it to be taken
    // down later.
    arrayList.push_back(view);
    Zone_adView = view;
  });
  zone.OnAdViewFailedToLoad.Add(this, [this](const std::shared_ptr<engine::ZoneAdView>&) {
    // A failed view advances to the next banner network and sets that one up, the same steps as in
    // Banner_load_failed.
    bannerId = change_bannerPriority();
    init_banner(bannerId);
  });

  engine::ZoneAppOptions options;
  options.gdprRequired = true;
  options.gdprConsentString = "1";
  options.userId = "foo";
  options.orientation = engine::ZoneAdOrientation::All;
  options.custom["test_key"] = "Ajvcu Rgh Svkf!";
  options.metadata.age = 35;
  options.metadata.gender = "Male";
  options.metadata.interests = {"gaming", "hiking"};
  options.metadata.latitude = 47.6469425;
  options.metadata.longitude = -122.2004281;
  options.metadata.zipCode = "98033";
  options.metadata.householdIncome = 75000;
  options.metadata.maritalStatus = "Single";
  options.metadata.educationLevel = "Bachelors";
  options.metadata.custom["test_key_02"] = "Okqnm Qdqp Qqth?";
  // Configure comes after the handlers are attached, so that an answer which arrives at once is
  // not missed.
  zone.Configure(
      Constants::AppID, options,
      {Constants::InterstitialZoneID, Constants::AdViewZoneID, Constants::CurrencyZoneID});
}

void AdEngine::RequestFullad() {
  ZoneReqFail = false;
  engine::ZoneAdClient::Current().RequestInterstitialAd(Constants::InterstitialZoneID, nullptr);
}

void AdEngine::RequestvideoAd() {
  ZoneReqFail = false;
  engine::ZoneAdOptions options;
  engine::ZoneAdClient& zone = engine::ZoneAdClient::Current();
  zone.RequestInterstitialAd(Constants::CurrencyZoneID, &options);
  zone.OnRewardGranted.Add(
      this, [this](const std::string&, bool, const std::string&, int) { OnVideoRewarded(); });
}

void AdEngine::RequestBannerAd(bool top) {
  engine::ZoneAdOptions options;
  engine::ZoneAdClient::Current().RequestAdView(
      Constants::AdViewZoneID, engine::ZoneAdSize::Banner,
      top ? engine::ZoneAdPosition::Top : engine::ZoneAdPosition::Bottom, &options);
}

void AdEngine::Fullad_zone() {
  // A loaded ad is shown once: the pointer is dropped after ShowAd, and a second call without a
  // new load returns here.
  if (!Ad_interstitial) return;
  engine::ZoneAdClient::Current().ShowAd(Ad_interstitial);
  Ad_interstitial.reset();
}

void AdEngine::PlayAd() {
  if (!Ad) return;
  engine::ZoneAdClient::Current().ShowAd(Ad);
  zonevideoad = false;
  Ad.reset();
}

// ---- The placement network -----------------------------------------------------------------

void AdEngine::InitPlacement() {
  engine::PlacementAdClient& placement = engine::PlacementAdClient::Current();
  if (!placement.IsInitialized()) placement.Initialize();
}

// Makes a new ad object for each request and calls Load last, when the callbacks are in place to
// take even an immediate answer. The callbacks hold a plain pointer to this manager, which is why
// OnDestroy has to clear them.
void AdEngine::LoadPlacementInterstitial() {
  interstitialAd = engine::PlacementAdClient::Current().CreateInterstitial(interstitialPlacementId);
  interstitialAd->Register(gameObject().name());
  interstitialAd->loaded = [this] {
    isLoaded = true;
    didClose = false;
    showAfterResponse(true);
  };
  interstitialAd->failed = [this](const std::string&) { showAfterResponse(false); };
  interstitialAd->closed = [this] {
    didClose = true;
    if (interstitialAd) interstitialAd->Dispose();
  };
  interstitialAd->Load();
}

void AdEngine::ShowPlacementInterstitial() {
  if (interstitialAd) interstitialAd->Show();
  isLoaded = false;
}

void AdEngine::LoadRewardedVideo() {
  rewardedVideoAd = engine::PlacementAdClient::Current().CreateRewardedVideo(rewardedPlacementId);
  rewardedVideoAd->Register(gameObject().name());
  rewardedVideoAd->loaded = [this] {
    isLoadedvideo = true;
    // Clears the mark left by the video before, so that its end cannot count for this one.
    didClosevideo = false;
    showVideoAfterResponse(true);
  };
  rewardedVideoAd->failed = [this](const std::string&) { showVideoAfterResponse(false); };
  rewardedVideoAd->closed = [this] {
    didClosevideo = true;
    if (rewardedVideoAd) rewardedVideoAd->Dispose();
  };
  // The reward depends on the order of two events: closed sets didClosevideo, and
  // activityDestroyed then grants the reward. If the activity ends without closed, the pending
  // reward is cancelled instead.
  rewardedVideoAd->activityDestroyed = [this] {
    if (didClosevideo) {
      OnVideoRewarded();
    } else if (rewardedAd) {
      videoAdReward = false;
      rewardedAd = false;
    }
  };
  rewardedVideoAd->Load();
}

void AdEngine::ShowRewardedVideo() {
  try {
    if (rewardedVideoAd) rewardedVideoAd->Show();
  } catch (const std::exception& error) {
    engine::Log::Info(std::string("AdEngine: placement video: ") + error.what());
  }
  // Stands after the try block so that the flag is cleared even when Show throws.
  isLoadedvideo = false;
}

// ---- Frame and end -------------------------------------------------------------------------

void AdEngine::Update() {
  // Set again in every frame, so a false written elsewhere lasts only until the next Update.
  RewardVideoCalling::is_reward_btn = true;
}

void AdEngine::OnDestroy() {
  // Handlers were added with this as their key, and the same key takes them off. One left behind
  // would call into a destroyed object, so an event newly subscribed to in ConfigureAds or
  // RequestvideoAd needs its Remove here.
  engine::ZoneAdClient& zone = engine::ZoneAdClient::Current();
  zone.OnConfigurationCompleted.Remove(this);
  zone.OnRequestInterstitial.Remove(this);
  zone.OnRequestInterstitialFailedWithZone.Remove(this);
  zone.OnAdViewLoaded.Remove(this);
  zone.OnAdViewFailedToLoad.Remove(this);
  zone.OnRewardGranted.Remove(this);
  // The ads may still report after this manager is gone; they must not reach it.
  for (engine::PlacementAd* ad : {static_cast<engine::PlacementAd*>(interstitialAd.get()),
                                  static_cast<engine::PlacementAd*>(rewardedVideoAd.get())}) {
    if (!ad) continue;
    ad->Dispose();
    ad->loaded = nullptr;
    ad->failed = nullptr;
    ad->closed = nullptr;
    ad->activityDestroyed = nullptr;
  }
  // Another AdEngine may have put itself here in its own Awake; the check keeps the end of this
  // one from clearing that entry.
  if (_instance == this) _instance = nullptr;
}

}  // namespace taxi
