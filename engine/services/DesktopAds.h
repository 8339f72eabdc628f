#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/ui/InputLayer.h"
#include "engine/ui/Rect.h"

namespace engine {

class Settings;

enum class AdKind { Banner, Interstitial, Video };

// How a desktop network answers one kind of ad.
struct DesktopAdOutcome {
  bool fill = true;             // it has an ad to give
  float latencySeconds = 0.5f;  // s from the request to its answer
  bool skipVideo = false;       // a played video is skipped halfway instead of watched to its end
};

// How one desktop network behaves; read from the settings under its key
// ("ads.desktop.service": initLatencySeconds, initSucceeds, banner/interstitial/video.{fill,
// latencySeconds, skipVideo}). Tests change it through DesktopAds::network().
struct DesktopAdNetworkSettings {
  float initLatencySeconds = 0.3f;  // s from Initialize/Configure to its answer
  bool initSucceeds = true;
  DesktopAdOutcome banner;
  DesktopAdOutcome interstitial;
  DesktopAdOutcome video;

  DesktopAdOutcome& outcome(AdKind kind);
  static DesktopAdNetworkSettings FromSettings(const Settings& settings, const std::string& key);
};

// What the desktop ads look like ("ads.desktop.screen").
struct DesktopAdScreenSettings {
  float videoSeconds = 6;                  // s a rewarded video plays
  float interstitialAutoCloseSeconds = 8;  // s until a card closes by itself; 0 waits for Close
  float bannerWidth = 468;                 // px at the 1280 x 720 reference
  float bannerHeight = 40;                 // px at the reference, a strip at the very edge

  static DesktopAdScreenSettings FromSettings(const Settings& settings, const std::string& key);
};

// A full-screen card: an interstitial with a close button, or a video with a progress bar
// that plays to its end unless skipped.
struct DesktopAdCard {
  const void* owner = nullptr;  // the client that showed it
  AdKind kind = AdKind::Interstitial;
  std::string network;  // shown on the card
  float elapsed = 0;    // s on screen
  float duration = 0;   // s: the video's length, or the interstitial's self-close (0: none)
  bool skipHalfway = false;
  // Called once when the card goes: true for a video watched to its end.
  std::function<void(bool completed)> ended;

  float progress() const { return duration > 0 ? std::min(elapsed / duration, 1.0f) : 0; }
};

struct DesktopAdBanner {
  int id = 0;
  std::string network;
  bool top = false;
};

// The desktop stand-in of the ad networks' shared machinery: their clock, their main-thread
// callback queue and the screen they draw on. Poll() once a frame delivers what is due.
class DesktopAds {
 public:
  DesktopAds() = default;
  explicit DesktopAds(const Settings& settings);

  // The one the default clients share, made from Settings::Current() on first use.
  static DesktopAds& Shared();

  DesktopAdNetworkSettings service;    // the engine maker's ad service
  DesktopAdNetworkSettings zone;       // the zone-based network
  DesktopAdNetworkSettings placement;  // the placement-based network
  DesktopAdScreenSettings screen;

  // Runs `callback` from a Poll at least `delaySeconds` from now (the next Poll at the
  // earliest), in the order queued among equal times. `owner` names who queued it for Cancel.
  void Post(const void* owner, float delaySeconds, std::function<void()> callback);
  // Drops what `owner` queued and its card, unannounced (a client going away).
  void Cancel(const void* owner);
  // Moves the clock and the card on, then runs the callbacks that are due.
  void Poll(float deltaSeconds);
  float now() const { return now_; }
  std::size_t pendingCallbacks() const { return queue_.size(); }

  // What the networks were asked, in order ("service video", "zone banner"), for tests and logs.
  void NoteRequest(std::string request) { requests_.push_back(std::move(request)); }
  const std::vector<std::string>& requests() const { return requests_; }

  // False when a card already covers the screen.
  bool ShowCard(DesktopAdCard card);
  const std::optional<DesktopAdCard>& card() const { return card_; }
  // The close button of an interstitial, the skip button of a video.
  void CloseCard();
  // The card owns all input while it is up.
  const InputLayer& cardInput() const { return cardInput_; }

  int AddBanner(const std::string& network, bool top);
  void RemoveBanner(int id);
  const std::vector<DesktopAdBanner>& banners() const { return banners_; }
  // Where a banner sits on a screen of the given size, in px from the top-left.
  Rect BannerRect(bool top, float screenWidth, float screenHeight) const;

 private:
  void EndCard(bool completed);

  struct Pending {
    const void* owner;
    float due;
    long order;
    std::function<void()> callback;
  };
  float now_ = 0;
  long nextOrder_ = 0;
  std::vector<Pending> queue_;
  std::set<const void*> cancelledDuringPoll_;
  bool polling_ = false;
  std::optional<DesktopAdCard> card_;
  InputLayer cardInput_{nullptr, InputLayer::kOverEverything};
  std::vector<DesktopAdBanner> banners_;
  std::vector<std::string> requests_;
  int nextBannerId_ = 1;
};

}  // namespace engine
