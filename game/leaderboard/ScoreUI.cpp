/*
 * Runs the ranking view: it fetches the ranking once, builds a strip per record up to the row
 * limit, and refills those strips whenever a tab is clicked. Awake starts the request and Start
 * the loading text; a usable answer ends in InitRows, which sets AllClickEvent and opens the first
 * tab. Until then tab clicks are ignored. A click settles the list through TopIndex and the period
 * through its handler, then filters the records by age, writes the rows and hides the rest. The
 * strips are shared by all tabs, so each fill must undo what the last one left.
 */
#include "game/leaderboard/ScoreUI.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "engine/services/CultureDateTime.h"
#include "engine/services/DesktopHostActivity.h"
#include "engine/services/HostBridge.h"
#include "engine/services/Settings.h"
#include "engine/ui/InputLayer.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "game/leaderboard/ScoreRecords.h"
#include "game/leaderboard/SubmitScoreUI.h"

namespace taxi {

TAXI_REGISTER_COMPONENT(ScoreUI);

namespace {

engine::UISprite* SpriteOf(engine::GameObject* object) {
  return object ? object->GetComponent<engine::UISprite>() : nullptr;
}

void SetSprite(engine::GameObject* object, const std::string& name) {
  if (auto* sprite = SpriteOf(object)) sprite->SetSpriteName(name);
}

// Tabs change their picture only while they are shown.
void SetTabSprite(engine::GameObject* tab, const std::string& name) {
  if (tab && tab->activeSelf()) SetSprite(tab, name);
}

void SetLabelByName(const std::string& name, const std::string& text) {
  engine::GameObject* object = engine::GameObject::Find(name);
  if (!object) return;
  if (auto* label = object->GetComponent<engine::UILabel>()) label->SetText(text);
}

// Every label and sprite below the row takes the row's number: "Name" becomes "Name_2".
void NumberRowParts(engine::Transform& parent, int row) {
  for (engine::Transform* child : parent.children()) {
    engine::GameObject& part = child->gameObject();
    if (part.GetComponent<engine::UILabel>() || part.GetComponent<engine::UISprite>()) {
      // FillRow and CheckStars find the parts by these names: "Star_3" in row 2 is looked up as
      // "Star_3_2".
      part.SetName(part.name() + "_" + std::to_string(row));
    }
    NumberRowParts(*child, row);
  }
}

}  // namespace

void ScoreUI::Reflect(engine::Reflector& r) {
  r.Field("ScrollView", ScrollView);
  r.Field("Initial_y", Initial_y);
  r.Field("Difference_y", Difference_y);
  r.Field("obj_myWorldRanking", obj_myWorldRanking);
  r.Field("obj_topTenPlayers", obj_topTenPlayers);
  r.Field("NoticeBoardText", NoticeBoardText);
  r.Handler("ClickOnWorldRanking", [this] { ClickOnWorldRanking(); });
  r.Handler("ClickOnTopTen", [this] { ClickOnTopTen(); });
  r.Handler("OnTodayClick", [this] { OnTodayClick(); });
  r.Handler("OnWeekClick", [this] { OnWeekClick(); });
  r.Handler("OnMonthClick", [this] { OnMonthClick(); });
  r.Handler("okButtonClick", [this] { okButtonClick(); });
  r.NamedRoutine("getscore", [this] { return getscore(); });
  r.NamedRoutine("WaitForServerResponse", [this] { return WaitForServerResponse(); });
}

void ScoreUI::Awake() {
  DeviceUniqueID = engine::Device::Current().uniqueIdentifier();
  // Must be filled before the routine starts, which posts it as the request's form.
  score_Getdata = {{"gameid", "1093"}, {"uid", DeviceUniqueID}};
  StartCoroutine("getscore");
  // Ages are measured against this one moment, not against the time of a later click.
  currentDate = engine::Device::Current().now();
  TotalDaysInMonth = engine::DaysInMonth(currentDate.year, currentDate.month);
  // These fields can already be set through Reflect; Start looks the objects up by name and
  // overwrites them.
  if (NoticeBoardText && obj_myWorldRanking && obj_topTenPlayers) {
    ShowNotice(true);
    SetSprite(obj_myWorldRanking, "My_world_ranking_on");
    SetSprite(obj_topTenPlayers, "top_ten_off");
  }
}

void ScoreUI::Start() {
  using Host = engine::DesktopHostActivity;
  // A failed host call is logged and the ranking opens all the same.
  try {
    engine::HostBridge::Call(Host::kClassName, Host::kStaticField, "hideAds", {true});
  } catch (const engine::HostCallError& error) {
    engine::Log::Warning(std::string("ScoreUI: hideAds: ") + error.what());
  }
  using engine::GameObject;
  obj_myWorldRanking = GameObject::Find("MyWorldRanking");
  obj_topTenPlayers = GameObject::Find("Top10Players");
  obj_TodayBar = GameObject::Find("TodaySprite");
  obj_WeekBar = GameObject::Find("WeekSprite");
  obj_MonthBar = GameObject::Find("MonthSprite");
  NoticeBoardText = GameObject::Find("NoticeBoardText");
  SetNotice(kLoading);
  StartCoroutine("WaitForServerResponse");
}

void ScoreUI::Update() {
  if (engine::InputLayer::screen().backPressed()) okButtonClick();
}

void ScoreUI::okButtonClick() {
  engine::SceneManager::LoadScene(kMainMenuScene);
}

void ScoreUI::SetNotice(const std::string& text) {
  if (!NoticeBoardText) return;
  if (auto* label = NoticeBoardText->GetComponent<engine::UILabel>()) label->SetText(text);
}

void ScoreUI::ShowNotice(bool shown) {
  if (NoticeBoardText) NoticeBoardText->SetActive(shown);
}

engine::Routine ScoreUI::WaitForServerResponse() {
  // Either flag ends the loop. The code that sets them also stops the routine by name, so that a
  // step still waiting does not overwrite the final notice.
  while (!AllClickEvent && !ResponseFail) {
    co_await engine::WaitForSeconds{0.1f};
    SetNotice("Loading Data..");
    co_await engine::WaitForSeconds{0.1f};
    SetNotice("Loading Data...");
    co_await engine::WaitForSeconds{0.1f};
    SetNotice(kLoading);
  }
}

engine::Routine ScoreUI::getscore() {
  const engine::Settings& settings = engine::Settings::Current();
  engine::HttpRequestSettings limits;
  limits.totalTimeoutSeconds = settings.GetFloat(SubmitScoreUI::kTimeoutSetting, 15);
  W_get_score = engine::Http::Current().PostForm(
      settings.GetString(SubmitScoreUI::kServerSetting) + kGetPath, score_Getdata, limits);
  // A share of its own keeps the response alive during the wait, whatever happens to W_get_score.
  std::shared_ptr<const engine::HttpResponse> request = W_get_score;
  while (!request->done) co_await engine::NextFrame{};  // one frame at a time
  if (!request->ok || ScoreRecords::IsNoData(request->body)) {
    if (!request->ok) engine::Log::Warning("ScoreUI: no ranking: " + request->error);
    ResponseFail = true;
    StopCoroutine("WaitForServerResponse");
    SetNotice(kTryLater);
    co_return;
  }
  DataLine = ScoreRecords::SplitRecords(request->body);
  InitRows(static_cast<int>(DataLine.size()));
}

void ScoreUI::InitRows(int DL1) {
  // The running height of the next row: the first sits at 8, the second at 8 - Difference_y, and
  // so on downward.
  Initial_y = 8;
  if (DL1 > 0) {
    DL = std::min(DL1, kMaxRows);
    auto row = engine::Resources::Load<engine::Template>(kRowTemplate);
    for (int p = 0; p < DL && row; ++p) {
      engine::GameObject* strip =
          engine::Instantiate(*row, ScrollView ? &ScrollView->transform() : nullptr);
      if (!strip) break;
      strip->SetName("Strip_" + std::to_string(p));
      engine::Transform& t = strip->transform();
      t.SetLocalPosition({0, Initial_y, 0});
      t.SetLocalRotation(engine::Quaternion::identity());
      t.SetLocalScale({1, 1, 1});
      NumberRowParts(t, p);
      Strip.push_back(strip);
      Initial_y -= Difference_y;
    }
    // Counts the strips really built, because later loops index Strip up to DL. With a missing
    // template or a failed strip, DL would otherwise point past its end.
    DL = static_cast<int>(Strip.size());
  }
  // Has to come before the ClickOnWorldRanking call below, which returns at once while this is
  // false.
  AllClickEvent = true;
  StopCoroutine("WaitForServerResponse");
  ResponseFail = false;
  // From here on the tabs just show or hide the notice, so this is the text a period without rows
  // displays.
  SetNotice(kNoRecord);
  ClickOnWorldRanking();
}

void ScoreUI::ClickOnWorldRanking() {
  if (!AllClickEvent) return;
  ShowNotice(true);
  SetTabSprite(obj_myWorldRanking, "My_world_ranking_on");
  SetTabSprite(obj_topTenPlayers, "top_ten_off");
  // Set before the period click, which reads it to pick the list. Changing lists therefore also
  // goes back to today.
  TopIndex = 0;
  OnTodayClick();
}

void ScoreUI::ClickOnTopTen() {
  if (!AllClickEvent) return;
  ShowNotice(true);
  SetTabSprite(obj_myWorldRanking, "My_world_ranking_off");
  SetTabSprite(obj_topTenPlayers, "top_ten_on");
  TopIndex = 1;
  OnTodayClick();
}

// Resets the view before a fill: the notice is up, and each strip is active with the plain
// picture, so the mark on the player's own row does not linger from the last tab.
void ScoreUI::ShowPeriodTabs(Period period) {
  ShowNotice(true);
  SetTabSprite(obj_TodayBar, period == Period::Today ? "today_selected" : "today_unselected");
  SetTabSprite(obj_WeekBar, period == Period::Week ? "week_selected" : "week_unselected");
  SetTabSprite(obj_MonthBar, period == Period::Month ? "month_selected" : "month_unselected");
  for (int i = 0; i < DL; ++i) {
    Strip[i]->SetActive(true);
    SetSprite(Strip[i], "strip_unselected");
  }
}

void ScoreUI::OnTodayClick() {
  if (!AllClickEvent) return;
  ShowPeriodTabs(Period::Today);
  SplitDataTodayWise();
}

void ScoreUI::OnWeekClick() {
  if (!AllClickEvent) return;
  ShowPeriodTabs(Period::Week);
  SplitDataWeekWise();
}

void ScoreUI::OnMonthClick() {
  if (!AllClickEvent) return;
  ShowPeriodTabs(Period::Month);
  SplitDataMonthWise();
}

void ScoreUI::SplitDataTodayWise() {
  TopIndex == 0 ? SplitDataTodayWise_WorldRanking() : SplitDataTodayWise_TopTenRanking();
}
void ScoreUI::SplitDataWeekWise() {
  TopIndex == 0 ? SplitDataWeekWise_WorldRanking() : SplitDataWeekWise_TopTenRanking();
}
void ScoreUI::SplitDataMonthWise() {
  TopIndex == 0 ? SplitDataMonthWise_WorldRanking() : SplitDataMonthWise_TopTenRanking();
}

// Returns the age in whole days and also leaves it as text in caldays, with the parsed date in
// changeDate for the month test. A date that does not parse leaves changeDate as it was, but the
// age is then kNoAge, which no period accepts.
int ScoreUI::Age(const std::string& record) {
  const std::string date = ScoreRecords::Fields(record)[7];
  if (auto parsed = engine::ParseGeneralDateTime(date)) changeDate = *parsed;
  const int age = ScoreRecords::AgeInDays(currentDate, date);
  caldays = std::to_string(age);
  return age;
}

void ScoreUI::CalculateStartPoint(int dayOfWeek) {
  StartPoint = 0;
  Endpoint = dayOfWeek;
}

bool ScoreUI::InWorldWindow(Period period, const std::string& record) {
  const int age = Age(record);
  switch (period) {
    case Period::Today:
      // Age 0 means less than 24 hours apart, so a record from late yesterday can still count as
      // today.
      return age == 0;
    case Period::Week:
      // With dayOfWeek 3 this accepts ages 0 to 3, while the week of the top-ten list accepts 0 to
      // 7 on whatever day it is.
      CalculateStartPoint(currentDate.dayOfWeek);
      return age >= StartPoint && age <= Endpoint;
    case Period::Month:
      return InTopTenWindow(period, record);
  }
  return false;
}

bool ScoreUI::InTopTenWindow(Period period, const std::string& record) {
  const int age = Age(record);
  switch (period) {
    case Period::Today:
      return age == 0;
    case Period::Week:
      return age >= 0 && age <= 7;
    case Period::Month:
      // The age limit keeps out the same month of an earlier year, which comparing months alone
      // would let in. It relies on Age having just set changeDate.
      return age >= 0 && age < TotalDaysInMonth && changeDate.month == currentDate.month;
  }
  return false;
}

void ScoreUI::RemoveOutside(Period period, bool periodFlag) {
  std::erase_if(temp_DataLine, [this, period, periodFlag](const std::string& record) {
    // With periodFlag false this erases the whole list: the world ranking appears only to a player
    // who has a record in the period.
    return !(periodFlag && InWorldWindow(period, record));
  });
}

// Works on a copy of DataLine, so that the next tab starts from the full answer. It first checks
// whether the player's own record falls in the period, then drops the records outside it, and only
// then looks for the player's index, since the removal shifts positions. Without an own record in
// the period no row is shown and the notice stays up, as ShowPeriodTabs left it.
void ScoreUI::FillWorldRanking(Period period, bool& periodFlag, int& firstIndex) {
  temp_DataLine = DataLine;
  periodFlag = false;
  for (const std::string& record : temp_DataLine) {
    if (!ScoreRecords::IsOwnRecord(record, DeviceUniqueID)) continue;
    // The last of the player's records counts.
    periodFlag = InWorldWindow(period, record);
    check_caldays = caldays;
  }
  RemoveOutside(period, periodFlag);
  MyPositionIndex = -1;
  for (int i = 0; i < static_cast<int>(temp_DataLine.size()); ++i) {
    if (ScoreRecords::IsOwnRecord(temp_DataLine[i], DeviceUniqueID)) MyPositionIndex = i;
  }
  // While the own record is among the first kMaxRows, the list starts at the top. Further down, it
  // starts kRowsAboveOwn records above the own one, so the player sees their neighbours.
  firstIndex = MyPositionIndex >= kMaxRows ? MyPositionIndex - kRowsAboveOwn : 0;
  if (!periodFlag) {
    HideRowsFrom(0);
    return;
  }
  int row = 0;
  for (int index = firstIndex;
       row < DL && row < kMaxRows && index < static_cast<int>(temp_DataLine.size());
       ++row, ++index) {
    // The numeric value of Period picks the rank field, so it has to follow the order today, week,
    // month. Without a rank from the server the place in the filtered list counts: index 2 gives
    // rank 3.
    const int rank = ScoreRecords::RankInPeriod(ScoreRecords::Fields(temp_DataLine[index]),
                                                static_cast<int>(period), index + 1);
    FillRow(row, temp_DataLine[index], rank);
    if (index == MyPositionIndex) SetSprite(Strip[row], "strip_selected");
  }
  HideRowsFrom(row);
  ShowNotice(false);
}

void ScoreUI::RemoveTodayData_WorldRanking() {
  RemoveOutside(Period::Today, showtoday_worldranking);
}
void ScoreUI::RemoveWeekData_WorldRanking() {
  RemoveOutside(Period::Week, ShowDataWeek);
}
void ScoreUI::RemoveMonthData_WorldRanking() {
  RemoveOutside(Period::Month, ShowDataMonth);
}

void ScoreUI::SplitDataTodayWise_WorldRanking() {
  FillWorldRanking(Period::Today, showtoday_worldranking, today_IndexPosition);
}
void ScoreUI::SplitDataWeekWise_WorldRanking() {
  FillWorldRanking(Period::Week, ShowDataWeek, week_PositionIndex);
}
void ScoreUI::SplitDataMonthWise_WorldRanking() {
  FillWorldRanking(Period::Month, ShowDataMonth, month_PositionIndex);
}

// Goes through DataLine in the server's order and numbers only the records inside the period. If
// the second record is too old, the third takes row 1 and rank 2. With no match the notice stays
// visible and all rows are hidden.
void ScoreUI::FillTopTen(Period period) {
  int row = 0;
  for (const std::string& record : DataLine) {
    if (row >= DL || row >= kMaxRows) break;
    if (!InTopTenWindow(period, record)) continue;
    FillRow(row, record, row + 1);
    ShowNotice(false);
    ++row;
  }
  HideRowsFrom(row);
}

void ScoreUI::SplitDataTodayWise_TopTenRanking() {
  FillTopTen(Period::Today);
}
void ScoreUI::SplitDataWeekWise_TopTenRanking() {
  FillTopTen(Period::Week);
}
void ScoreUI::SplitDataMonthWise_TopTenRanking() {
  FillTopTen(Period::Month);
}

void ScoreUI::HideRowsFrom(int row) {
  // Row 0 hides the whole list; a row equal to DL leaves it untouched.
  for (int i = row; i < DL; ++i) Strip[i]->SetActive(false);
}

// Reads the fields by position: 0 score, 1 name, 2 stars, 3 avatar, 5 or 6 country. The date in
// field 7 is left to Age.
void ScoreUI::FillRow(int row, const std::string& record, int rank) {
  const std::vector<std::string> fields = ScoreRecords::Fields(record);
  const std::string suffix = "_" + std::to_string(row);
  int avatar = ScoreRecords::ToInt(fields[3], 0);
  if (avatar < 1 || avatar > ScoreRecords::kAvatarCount) {
    // A missing or unreadable avatar number arrives here as 0 and gets a random picture, which can
    // differ each time the row is filled.
    avatar = engine::Random::Range(1, ScoreRecords::kAvatarCount + 1);
  }
  SetSprite(engine::GameObject::Find("Icon" + suffix), "character_" + std::to_string(avatar));
  CheckStars(ScoreRecords::ToInt(fields[2], 0), row);
  SetLabelByName("Name" + suffix, fields[1]);
  SetLabelByName("Number" + suffix, std::to_string(rank));
  SetLabelByName("Score" + suffix, fields[0]);
  SetLabelByName("Country" + suffix, ScoreRecords::Country(fields));
}

void ScoreUI::CheckStars(int stars, int row) {
  const int shown = ScoreRecords::StarsShown(stars);
  // Sets all five stars, on or off, because rows are reused: one that goes from five stars to two
  // has to lose three.
  for (int s = 1; s <= 5; ++s) {
    engine::GameObject* star =
        engine::GameObject::Find("Star_" + std::to_string(s) + "_" + std::to_string(row));
    if (star) star->SetActive(s <= shown);
  }
}

}  // namespace taxi
