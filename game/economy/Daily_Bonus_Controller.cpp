/*
 * Compares the calendar day of the last visit with today's and offers coins when at least one day
 * has passed, or when no readable visit is stored. Start draws the amount first, reads the stored
 * moment and goes through CheckBonus or straight to the panel; both ways store the new visit. OK
 * adds the amount to the saved money and hides the panel.
 */
#include "game/economy/Daily_Bonus_Controller.h"

#include <charconv>
#include <ctime>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/services/PlayerPrefs.h"
#include "engine/ui/InputOwner.h"
#include "engine/ui/UILabel.h"
#include "game/state/Controller_StaticValues.h"

namespace taxi {

using engine::PlayerPrefs;

TAXI_REGISTER_COMPONENT(Daily_Bonus_Controller);

namespace {

constexpr std::uint64_t kLocalKind = std::uint64_t{1} << 63;
constexpr std::uint64_t kTickMask = (std::uint64_t{1} << 62) - 1;
// 100-ns ticks from 0001-01-01 to 1970-01-01, and to the end of 9999-12-31.
constexpr std::int64_t kTicksTo1970 = 621355968000000000;
constexpr std::int64_t kMaxTicks = 3155378975999999999;
using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>;

}  // namespace

std::int64_t Daily_Bonus_Controller::ToLocalBinary(Clock::time_point moment) {
  const std::int64_t ticks =
      std::chrono::duration_cast<Ticks>(moment.time_since_epoch()).count() + kTicksTo1970;
  // Bit 63 makes the number negative: 1970-01-01 00:00 UTC is stored as -8602016068854775808. The
  // mask keeps the ticks out of the two top bits.
  return static_cast<std::int64_t>(kLocalKind | (static_cast<std::uint64_t>(ticks) & kTickMask));
}

std::optional<Daily_Bonus_Controller::Clock::time_point> Daily_Bonus_Controller::FromBinary(
    std::int64_t binary) {
  const auto ticks = static_cast<std::int64_t>(static_cast<std::uint64_t>(binary) & kTickMask);
  // The mask lets through values up to 2^62 - 1, about 4.6e18, while the calendar ends near
  // 3.2e18, so the range needs this test.
  if (ticks > kMaxTicks) return std::nullopt;
  return Clock::time_point(
      std::chrono::duration_cast<Clock::duration>(Ticks(ticks - kTicksTo1970)));
}

std::int64_t Daily_Bonus_Controller::LocalDay(Clock::time_point moment) {
  const std::time_t seconds = Clock::to_time_t(moment);
  std::tm local{};
  localtime_r(&seconds, &local);
  const std::chrono::year_month_day date{
      std::chrono::year{local.tm_year + 1900},
      std::chrono::month{static_cast<unsigned>(local.tm_mon + 1)},
      std::chrono::day{static_cast<unsigned>(local.tm_mday)}};
  // The local date is counted as if it were a UTC one, giving whole days that can be subtracted:
  // visits at 23:50 and 00:10 the next day differ by 1, though 20 minutes apart.
  return std::chrono::sys_days{date}.time_since_epoch().count();
}

void Daily_Bonus_Controller::Reflect(engine::Reflector& r) {
  r.Field("dailyBonus", dailyBonus);
  r.Field("labelBonus", labelBonus);
  r.Field("bonusCoin", bonusCoin);
  r.Handler("CheckBonus", [this] { CheckBonus(); });
  r.Handler("Clicked_Bonus_Button_Ok", [this] { Clicked_Bonus_Button_Ok(); });
}

void Daily_Bonus_Controller::Start() {
  bonusCoin = engine::Random::Range(kMinBonus, kMaxBonus + 1);
  std::optional<Clock::time_point> previous;
  if (PlayerPrefs::HasKey(kVisitKey)) {
    const std::string text = PlayerPrefs::GetString(kVisitKey);
    std::int64_t binary = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), binary);
    // The whole text must be one number; with trailing characters end stops short, previous stays
    // empty and the visit counts as the first.
    if (error == std::errc() && end == text.data() + text.size()) previous = FromBinary(binary);
    if (!previous) {
      engine::Log::Warning("Daily_Bonus_Controller: the stored visit '" + text +
                           "' is not a date; counted as a first visit");
    }
  }
  if (previous) {
    installationDate = *previous;
    CheckBonus();
  } else {
    installationDate = now();
    StoreVisit();
    ShowPanel();
  }
}

void Daily_Bonus_Controller::CheckBonus() {
  const Clock::time_point moment = now();
  currentDate = LocalDay(moment);
  const std::int64_t days = currentDate - LocalDay(installationDate);
  // A second visit on the same day gives 0 and a clock set back to an earlier day a negative
  // number; neither opens the panel.
  if (days >= 1) ShowPanel();
  StoreVisit();
}

void Daily_Bonus_Controller::StoreVisit() {
  PlayerPrefs::SetString(kVisitKey, std::to_string(ToLocalBinary(now())));
}

void Daily_Bonus_Controller::ShowPanel() {
  if (dailyBonus) dailyBonus->SetActive(true);
  if (labelBonus) labelBonus->SetText(std::to_string(bonusCoin) + kCoinsSuffix);
}

void Daily_Bonus_Controller::Clicked_Bonus_Button_Ok() {
  // Adds to the saved money and then copies the saved result to the shared value, so both hold the
  // same amount afterwards.
  PlayerPrefs::SetInt("currentMoney", Controller_StaticValues::AddToCounter(
                                          PlayerPrefs::GetInt("currentMoney"), bonusCoin));
  Controller_StaticValues::currentMoney = PlayerPrefs::GetInt("currentMoney");
  if (dailyBonus) dailyBonus->SetActive(false);
}

void Daily_Bonus_Controller::Update() {
  // The panel's only answer is OK: Return and the back key take the coins too.
  const engine::InputLayer& input = engine::InputOwner::LayerOf(dailyBonus);
  if (input.confirmPressed() || input.backPressed()) Clicked_Bonus_Button_Ok();
}

}  // namespace taxi
