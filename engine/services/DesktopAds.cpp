/*
 * Imitates ad networks with a clock that moves only in Poll, a queue of timed callbacks, one
 * full-screen card and a list of banners. Clients post their answers with a delay; Poll moves the
 * clock, ends a card whose time is up, and then runs the callbacks that have come due. Cards end
 * through EndCard, which tells their owner, except when Cancel drops one silently. Latencies,
 * outcomes and sizes come from the settings, with the struct defaults as fallback.
 */
#include "engine/services/DesktopAds.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/services/Settings.h"

namespace engine {
namespace {

constexpr float kReferenceWidth = 1280;  // px of the UI layout
constexpr float kReferenceHeight = 720;  // px

// The struct's own defaults serve as fallbacks, so a missing key leaves its value alone. For the
// key "ads.desktop.zone.video", fill is read from "ads.desktop.zone.video.fill".
DesktopAdOutcome ReadOutcome(const Settings& settings, const std::string& key) {
  DesktopAdOutcome outcome;
  outcome.fill = settings.GetBool(key + ".fill", outcome.fill);
  outcome.latencySeconds = settings.GetFloat(key + ".latencySeconds", outcome.latencySeconds);
  outcome.skipVideo = settings.GetBool(key + ".skipVideo", outcome.skipVideo);
  return outcome;
}

}  // namespace

// Returns a reference into this object, so a caller can change the outcome in place. Video breaks
// out to the final return, which leaves no path without a result.
DesktopAdOutcome& DesktopAdNetworkSettings::outcome(AdKind kind) {
  switch (kind) {
    case AdKind::Banner:
      return banner;
    case AdKind::Interstitial:
      return interstitial;
    case AdKind::Video:
      break;
  }
  return video;
}

DesktopAdNetworkSettings DesktopAdNetworkSettings::FromSettings(const Settings& settings,
                                                                const std::string& key) {
  DesktopAdNetworkSettings network;
  network.initLatencySeconds =
      settings.GetFloat(key + ".initLatencySeconds", network.initLatencySeconds);
  network.initSucceeds = settings.GetBool(key + ".initSucceeds", network.initSucceeds);
  network.banner = ReadOutcome(settings, key + ".banner");
  network.interstitial = ReadOutcome(settings, key + ".interstitial");
  network.video = ReadOutcome(settings, key + ".video");
  return network;
}

DesktopAdScreenSettings DesktopAdScreenSettings::FromSettings(const Settings& settings,
                                                              const std::string& key) {
  DesktopAdScreenSettings screen;
  screen.videoSeconds = settings.GetFloat(key + ".videoSeconds", screen.videoSeconds);
  screen.interstitialAutoCloseSeconds =
      settings.GetFloat(key + ".interstitialAutoCloseSeconds", screen.interstitialAutoCloseSeconds);
  screen.bannerWidth = settings.GetFloat(key + ".bannerWidth", screen.bannerWidth);
  screen.bannerHeight = settings.GetFloat(key + ".bannerHeight", screen.bannerHeight);
  return screen;
}

DesktopAds::DesktopAds(const Settings& settings)
    : service(DesktopAdNetworkSettings::FromSettings(settings, "ads.desktop.service")),
      zone(DesktopAdNetworkSettings::FromSettings(settings, "ads.desktop.zone")),
      placement(DesktopAdNetworkSettings::FromSettings(settings, "ads.desktop.placement")),
      screen(DesktopAdScreenSettings::FromSettings(settings, "ads.desktop.screen")) {}

DesktopAds& DesktopAds::Shared() {
  // Never destroyed: the default clients outlive every other static.
  static DesktopAds* shared = new DesktopAds(Settings::Current());
  return *shared;
}

void DesktopAds::Post(const void* owner, float delaySeconds, std::function<void()> callback) {
  // A negative delay counts as zero. The order number settles ties: two callbacks posted with 0.5
  // s at time 2.0 are both due at 2.5 and run in posting order.
  queue_.push_back({owner, now_ + std::max(delaySeconds, 0.0f), nextOrder_++, std::move(callback)});
}

void DesktopAds::Cancel(const void* owner) {
  std::erase_if(queue_, [owner](const Pending& pending) { return pending.owner == owner; });
  // During a Poll the due callbacks have already left queue_, so the erase above cannot reach
  // them; Poll looks in this set before each one instead.
  if (polling_) cancelledDuringPoll_.insert(owner);
  if (card_ && card_->owner == owner) {
    card_.reset();
    cardInput_.Hide();
  }
}

void DesktopAds::Poll(float deltaSeconds) {
  now_ += std::max(deltaSeconds, 0.0f);
  if (card_) {
    card_->elapsed += std::max(deltaSeconds, 0.0f);
    const bool video = card_->kind == AdKind::Video;
    // With a duration of 6 s, a skipped video ends at 3 s and reports that it was not completed.
    if (video && card_->skipHalfway && card_->elapsed >= card_->duration / 2) {
      EndCard(false);
    } else if (card_->duration > 0 && card_->elapsed >= card_->duration) {
      // Running out of time completes a video, while an interstitial closing by itself reports
      // false.
      EndCard(video);
    }
  }
  // Only what was due before this poll runs; callbacks they queue wait for the next one.
  std::vector<Pending> due;
  auto firstLater = std::stable_partition(queue_.begin(), queue_.end(),
                                          [this](const Pending& p) { return p.due <= now_; });
  due.assign(std::make_move_iterator(queue_.begin()), std::make_move_iterator(firstLater));
  queue_.erase(queue_.begin(), firstLater);
  // Posting order is not due order, since a later post may have a shorter delay.
  std::sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) {
    return a.due != b.due ? a.due < b.due : a.order < b.order;
  });
  polling_ = true;
  for (Pending& pending : due) {
    // A callback may have cancelled its owner's later ones.
    if (cancelledDuringPoll_.contains(pending.owner)) continue;
    pending.callback();
  }
  polling_ = false;
  // Emptied so that the owner's callbacks posted after its Cancel still run in later polls.
  cancelledDuringPoll_.clear();
}

bool DesktopAds::ShowCard(DesktopAdCard card) {
  if (card_) return false;
  Log::Info("desktop ads: " + card.network +
            (card.kind == AdKind::Video ? " video shown" : " interstitial shown"));
  card.elapsed = 0;
  card_ = std::move(card);
  cardInput_.Show();
  return true;
}

void DesktopAds::CloseCard() {
  if (card_) EndCard(false);
}

void DesktopAds::EndCard(bool completed) {
  // Needs a card to be up. The callback is moved out before the reset destroys it and is called
  // last, when card_ is already empty, so it may show another card at once.
  auto ended = std::move(card_->ended);
  card_.reset();
  cardInput_.Hide();
  if (ended) ended(completed);
}

int DesktopAds::AddBanner(const std::string& network, bool top) {
  Log::Info("desktop ads: " + network + " banner shown at the " + (top ? "top" : "bottom"));
  banners_.push_back({nextBannerId_, network, top});
  // Ids count up from 1 and are not handed out again, so removing an old id leaves newer banners
  // alone.
  return nextBannerId_++;
}

void DesktopAds::RemoveBanner(int id) {
  std::erase_if(banners_, [id](const DesktopAdBanner& banner) { return banner.id == id; });
}

Rect DesktopAds::BannerRect(bool top, float screenWidth, float screenHeight) const {
  // Scaled as the UI is, so the strip keeps clear of the same buttons at every window size.
  const float scale = std::min(screenWidth / kReferenceWidth, screenHeight / kReferenceHeight);
  // At 1920 x 1080 the scale is 1.5, so the default 468 x 40 strip becomes 702 x 60 with its left
  // edge at 609; at the bottom its top edge is at 1020.
  const float width = screen.bannerWidth * scale;
  const float height = screen.bannerHeight * scale;
  return {(screenWidth - width) / 2, top ? 0 : screenHeight - height, width, height};
}

}  // namespace engine
