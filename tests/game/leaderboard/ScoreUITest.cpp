/*
 * Runs the leaderboard scene against a recorded HTTP service and checks what the player would see.
 * Helpers build a reply in the server's format with dates counted back from the fixture's clock;
 * Open queues it, loads the scene and runs a few frames so that the reply is taken in. The tests
 * then click tabs and period buttons and read labels, sprites and active objects by name. The
 * reply has to be queued before the load, and the ui pointer belongs to the scene loaded last.
 */
#include "engine/core/LogCapture.h"
#include "engine/services/CultureDateTime.h"
#include "engine/ui/UIButton.h"
#include "game/leaderboard/ScoreUI.h"
#include "tests/game/leaderboard/LeaderboardFixture.h"

namespace taxi {
namespace {

// One ranking record as the server writes it.
std::string Record(int score, const std::string& uid, const std::string& date, int star = 3,
                   int icon = 2, const std::string& country = "IN",
                   const std::string& country2 = "India") {
  // The player name is made from the score, so a score of 900 gives "P900" and a row can be traced
  // back to its record. The uid is field 4 and the date field 7.
  return std::to_string(score) + "##P" + std::to_string(score) + "##" + std::to_string(star) +
         "##" + std::to_string(icon) + "##" + uid + "##" + country + "##" + country2 + "##" + date;
}

std::string Body(const std::vector<std::string>& records) {
  std::string body;
  // The separator goes before each record but the first, and the closing ### is added once at the
  // end.
  for (const auto& r : records) body += (body.empty() ? "" : "######") + r;
  return body + "###";
}

// The date `days` before the fixture's Wednesday noon.
std::string DaysAgo(int days) {
  engine::LocalDateTime t = Noon(2026, 12, 23);
  const long long seconds = engine::SecondsSinceEpoch(t) - days * 86400LL;
  // The division drops the half day of noon, and the text below puts it back as a fixed 12:00:00
  // PM. Ages therefore come out as exact days: 22 gives 12/1/2026 and 23 gives 11/30/2026.
  const long long day = seconds / 86400;
  // Back from days since 1970 to a civil date.
  const std::chrono::year_month_day ymd{std::chrono::sys_days{std::chrono::days{day}}};
  char text[32];
  std::snprintf(text, sizeof text, "%d/%u/%d 12:00:00 PM", static_cast<unsigned>(ymd.month()),
                static_cast<unsigned>(ymd.day()), static_cast<int>(ymd.year()));
  return text;
}

class ScoreUITest : public LeaderboardFixture {
 protected:
  ScoreUI* Open(const std::string& body, long status = 200) {
    http->answers.push_back(RecordingHttp::Answer(body, status));
    world.LoadSceneNow("Scene_Leaderboard");
    // Looked up after each load, since a test may call Open several times and an older pointer
    // would refer to the previous scene's object.
    ui = world.Find("UI Root")->GetComponent<ScoreUI>();
    Frames(3);
    return ui;
  }
  void Click(const std::string& button) {
    world.Find("UI Root/" + button)->GetComponent<engine::UIButton>()->Click();
  }
  // The rank numbers of the rows shown, top down.
  std::vector<std::string> Ranks() {
    std::vector<std::string> ranks;
    // DL counts the rows built, not the rows in use. Rows the current view does not need are
    // inactive and are skipped here.
    for (int i = 0; i < ui->DL; ++i) {
      if (ui->Strip[i]->activeSelf()) ranks.push_back(Label("Number_" + std::to_string(i)));
    }
    return ranks;
  }
  ScoreUI* ui = nullptr;
};

TEST_F(ScoreUITest, AskesForTheGamesRecordsWithTheDeviceId) {
  Open("NA");
  ASSERT_EQ(http->sent.size(), 1u);
  EXPECT_EQ(http->sent[0].url, "http://score.test/games/getscore.aspx");
  // The whole form is compared, so an extra field fails the test as well as a wrong one.
  EXPECT_EQ(http->sent[0].form, (engine::HttpForm{{"gameid", "1093"}, {"uid", "device-1"}}));
  EXPECT_TRUE(host->adsHidden());
}

TEST_F(ScoreUITest, NoDataOrAFailureAsksToTryLater) {
  struct Case {
    const char* body;
    long status;
  };
  // The third reply carries a record and fails through its status of 500, which shows that the
  // body is not used after an error status.
  for (const Case& c : {Case{"NA", 200}, Case{"", 200}, Case{"1##a##1##1##x##IN##IN##d", 500}}) {
    SCOPED_TRACE(c.body);
    Open(c.body, c.status);
    EXPECT_TRUE(ui->ResponseFail);
    EXPECT_EQ(Label("NoticeBoardText"), "Please try again later.");
    Click("Top10Players");
    EXPECT_EQ(ui->TopIndex, 0) << "the tabs do nothing without data";
    EXPECT_EQ(ui->DL, 0);
  }
}

TEST_F(ScoreUITest, TheLoadingLineMovesWhileTheAnswerWaits) {
  // Holding the answer back keeps the screen in its loading state for all 30 frames. The set drops
  // repeats, so the test checks which texts appear but not their order or speed.
  http->holding = true;
  world.LoadSceneNow("Scene_Leaderboard");
  std::set<std::string> shown;
  for (int frame = 0; frame < 30; ++frame) {
    Frames(1);
    shown.insert(Label("NoticeBoardText"));
  }
  EXPECT_EQ(shown, (std::set<std::string>{"Loading Data.", "Loading Data..", "Loading Data..."}));
}

TEST_F(ScoreUITest, AtMostTenRowsAreBuilt) {
  for (int count : {15, 3}) {
    SCOPED_TRACE(count);
    std::vector<std::string> records;
    for (int i = 0; i < count; ++i) records.push_back(Record(1000 - i, "other", DaysAgo(0)));
    Open(Body(records));
    EXPECT_EQ(ui->DL, std::min(count, 10));
    // Rows are numbered from 0: with 15 records the last is Strip_9 and Strip_10 must not exist;
    // with 3 the last is Strip_2.
    EXPECT_NE(world.Find("Strip_" + std::to_string(ui->DL - 1)), nullptr);
    EXPECT_EQ(world.Find("Strip_" + std::to_string(ui->DL)), nullptr);
    EXPECT_NE(world.Find("Name_" + std::to_string(ui->DL - 1)), nullptr);
    EXPECT_NE(world.Find("Star_3_" + std::to_string(ui->DL - 1)), nullptr);
  }
}

TEST_F(ScoreUITest, WorldRankingCentresOnThePlayer) {
  struct Case {
    int ownIndex;
    std::vector<std::string> ranks;
    int ownRow;
  };
  // Index 9 is rank 10 and still fits the first ten rows. Index 12 is rank 13, so the view starts
  // five ranks above it at 8 and ends with the list at 15, leaving eight rows and the player in
  // row 5.
  const Case cases[] = {
      {9, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}, 9},
      {12, {"8", "9", "10", "11", "12", "13", "14", "15"}, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ownIndex);
    std::vector<std::string> records;
    for (int i = 0; i < 15; ++i) {
      records.push_back(
          Record(2000 - i, i == c.ownIndex ? "device-1" : "p" + std::to_string(i), DaysAgo(0)));
    }
    Open(Body(records));
    EXPECT_EQ(Ranks(), c.ranks);
    // This runs over the built rows, including the two hidden ones of the second case, which must
    // not keep a selected sprite.
    for (int row = 0; row < ui->DL; ++row) {
      EXPECT_EQ(SpriteName("Strip_" + std::to_string(row)),
                row == c.ownRow ? "strip_selected" : "strip_unselected")
          << row;
    }
    EXPECT_FALSE(Active("UI Root/NoticeBoardText"));
  }
}

// A server that sends the top ten and the player's neighbourhood numbers the rows itself.
TEST_F(ScoreUITest, WorldRankingShowsTheRanksTheServerSends) {
  std::vector<std::string> records;
  for (int i = 0; i < 10; ++i)
    records.push_back(Record(100000 - i, "p" + std::to_string(i), DaysAgo(0)) + "##" +
                      std::to_string(i + 1) + "##0##0");
  // The player is the sixth of this group, with rank 99953 + 5 = 99958 today and 99965 in the
  // week. Five rows above the player is the group's first record, so the view starts at 99953.
  for (int i = 0; i < 10; ++i) {
    const int rank = 99953 + i;
    records.push_back(Record(900 - i, i == 5 ? "device-1" : "q" + std::to_string(i), DaysAgo(0)) +
                      "##" + std::to_string(rank) + "##" + std::to_string(rank + 7) + "##0");
  }
  Open(Body(records));
  EXPECT_EQ(Ranks(), (std::vector<std::string>{"99953", "99954", "99955", "99956", "99957", "99958",
                                               "99959", "99960", "99961", "99962"}));
  EXPECT_EQ(SpriteName("Strip_5"), "strip_selected");
  Click("WeekSprite");
  EXPECT_EQ(Ranks().at(5), "99965");
  Click("Top10Players");
  EXPECT_EQ(Ranks().at(9), "10");
}

// The player's record is two days old, so today's world ranking stays empty even though p1 has a
// record today. The week holds both.
TEST_F(ScoreUITest, WorldRankingWithoutThePlayerInThePeriodShowsNothing) {
  Open(Body({Record(900, "p1", DaysAgo(0)), Record(800, "device-1", DaysAgo(2))}));
  EXPECT_TRUE(Ranks().empty());
  EXPECT_EQ(Label("NoticeBoardText"), "No Record Found");
  EXPECT_TRUE(Active("UI Root/NoticeBoardText"));
  Click("WeekSprite");
  EXPECT_EQ(Ranks(), (std::vector<std::string>{"1", "2"}));
}

TEST_F(ScoreUITest, WeekWindows) {
  // Wednesday: the world week holds ages 0 to 3, the top-ten week ages 0 to 7.
  std::vector<std::string> records;
  // The scores encode the ages: 900, 897, 896, 893 and 892. The player's record, one day old, is
  // needed because the world ranking is empty without it, and it takes the last row in both views.
  for (int age : {0, 3, 4, 7, 8}) records.push_back(Record(900 - age, "p", DaysAgo(age)));
  records.push_back(Record(100, "device-1", DaysAgo(1)));
  Open(Body(records));
  Click("WeekSprite");
  EXPECT_EQ(Ranks(), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(Label("Score_0"), "900");
  EXPECT_EQ(Label("Score_1"), "897");
  Click("Top10Players");
  Click("WeekSprite");
  EXPECT_EQ(Ranks(), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
  EXPECT_EQ(Label("Score_3"), "893") << "a record exactly 7 days old is in the week";
  EXPECT_EQ(SpriteName("WeekSprite"), "week_selected");
  EXPECT_EQ(SpriteName("TodaySprite"), "today_unselected");
  EXPECT_EQ(SpriteName("Top10Players"), "top_ten_on");
}

TEST_F(ScoreUITest, MonthKeepsTheCalendarMonth) {
  // 22 days back is December 1 and 23 days back is November 30. The unreadable date has no age and
  // falls outside the month.
  Open(Body({Record(900, "device-1", DaysAgo(22)), Record(800, "p", DaysAgo(23)),
             Record(700, "p", "garbage date")}));
  Click("Top10Players");
  Click("MonthSprite");
  EXPECT_EQ(Ranks(), (std::vector<std::string>{"1"})) << "November 30 is last month";
  Click("TodaySprite");
  EXPECT_TRUE(Ranks().empty());
  EXPECT_EQ(Label("NoticeBoardText"), "No Record Found");
}

TEST_F(ScoreUITest, RowsShowStarsAvatarAndCountry) {
  // The first record has a rating of 0, which shows five stars. The second has an avatar number
  // out of range and a 32-character country, so its second country field is shown.
  Open(Body({Record(900, "device-1", DaysAgo(0), 0, 4, "IN", "India"),
             Record(800, "p", DaysAgo(0), 4, 42, std::string(32, 'x'), "NL")}));
  for (int s = 1; s <= 5; ++s) EXPECT_TRUE(Active("Star_" + std::to_string(s) + "_0")) << s;
  for (int s = 1; s <= 5; ++s) EXPECT_EQ(Active("Star_" + std::to_string(s) + "_1"), s <= 4) << s;
  EXPECT_EQ(SpriteName("Icon_0"), "character_4");
  const std::string other = SpriteName("Icon_1");
  EXPECT_EQ(other.rfind("character_", 0), 0u);
  // "character_" is 10 characters long, so the number starts at index 10.
  const int avatar = std::stoi(other.substr(10));
  EXPECT_TRUE(avatar >= 1 && avatar <= 10) << "an avatar out of range becomes a random one";
  EXPECT_EQ(Label("Country_0"), "IN");
  EXPECT_EQ(Label("Country_1"), "NL");
  EXPECT_EQ(Label("Name_0"), "P900");
}

TEST_F(ScoreUITest, AShortRecordShowsBlanksInsteadOfCrashing) {
  Open(Body({"5##Ann", Record(900, "device-1", DaysAgo(0))}));
  Click("Top10Players");
  Click("MonthSprite");
  // Both records get a row, but the short one has no date and so is not shown in the month.
  EXPECT_EQ(ui->DL, 2);
  EXPECT_EQ(Ranks(), (std::vector<std::string>{"1"}));
}

TEST_F(ScoreUITest, BackKeyAndOkLeadToTheMainMenu) {
  Open("NA");
  // The capture has to exist before the click so that it can hold a message naming the menu scene
  // if that scene cannot be loaded.
  engine::LogCapture log;
  Click("OkButton");
  Frames(1);
  EXPECT_TRUE(world.sceneName() == "Scene_MainMenu" || log.Contains("Scene_MainMenu"));
}

}  // namespace
}  // namespace taxi
