/*
 * Checks the once-a-day bonus against a clock and a time zone that the tests control. Visit
 * freezes the controller's replaceable clock at a moment, loads the main menu and reports whether
 * the bonus panel shows. The controller stores the visit under CurDate3, so successive visits in
 * one test build on each other. Further tests cover the binary date form, local calendar days and
 * the payout with its upper limit.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <limits>

#include "engine/ui/UILabel.h"
#include "game/economy/Daily_Bonus_Controller.h"
#include "tests/game/economy/EconomyFixture.h"

namespace {

using engine::PlayerPrefs;
using taxi::Daily_Bonus_Controller;
using Clock = Daily_Bonus_Controller::Clock;
using namespace std::chrono;

// Local time in a fixed zone for the test's span.
class ZoneScope {
 public:
  // TZ belongs to the whole process, so the old value is kept for the destructor. It is copied
  // into a string because setenv may invalidate the pointer from getenv, and tzset makes the C
  // library take up the new zone.
  explicit ZoneScope(const char* zone) {
    if (const char* old = std::getenv("TZ")) old_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ZoneScope() {
    // An empty old_ stands for no earlier TZ, so the variable is removed. Scopes can nest: the
    // inner one puts back the zone of the outer one.
    if (old_.empty()) {
      unsetenv("TZ");
    } else {
      setenv("TZ", old_.c_str(), 1);
    }
    tzset();
  }

 private:
  std::string old_;
};

Clock::time_point Utc(int y, unsigned m, unsigned d, int h, int min = 0) {
  return sys_days{year{y} / month{m} / day{d}} + hours{h} + minutes{min};
}

class DailyBonusTest : public EconomyFixture {
 protected:
  // The clock is a static function shared by the whole program, so a later test would otherwise
  // still see the frozen moment.
  ~DailyBonusTest() override {
    Daily_Bonus_Controller::now = [] { return Clock::now(); };
  }
  // One visit of the scene holding the bonus at `moment`; true when the panel shows.
  bool Visit(Clock::time_point moment) {
    // Set before the load, because the bonus consults the clock as its scene starts. It stays
    // frozen after the visit, so a later CheckBonus sees the same moment.
    Daily_Bonus_Controller::now = [moment] { return moment; };
    world.LoadSceneNow("Scene_MainMenu");
    world.Frame(0.02f);
    bonus = At("UI Root/DailyBonus")->GetComponent<Daily_Bonus_Controller>();
    return Shown("UI Root/DailyBonus/Panel");
  }
  Daily_Bonus_Controller* bonus = nullptr;
  ZoneScope zone{"UTC0"};
};

TEST_F(DailyBonusTest, BinaryFormOfALocalTimeMatchesThePlatforms) {
  // Adding 2^63 to the number leaves 639336240000000000, which in steps of 100 ns is 739972.5
  // days, the span from the start of year 1 to this noon.
  EXPECT_EQ(Daily_Bonus_Controller::ToLocalBinary(Utc(2026, 12, 23, 12)),
            INT64_C(-8584035796854775808));
  auto back = Daily_Bonus_Controller::FromBinary(INT64_C(-8584035796854775808));
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, Utc(2026, 12, 23, 12));
  EXPECT_FALSE(Daily_Bonus_Controller::FromBinary(-1)) << "beyond the year 9999";
}

TEST_F(DailyBonusTest, ReadingBackUsesTheZonesOffsetForThatMoment) {
  ZoneScope eastern("EST5EDT,M3.2.0,M11.1.0");
  // 03:30 UTC is still the evening before in New York, in winter and in summer.
  EXPECT_EQ(Daily_Bonus_Controller::LocalDay(Utc(2026, 1, 10, 3, 30)),
            Daily_Bonus_Controller::LocalDay(Utc(2026, 1, 9, 12)));
  EXPECT_EQ(Daily_Bonus_Controller::LocalDay(Utc(2026, 7, 10, 3, 30)),
            Daily_Bonus_Controller::LocalDay(Utc(2026, 7, 9, 12)));
  // In summer the zone is four hours behind, so 04:30 UTC is 00:30 on the 10th. The winter offset
  // of five hours would give 23:30 on the 9th and fail here.
  EXPECT_NE(Daily_Bonus_Controller::LocalDay(Utc(2026, 7, 10, 4, 30)),
            Daily_Bonus_Controller::LocalDay(Utc(2026, 7, 9, 12)));
}

TEST_F(DailyBonusTest, OncePerCalendarDay) {
  AddHolder();
  EXPECT_TRUE(Visit(Utc(2026, 12, 23, 23, 50))) << "the first start offers one";
  EXPECT_EQ(PlayerPrefs::GetString("CurDate3"),
            std::to_string(Daily_Bonus_Controller::ToLocalBinary(Utc(2026, 12, 23, 23, 50))));
  EXPECT_FALSE(Visit(Utc(2026, 12, 23, 23, 55))) << "same day";
  EXPECT_TRUE(Visit(Utc(2026, 12, 24, 0, 5))) << "just after midnight";
  // An earlier day offers nothing, yet it replaces the stored date.
  EXPECT_FALSE(Visit(Utc(2026, 12, 20, 9))) << "clock set back";
  EXPECT_EQ(PlayerPrefs::GetString("CurDate3"),
            std::to_string(Daily_Bonus_Controller::ToLocalBinary(Utc(2026, 12, 20, 9))));
}

TEST_F(DailyBonusTest, OkAddsTheBonusToTheStoredMoney) {
  AddHolder();
  ASSERT_TRUE(Visit(Utc(2026, 12, 23, 12)));
  EXPECT_GE(bonus->bonusCoin, 200);
  EXPECT_LE(bonus->bonusCoin, 500);
  bonus->bonusCoin = 350;
  bonus->CheckBonus();  // shows the panel again: the day count is against the stored visit
  // The bonus goes on top of the stored amount: 1000 + 350 = 1350. Starting from the unsaved 4321
  // would give 4671.
  PlayerPrefs::SetInt("currentMoney", 1000);
  SV::currentMoney = 4321;  // unsaved
  Key("return");
  EXPECT_EQ(SV::currentMoney, 1350);
  EXPECT_EQ(PlayerPrefs::GetInt("currentMoney"), 1350);
  EXPECT_FALSE(Shown("UI Root/DailyBonus/Panel"));
  EXPECT_FALSE(Shown("UI Root/LoadingMenu")) << "the key did not also press Play";
}

TEST_F(DailyBonusTest, LabelReadsTheAmountAndCoins) {
  AddHolder();
  PlayerPrefs::SetString("CurDate3", "garbage");
  ASSERT_TRUE(Visit(Utc(2026, 12, 23, 12))) << "damaged: counted as a first visit";
  bonus->bonusCoin = 350;
  PlayerPrefs::SetString(
      "CurDate3", std::to_string(Daily_Bonus_Controller::ToLocalBinary(Utc(2026, 12, 22, 12))));
  // Both the stored text and the date in memory move back to the day before the frozen clock, so
  // the check counts a new day and writes the label with 350.
  bonus->installationDate = Utc(2026, 12, 22, 12);
  bonus->CheckBonus();
  EXPECT_EQ(Text("UI Root/DailyBonus/Panel/Amount"), "350 Coins");
}

}  // namespace

namespace {

// The amount is left as drawn: even the smallest bonus, 200, passes a limit that is 100 away.
TEST_F(DailyBonusTest, BonusOnMoneyNearTheLimitStopsAtTheLargestAmount) {
  ASSERT_TRUE(Visit(Utc(2026, 12, 23, 12)));
  PlayerPrefs::SetInt("currentMoney", std::numeric_limits<int>::max() - 100);
  bonus->Clicked_Bonus_Button_Ok();
  EXPECT_EQ(PlayerPrefs::GetInt("currentMoney"), std::numeric_limits<int>::max());
  EXPECT_EQ(SV::currentMoney, std::numeric_limits<int>::max());
}

}  // namespace
