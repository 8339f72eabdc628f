/*
 * Holds the downloaded answer, the row objects and the state of the tabs for one ranking view.
 * DataLine is the source that each tab filters, and Strip with DL describes the rows available to
 * draw into. The flags AllClickEvent and ResponseFail report how the download ended, and together
 * they control the loading animation and whether tab clicks have an effect.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/services/Device.h"
#include "engine/services/Http.h"

namespace taxi {

// The ranking view: downloads the game's records from "games/getscore.aspx" once a visit and
// shows up to ten rows of them, the player's neighbourhood in the world ranking or the top ten,
// for today, this week or this month. Tabs recompute the rows from the downloaded records.
class ScoreUI : public engine::Behaviour {
  TAXI_COMPONENT(ScoreUI)

 public:
  static constexpr int kMaxRows = 10;
  static constexpr int kRowsAboveOwn = 5;  // the player's row is the sixth when it is far down
  static constexpr const char* kRowTemplate = "Prefabs/SetOfOne";
  static constexpr const char* kGetPath = "games/getscore.aspx";
  static constexpr const char* kMainMenuScene = "Scene_MainMenu";
  static constexpr const char* kLoading = "Loading Data.";
  static constexpr const char* kTryLater = "Please try again later.";
  static constexpr const char* kNoRecord = "No Record Found";

  enum class Period { Today, Week, Month };

  std::string DeviceUniqueID;
  engine::HttpForm score_Getdata;
  std::shared_ptr<const engine::HttpResponse> W_get_score;
  // Stays unchanged after the download, so that every tab can start again from the full answer.
  std::vector<std::string> DataLine;
  // Working copy for the world ranking, refilled from DataLine and then filtered to one period.
  std::vector<std::string> temp_DataLine;
  // Number of usable rows, which is at most kMaxRows and, once InitRows has run, equals the size
  // of Strip.
  int DL = 0;
  std::vector<engine::GameObject*> Strip;
  engine::GameObject* ScrollView = nullptr;
  // Height for the next row to be created, not a constant starting height.
  float Initial_y = 8;
  float Difference_y = 36;
  // 0 selects the world ranking, any other value the top ten.
  int TopIndex = 0;
  engine::LocalDateTime currentDate;
  int TotalDaysInMonth = 30;
  // Date of the record last passed to Age, provided it parsed.
  engine::LocalDateTime changeDate;
  std::string check_caldays;
  std::string caldays;
  // Index of the player's record in the filtered temp_DataLine, or -1 when it holds none.
  int MyPositionIndex = -1;
  // One flag per period, true when the player's last record falls inside it.
  bool showtoday_worldranking = false;
  bool ShowDataWeek = false;
  bool ShowDataMonth = false;
  // Index in the filtered list of the record shown in the first row, one per period.
  int today_IndexPosition = 0;
  int week_PositionIndex = 0;
  int month_PositionIndex = 0;
  int StartPoint = 0;
  int Endpoint = 0;
  // False until the rows exist. The tab handlers return at once while it is false.
  bool AllClickEvent = false;
  bool ResponseFail = false;
  engine::GameObject* obj_myWorldRanking = nullptr;
  engine::GameObject* obj_topTenPlayers = nullptr;
  engine::GameObject* obj_TodayBar = nullptr;
  engine::GameObject* obj_WeekBar = nullptr;
  engine::GameObject* obj_MonthBar = nullptr;
  engine::GameObject* NoticeBoardText = nullptr;

  void Reflect(engine::Reflector& r) override;
  void Awake() override;
  void Start() override;
  void Update() override;

  void ClickOnWorldRanking();
  void ClickOnTopTen();
  void OnTodayClick();
  void OnWeekClick();
  void OnMonthClick();
  void okButtonClick();

  engine::Routine getscore();
  engine::Routine WaitForServerResponse();
  void InitRows(int DL1);
  void SplitDataTodayWise();
  void SplitDataWeekWise();
  void SplitDataMonthWise();
  void SplitDataTodayWise_WorldRanking();
  void SplitDataWeekWise_WorldRanking();
  void SplitDataMonthWise_WorldRanking();
  void RemoveTodayData_WorldRanking();
  void RemoveWeekData_WorldRanking();
  void RemoveMonthData_WorldRanking();
  void SplitDataTodayWise_TopTenRanking();
  void SplitDataWeekWise_TopTenRanking();
  void SplitDataMonthWise_TopTenRanking();
  void CheckStars(int stars, int row);
  void CalculateStartPoint(int dayOfWeek);

 private:
  int Age(const std::string& record);
  bool InWorldWindow(Period period, const std::string& record);
  bool InTopTenWindow(Period period, const std::string& record);
  void FillWorldRanking(Period period, bool& periodFlag, int& firstIndex);
  void RemoveOutside(Period period, bool periodFlag);
  void FillTopTen(Period period);
  void FillRow(int row, const std::string& record, int rank);
  void HideRowsFrom(int row);
  void ShowPeriodTabs(Period period);
  void SetNotice(const std::string& text);
  void ShowNotice(bool shown);
};

}  // namespace taxi
