/*
 * Feeds the ad engine canned server answers and simulated ad networks, then checks which network
 * it asks, which events it raises and whether a reward is paid. A test usually puts its answers in
 * place, makes the manager, changes how the networks behave, asks for an ad and advances the world
 * with Step or Run. The results are read from the hub, which holds the requests, banners and the
 * card on screen, and from the engine's own fields. In the lists, code 3 is the ad service, 4 the
 * zone network and 6 the placement network. Several flags are static and outlive a world, so loops
 * that rebuild the world reset the ones they depend on.
 */
#include <gtest/gtest.h>

#include "engine/services/PlayerPrefs.h"
#include "engine/services/PreferenceStore.h"
#include "tests/engine/services/TempDirectory.h"
#include "tests/game/ads/AdsFixture.h"

using taxi::AdEngine;

namespace {

using AdEngineTest = AdsFixture;

// The codes are separated by # and reading stops at the first piece that is not a whole int,
// keeping what came before: "3#x#4" gives {3}, not {3, 4}. Blanks around a number and a single
// sign are accepted. A number too large for an int counts as unreadable, so "99999999999#3" gives
// an empty list.
TEST(AdEngineAnswers, ReadsCodesUpToTheFirstUnreadablePiece) {
  struct Case {
    const char* body;
    std::vector<int> codes;
  } cases[] = {
      {"4#3", {4, 3}}, {"3#6#4", {3, 6, 4}},    {"", {}},
      {"3#x#4", {3}},  {" 4 #\t3\r\n", {4, 3}}, {"+4#-3", {4, -3}},
      {"4#", {4}},     {"99999999999#3", {}},   {"#3", {}},
      {"4#+-3", {4}},
  };
  for (const Case& c : cases) {
    // The two sevens show that the list is replaced and not appended to, even when the answer
    // yields no codes.
    std::vector<int> list = {7, 7};
    AdEngine::ReadCodes(c.body, list);
    EXPECT_EQ(list, c.codes) << '"' << c.body << '"';
  }
}

// The type is settled before the list is touched. "6~x" has an unreadable type, so both values
// stay as they were, while a bare "2" is read as a type and leaves the list alone. In "4~6~1" the
// list comes from before the first tilde and the type from after the last, so the 6 in the middle
// is dropped.
TEST(AdEngineAnswers, ReadsTheInterstitialTypeAfterTheLastTilde) {
  struct Case {
    const char* body;
    std::vector<int> codes;
    int type;
  } cases[] = {
      {"6#3#4~1", {6, 3, 4}, 1}, {"6#3~2", {6, 3}, 2}, {"6#3", {9}, 5}, {"2", {9}, 2},
      {"6~x", {9}, 5},           {"4~6~1", {4}, 1},
  };
  for (const Case& c : cases) {
    // Neither 9 nor 5 occurs in an answer, so finding them afterwards means that the answer left
    // that value alone.
    std::vector<int> list = {9};
    int type = 5;
    AdEngine::ReadInterstitialAnswer(c.body, list, type);
    EXPECT_EQ(list, c.codes) << c.body;
    EXPECT_EQ(type, c.type) << c.body;
  }
}

// A single step is enough to send all four posts, and their order is fixed: the device description
// first, then the banner, interstitial and reward lists. The form's field order is checked as well
// as its names.
TEST_F(AdEngineTest, PostsTheDeviceDescriptionOncePerKind) {
  MakeManager();
  Step();
  // This has to stop the test on failure, because the lines below index the requests directly.
  ASSERT_EQ(server->requests.size(), 4u);
  EXPECT_EQ(server->requests[0].url, "http://ads.test/android/jsads1.aspx");
  EXPECT_EQ(server->requests[1].url, "http://ads.test/sdk/banner.aspx");
  EXPECT_EQ(server->requests[2].url, "http://ads.test/sdk/inter.aspx");
  EXPECT_EQ(server->requests[3].url, "http://ads.test/sdk/reward.aspx");
  std::vector<std::string> names;
  for (const auto& field : server->requests[1].form) names.push_back(field.first);
  EXPECT_EQ(names, (std::vector<std::string>{"id", "AppId", "appver", "osver", "model", "appname",
                                             "language"}));
  EXPECT_EQ(server->requests[1].form[1].second, "1234");
}

// The first usable code becomes bannerId. The placement network has no place in a banner list, so
// "6#4" is cut to {4} and the zone network is current. With an empty list bannerId stays at its
// starting value of 3. The zone network is configured only when a 4 survives the reading, which
// "3#x#4" does not achieve.
TEST_F(AdEngineTest, BannerAnswersSetTheListAndTheNetwork) {
  struct Case {
    const char* body;
    std::vector<int> list;
    int bannerId;
    bool zoneConfigured;
  } cases[] = {
      {"4#3", {4, 3}, 4, true},
      {"6#4", {4}, 4, true},
      {"", {}, 3, false},
      {"3#x#4", {3}, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    world = std::make_unique<engine::World>();
    // The flag is static, so a new world does not clear it, and the first case's true would
    // otherwise carry into the cases that expect false.
    AdEngine::is_Zone_Configured = false;
    // The other lists leave the zone network out, so only the banner list can configure it.
    server->answers = {{"sdk/banner.aspx", {true, c.body}},
                       {"sdk/inter.aspx", {true, "3~1"}},
                       {"sdk/reward.aspx", {true, "3"}}};
    AdEngine* ads = ReadyManager();
    EXPECT_EQ(ads->bannerPriority, c.list);
    EXPECT_EQ(ads->bannerId, c.bannerId);
    EXPECT_EQ(AdEngine::is_Zone_Configured, c.zoneConfigured);
  }
}

// An empty answer from a server that was reached differs from no answer at all: it empties the
// list and turns banners off, where an unreachable server leaves the default {3, 4} in force.
TEST_F(AdEngineTest, AnEmptyBannerListShowsNoBanner) {
  server->answers = {{"sdk/banner.aspx", {true, ""}}};
  AdEngine* ads = ReadyManager();
  ads->UnHideAds(true);
  Run(0.5f);
  EXPECT_FALSE(ads->is_banner);
  EXPECT_TRUE(hub.banners().empty());
}

// No answers are set here, so the defaults remain. The banner list lacks code 6 even by default,
// and the zone and placement networks are still set up from the other two lists.
TEST_F(AdEngineTest, AnUnreachableServerKeepsTheSupportedSets) {
  AdEngine* ads = ReadyManager();
  EXPECT_EQ(ads->bannerPriority, (std::vector<int>{3, 4}));
  EXPECT_EQ(ads->fulladPriority, (std::vector<int>{3, 4, 6}));
  EXPECT_EQ(ads->videoadPriority, (std::vector<int>{3, 4, 6}));
  EXPECT_TRUE(taxi::AdsManager::isInitializeAds);
  EXPECT_TRUE(AdEngine::is_Zone_Configured);
  EXPECT_TRUE(placement->IsInitialized());
}

// Type 2 takes its network from the video list and ignores the order of the interstitial list. The
// answer puts 6 first, yet the service (3) is asked, because the untouched video list {3, 4, 6}
// begins with it.
TEST_F(AdEngineTest, InterstitialTypeTwoServesAVideoFromTheVideoList) {
  server->answers = {{"sdk/inter.aspx", {true, "6#3~2"}}};
  AdEngine* ads = ReadyManager();
  EXPECT_EQ(ads->fulladPriority, (std::vector<int>{6, 3}));
  EXPECT_EQ(ads->fulladType, 2);
  RecordEvents();
  ads->fullAd();
  Run(0.3f);
  EXPECT_EQ(hub.requests().back(), "service video");
  ASSERT_TRUE(hub.card());
  EXPECT_EQ(hub.card()->kind, engine::AdKind::Video);
  Run(1.2f);  // watched to its end: a video in place of an interstitial pays nothing
  EXPECT_FALSE(AdEngine::videoAdReward);
  // The video's own loading panel stands in for the interstitial's and closes with its answer.
  EXPECT_EQ(events, (std::vector<std::string>{"OnLoadingAd", "OnAdLoaded"}));
}

// A video list of one network is refused without an event or a card, although the interstitial
// list holds two. With "3#6" the same request is served.
TEST_F(AdEngineTest, AVideoAsInterstitialNeedsTwoVideoNetworks) {
  struct Case {
    const char* videoList;
    bool served;
    std::vector<std::string> events;
  } cases[] = {{"3", false, {}}, {"3#6", true, {"OnLoadingAd", "OnAdLoaded"}}};
  RecordEvents();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.videoList);
    world = std::make_unique<engine::World>();
    server->answers = {{"sdk/inter.aspx", {true, "6#3~2"}},
                       {"sdk/reward.aspx", {true, c.videoList}}};
    AdEngine* ads = ReadyManager();
    // Only the events of the coming request should count, not those of set-up or of the case
    // before.
    events.clear();
    ads->fullAd();
    Run(0.3f);
    EXPECT_EQ(hub.card().has_value(), c.served);
    EXPECT_EQ(events, c.events);
    // The hub is shared by all cases, so a served video is played to its end here, or its card
    // could still be up in the next case.
    Run(1.2f);
  }
}

// Game over with nothing to ask for opens no loading panel; one whose network is not set up
// closes it at once, since no answer will come.
TEST_F(AdEngineTest, TheLoadingPanelOpensOnlyForAnAdThatIsAskedFor) {
  // The events column separates two outcomes. An empty one means the request was dropped before a
  // panel was involved. A lone closing event means a network was chosen but is not configured, and
  // it comes without an opening event before it. The closing event follows the path taken:
  // OnInterAdLoaded for "4~1", OnAdLoaded for a video served under type 2.
  struct Case {
    const char* name;
    const char* interAnswer;
    const char* videoList;
    bool removeAds;
    bool zoneUnconfigured;
    std::vector<std::string> events;
  } cases[] = {
      {"remove-ads bought", "3~1", "3#4#6", true, false, {}},
      {"unknown interstitial type", "3~7", "3#4#6", false, false, {}},
      {"empty interstitial list", "~1", "3#4#6", false, false, {}},
      {"video as interstitial, one video network", "3~2", "3", false, false, {}},
      {"interstitial network not set up", "4~1", "3#4#6", false, true, {"OnInterAdLoaded"}},
      {"video network not set up", "3~2", "4#3", false, true, {"OnAdLoaded"}},
  };
  RecordEvents();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    world = std::make_unique<engine::World>();
    server->answers = {{"sdk/inter.aspx", {true, c.interAnswer}},
                       {"sdk/reward.aspx", {true, c.videoList}}};
    AdEngine* ads = ReadyManager();
    // Both flags are changed after the manager is ready, since set-up works on them too: it reads
    // the stored purchase and configures the zone network when a list names it.
    AdEngine::isRemoveAds = c.removeAds;
    if (c.zoneUnconfigured) AdEngine::is_Zone_Configured = false;
    events.clear();
    ads->fullAd();
    Run(1);
    EXPECT_EQ(events, c.events);
    EXPECT_FALSE(hub.card());
    // Static again: left true, it would suppress the interstitials of the cases that follow.
    AdEngine::isRemoveAds = false;
  }
}

// Without a tilde the whole answer is tried as a type, and "6#3" is not a number, so the default
// list and type 1 both stay.
TEST_F(AdEngineTest, InterstitialAnswerWithoutTildeChangesNothing) {
  server->answers = {{"sdk/inter.aspx", {true, "6#3"}}};
  AdEngine* ads = ReadyManager();
  EXPECT_EQ(ads->fulladPriority, (std::vector<int>{3, 4, 6}));
  EXPECT_EQ(ads->fulladType, 1);
}

// The three networks are asked in list order, each once, and the chain ends after the last instead
// of starting over. The loading panel opens once and closes once for the whole chain, not once per
// network.
TEST_F(AdEngineTest, InterstitialChainTriesEachNetworkThenGivesUp) {
  AdEngine* ads = ReadyManager();
  hub.service.interstitial.fill = false;
  hub.zone.interstitial.fill = false;
  hub.placement.interstitial.fill = false;
  RecordEvents();
  // Set-up makes requests of its own, so only those added after this count are compared.
  const size_t before = hub.requests().size();
  ads->fullAd();
  Run(1);
  const std::vector<std::string> asked(hub.requests().begin() + static_cast<long>(before),
                                       hub.requests().end());
  EXPECT_EQ(asked, (std::vector<std::string>{"service interstitial", "zone interstitial",
                                             "placement interstitial"}));
  EXPECT_EQ(events, (std::vector<std::string>{"OnInterLoadingAd", "OnInterAdLoaded"}));
  EXPECT_FALSE(hub.card());
}

// A refusal by the service moves fullAdId on to the next code in {3, 4, 6}, and the loading panel
// closes only once the second network has filled.
TEST_F(AdEngineTest, InterstitialFromTheSecondNetworkIsShown) {
  AdEngine* ads = ReadyManager();
  hub.service.interstitial.fill = false;
  RecordEvents();
  ads->fullAd();
  Run(0.5f);
  EXPECT_EQ(ads->fullAdId, AdEngine::ZONE_NETWORK);
  ASSERT_TRUE(hub.card());
  EXPECT_EQ(hub.card()->network, "Zone network");
  // The interstitial and the video set-up each registered the zone's fill handler.
  EXPECT_EQ(events,
            (std::vector<std::string>{"OnInterLoadingAd", "OnInterAdLoaded", "OnInterAdLoaded"}));
}

// The loading event must be answered before the apology so that the two panels do not overlap.
// rewardAdId stays on the last network tried.
TEST_F(AdEngineTest, VideoChainsLastFailureClosesTheLoadingThenSaysSorry) {
  AdEngine* ads = ReadyManager();
  for (auto* network : {&hub.service, &hub.zone, &hub.placement}) network->video.fill = false;
  RecordEvents();
  ads->videoAd();
  Run(1);
  EXPECT_EQ(events, (std::vector<std::string>{"OnLoadingAd", "OnAdLoaded", "OnSorryPrompt"}));
  EXPECT_EQ(ads->rewardAdId, AdEngine::PLACEMENT_NETWORK);
}

// The video's apology is raised inside the call, before a frame has run. An interstitial raises no
// event at all, even after half a second.
TEST_F(AdEngineTest, OfflineVideoIsSorryAtOnceAndOfflineInterstitialIsNothing) {
  AdEngine* ads = ReadyManager();
  SetOnline(false);
  RecordEvents();
  ads->videoAd();
  EXPECT_EQ(events, (std::vector<std::string>{"OnSorryPrompt"}));
  events.clear();
  ads->fullAd();
  Run(0.5f);
  EXPECT_TRUE(events.empty());
}

// The list has two entries, so the position goes 0, 1, 0, 1 and the codes after each failure are
// 4, 3, 4. The failure handler is called directly, without a network behind it.
TEST_F(AdEngineTest, ThreeBannerFailuresWrapRoundTheList) {
  AdEngine* ads = ReadyManager();
  ASSERT_EQ(ads->bannerPriority, (std::vector<int>{3, 4}));
  std::vector<int> codes;
  for (int i = 0; i < 3; ++i) {
    ads->Banner_load_failed();
    codes.push_back(ads->bannerId);
  }
  EXPECT_EQ(codes, (std::vector<int>{4, 3, 4}));
}

// The refused load moves bannerId from 3 to 4. The second call is then made with the zone network
// current.
TEST_F(AdEngineTest, AFailedServiceBannerMovesToTheZoneNetworksBanner) {
  AdEngine* ads = ReadyManager();
  hub.service.banner.fill = false;
  ads->UnHideAds(true);  // the first call only loads the service's banner
  Run(0.3f);
  EXPECT_EQ(ads->bannerId, AdEngine::ZONE_NETWORK);
  ads->UnHideAds(true);
  Run(0.3f);
  ASSERT_EQ(hub.banners().size(), 1u);
  EXPECT_TRUE(hub.banners()[0].top);
  EXPECT_EQ(hub.banners()[0].network, "Zone network");
}

// The fill is matched by its zone and not by rewardAdId, which points at another network here. The
// event is raised by hand and bypasses the hub, so the engine keeps the ad but no card appears.
TEST_F(AdEngineTest, ZoneFillForTheVideoZoneShowsWhateverNetworkIsCurrent) {
  AdEngine* ads = ReadyManager();
  ads->rewardAdId = AdEngine::PLACEMENT_NETWORK;
  RecordEvents();
  zone->OnRequestInterstitial.Invoke(
      std::make_shared<engine::ZoneAd>(engine::ZoneAd{77, kVideoZone}));
  // The interstitial and the video set-up each registered the zone handlers: one fill answers
  // once per registration.
  ASSERT_EQ(zone->OnRequestInterstitial.Count(ads), 2u);
  EXPECT_EQ(events, (std::vector<std::string>(2, "OnAdLoaded")));
  ASSERT_TRUE(ads->Ad);
  EXPECT_EQ(ads->Ad->id, 77);
  EXPECT_FALSE(hub.card());
}

// The chain starts at index 0 with the zone network. If both reports counted, it would pass 6 at
// index 1 and end on 3 at index 2.
TEST_F(AdEngineTest, TwoZoneFailureReportsMakeOneStep) {
  server->answers = {{"sdk/reward.aspx", {true, "4#6#3"}}};
  AdEngine* ads = ReadyManager();
  hub.zone.video.fill = false;
  hub.placement.video.latencySeconds = 5;  // keeps the chain at the placement network
  zone->duplicateFailureReports = 1;
  // Latency, fill and the number of reports must all be set before this call, which starts the
  // chain.
  ads->videoAd();
  Run(0.3f);
  EXPECT_EQ(ads->videoAdPriorityIndex, 1);
  EXPECT_EQ(ads->rewardAdId, AdEngine::PLACEMENT_NETWORK);
}

struct VideoCase {
  // Becomes part of the test's name, so it must be unique and made of letters, digits or
  // underscores.
  const char* name;
  std::string list;
  bool skip;
  bool pays;
};

class RewardedVideoTest : public AdsFixture, public ::testing::WithParamInterface<VideoCase> {};

// Each list holds a single code, so no other network can step in and the outcome belongs to the
// one named. The card is gone after a skipped video just as after a watched one, so only
// videoAdReward tells them apart.
TEST_P(RewardedVideoTest, PaysOnlyForAWatchedRewardedVideo) {
  const VideoCase& c = GetParam();
  server->answers = {{"sdk/reward.aspx", {true, c.list}}};
  AdEngine* ads = ReadyManager();
  for (auto* network : {&hub.service, &hub.zone, &hub.placement}) network->video.skipVideo = c.skip;
  ads->videoAd();
  Run(0.3f);
  ASSERT_TRUE(hub.card());
  EXPECT_EQ(hub.card()->kind, engine::AdKind::Video);
  Run(1.5f);
  EXPECT_FALSE(hub.card());
  EXPECT_EQ(AdEngine::videoAdReward, c.pays);
  if (c.pays) {
    // Payment also has to clear rewardedAd, whichever network paid.
    EXPECT_FALSE(ads->rewardedAd);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Networks, RewardedVideoTest,
    ::testing::Values(VideoCase{"ServiceCompleted", "3", false, true},
                      VideoCase{"ServiceSkipped", "3", true, false},
                      VideoCase{"ZoneCompleted", "4", false, true},
                      VideoCase{"ZoneSkipped", "4", true, false},
                      VideoCase{"PlacementClosedThenDestroyed", "6", false, true},
                      VideoCase{"PlacementDestroyedWithoutClose", "6", true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The reward event alone decides the payment: its success argument is false and its last argument
// is 0, yet the reward flag is set.
TEST_F(AdEngineTest, ZoneRewardWithAFalseSuccessStillPays) {
  server->answers = {{"sdk/reward.aspx", {true, "4"}}};
  AdEngine* ads = ReadyManager();
  ads->videoAd();
  Step();
  zone->OnRewardGranted.Invoke(kVideoZone, false, "coins", 0);
  EXPECT_TRUE(AdEngine::videoAdReward);
}

// The count is checked both in the hub and in arrayList, so a replaced view must leave the screen
// and the engine's own list.
TEST_F(AdEngineTest, EachScreensBannerReplacesTheOneBefore) {
  server->answers = {{"sdk/banner.aspx", {true, "4"}}};
  AdEngine* ads = ReadyManager();
  // Menu, garage, menu again: each asks for its banner.
  for (bool top : {true, false, true}) {
    ads->UnHideAds(top);
    Run(0.3f);
    ASSERT_EQ(hub.banners().size(), 1u);
    EXPECT_EQ(hub.banners()[0].top, top);
    EXPECT_EQ(ads->arrayList.size(), 1u);
  }
}

TEST_F(AdEngineTest, HideAdsDestroysEveryZoneBanner) {
  server->answers = {{"sdk/banner.aspx", {true, "4"}}};
  AdEngine* ads = ReadyManager();
  ads->UnHideAds(true);
  Run(0.3f);
  // Views that arrive together, before any replaces another.
  const std::shared_ptr<engine::ZoneAdView> extra = ads->arrayList.at(0);
  // The same view is added twice more, so HideAds meets one view three times and must still end
  // with an empty list and no banner.
  ads->arrayList.push_back(extra);
  ads->arrayList.push_back(extra);
  EXPECT_EQ(ads->arrayList.size(), 3u);
  ads->HideAds();
  EXPECT_FALSE(ads->is_banner);
  EXPECT_TRUE(ads->arrayList.empty());
  EXPECT_TRUE(hub.banners().empty());
}

struct EarlyBannerCase {
  const char* name;
  bool top;          // UnHideAds(true) or UnHideAds()
  bool hiddenAgain;  // HideAds() before the banner has loaded
};

class EarlyServiceBannerTest : public AdsFixture,
                               public ::testing::WithParamInterface<EarlyBannerCase> {};

// A screen that asks before the service has initialised or loaded its banner still gets it.
TEST_P(EarlyServiceBannerTest, GoesUpOnceTheServiceHasOne) {
  const EarlyBannerCase& c = GetParam();
  hub.zone.initLatencySeconds = 5;  // its configuration would ask for a bottom banner itself
  AdEngine* ads = MakeManager();
  Step();  // the lists exist; the service is still initialising
  // If the service were already initialised, the request would no longer be early and the test
  // would prove nothing.
  ASSERT_FALSE(taxi::AdsManager::isInitializeAds);
  if (c.top) {
    ads->UnHideAds(true);
  } else {
    ads->UnHideAds();
  }
  // Hiding withdraws the remembered request, so the banner that loads later must not go up.
  if (c.hiddenAgain) ads->HideAds();
  // One second is long enough for the service and well short of the zone network's five, so a
  // banner seen afterwards comes from the service.
  Run(1);
  if (c.hiddenAgain) {
    EXPECT_TRUE(hub.banners().empty());
  } else {
    ASSERT_EQ(hub.banners().size(), 1u);
    EXPECT_EQ(hub.banners()[0].network, "Ad service");
    EXPECT_EQ(hub.banners()[0].top, c.top);
  }
}

INSTANTIATE_TEST_SUITE_P(Positions, EarlyServiceBannerTest,
                         ::testing::Values(EarlyBannerCase{"Top", true, false},
                                           EarlyBannerCase{"Bottom", false, false},
                                           EarlyBannerCase{"HiddenBeforeItLoads", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The manager counts as ready before the zone network is configured. UnHideAds can then only note
// the wish in is_banner, and the configuration a second later puts the banner up at the bottom, as
// asked.
TEST_F(AdEngineTest, ZoneNetworkConfiguringLateShowsTheWantedBanner) {
  server->answers = {{"sdk/banner.aspx", {true, "4"}}};
  hub.zone.initLatencySeconds = 1;
  AdEngine* ads = ReadyManager();
  ads->UnHideAds();
  EXPECT_TRUE(ads->is_banner);
  EXPECT_TRUE(hub.banners().empty());
  Run(1);
  ASSERT_EQ(hub.banners().size(), 1u);
  EXPECT_FALSE(hub.banners()[0].top);
}

TEST_F(AdEngineTest, RemoveAdsStopsBannersAndInterstitialsButNotVideos) {
  AdEngine* ads = ReadyManager();
  AdEngine::isRemoveAds = true;
  RecordEvents();
  // Two calls, because the first may only load the service's banner and one alone would show
  // nothing even without the purchase.
  for (int i = 0; i < 2; ++i) ads->UnHideAds(true);
  ads->fullAd();
  Run(1);
  EXPECT_TRUE(hub.banners().empty());
  EXPECT_FALSE(hub.card());
  EXPECT_TRUE(events.empty()) << "no loading panel for an ad that is never asked for";
  ads->videoAd();
  Run(0.3f);
  EXPECT_TRUE(hub.card());
}

TEST_F(AdEngineTest, ARemoveAdsPurchaseInTheProgressHoldsFromTheStart) {
  engine::testing::TempDirectory folder;
  engine::PreferenceStore store(folder.File("prefs.sqlite"));
  engine::PlayerPrefs::SetStore(&store);
  MakeManager();
  EXPECT_FALSE(AdEngine::isRemoveAds);
  world = std::make_unique<engine::World>();
  // The preference must be stored before the second manager is made, since the flag is taken from
  // it during set-up.
  engine::PlayerPrefs::SetInt("isRemoveAds", 1);
  MakeManager();
  EXPECT_TRUE(AdEngine::isRemoveAds);
  // The world goes first, so that nothing in it can still reach the store when it is withdrawn and
  // then destroyed with this test.
  world.reset();
  engine::PlayerPrefs::SetStore(nullptr);
}

TEST_F(AdEngineTest, KeepsTheScreenAwakeAndTheWatchButtonsShown) {
  ReadyManager();
  EXPECT_TRUE(engine::Device::Current().keepAwake());
  EXPECT_TRUE(taxi::RewardVideoCalling::is_reward_btn);
}

}  // namespace
