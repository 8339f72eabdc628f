#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Behaviour.h"

namespace engine {
class UILabel;
}

namespace taxi {

// Once per calendar day, the scene holding this behaviour offers a random coin bonus; its OK
// button adds the coins to the saved money. The moment of each visit is stored under
// "CurDate3" in the 64-bit binary date form of a local time, written as a signed decimal.
class Daily_Bonus_Controller : public engine::Behaviour {
  TAXI_COMPONENT(Daily_Bonus_Controller)

 public:
  using Clock = std::chrono::system_clock;
  static constexpr int kMinBonus = 200;  // coins
  static constexpr int kMaxBonus = 500;  // coins, included
  static constexpr const char* kVisitKey = "CurDate3";
  static constexpr const char* kCoinsSuffix = " Coins";

  // The moment now; tests set another.
  static inline std::function<Clock::time_point()> now = [] { return Clock::now(); };

  Clock::time_point installationDate;  // the previous visit
  std::int64_t currentDate = 0;        // today: days since 1970-01-01, local calendar
  engine::GameObject* dailyBonus = nullptr;
  engine::UILabel* labelBonus = nullptr;
  int bonusCoin = 0;

  void CheckBonus();
  void Clicked_Bonus_Button_Ok();

  // The binary form of a local time: bit 63 set, bit 62 clear, bits 0 .. 61 the moment in UTC
  // as 100-ns ticks since 0001-01-01 00:00:00.
  static std::int64_t ToLocalBinary(Clock::time_point moment);
  // Any kind of binary date back to the moment; nothing for a value outside the calendar.
  static std::optional<Clock::time_point> FromBinary(std::int64_t binary);
  // Days since 1970-01-01 of the moment's date in the local time zone.
  static std::int64_t LocalDay(Clock::time_point moment);

  void Reflect(engine::Reflector& r) override;
  void Start() override;
  void Update() override;

 private:
  void ShowPanel();
  void StoreVisit();
};

}  // namespace taxi
