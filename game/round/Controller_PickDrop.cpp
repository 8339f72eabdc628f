/*
 * Decides which pick-up and drop-off points are switched on. Start turns them all off; a new wave
 * then shuffles the pick-up lists and switches on the first few of each, with the numbers taken
 * from a wave table. The same step writes the round time and the totals still to serve into
 * Controller_StaticValues, where Controller_Main reads them to end the round. Drop-off points are
 * switched on one at a time by number.
 */
#include "game/round/Controller_PickDrop.h"

#include <iterator>
#include <string>
#include <utility>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/state/Controller_StaticValues.h"

namespace taxi {

using SV = Controller_StaticValues;

TAXI_REGISTER_COMPONENT(Controller_PickDrop);

namespace {

// In every row toServe is the sum of the three counts. Keep it so: a round is won only when the
// totals started from toServe reach 0, and a larger value would ask for more customers than there
// are points.
struct WaveRow {
  int shortCount;
  int midCount;
  int longCount;
  float roundTime;  // s
  int toServe;
};

// Rows for waves 1 .. 24; every later wave plays the last row.
constexpr WaveRow kWaveTable[] = {
    {1, 0, 0, 200, 1},   {6, 1, 0, 500, 7},   {6, 2, 0, 500, 8},   {6, 3, 0, 500, 9},
    {5, 4, 0, 500, 9},   {4, 5, 0, 500, 9},   {3, 6, 0, 500, 9},   {2, 7, 0, 500, 9},
    {1, 8, 0, 500, 9},   {0, 9, 0, 500, 9},   {0, 10, 0, 500, 10}, {0, 11, 0, 500, 11},
    {0, 10, 1, 500, 11}, {0, 9, 2, 500, 11},  {0, 8, 3, 500, 11},  {0, 7, 4, 500, 11},
    {0, 6, 5, 500, 11},  {0, 5, 6, 500, 11},  {0, 4, 7, 500, 11},  {0, 3, 8, 500, 11},
    {0, 2, 9, 500, 11},  {0, 1, 10, 500, 11}, {0, 0, 11, 500, 11}, {0, 0, 12, 500, 12},
};
constexpr WaveRow kLaterWaves = {2, 4, 6, 500, 12};

// Waves count from 1, so wave 24 reads index 23 and wave 25 gets kLaterWaves. A wave below 1 would
// index before the table; the caller must rule it out.
const WaveRow& WaveTableRow(int wave) {
  constexpr int rows = static_cast<int>(std::size(kWaveTable));
  return wave > rows ? kLaterWaves : kWaveTable[wave - 1];
}

// Fills the list from the back, swapping each slot with one below it, so no point keeps its old
// index: a list of two always changes places. Empty lists are left alone.
void Shuffle(std::vector<engine::Transform*>& points) {
  const int n = static_cast<int>(points.size());
  for (int i = 0; i < n; ++i) {
    const int last = n - 1 - i;
    // Never draws `last` itself while there is anything below it to swap with.
    const int b = engine::Random::Range(0, last);
    std::swap(points[last], points[b]);
  }
}

void SetActive(engine::Transform* point, bool active) {
  if (point) point->gameObject().SetActive(active);
}

// Limits the count to the list size, so asking for 12 points of a list of 10 switches on 10 and
// does not read past the end. A null entry uses up one of the count.
void SwitchOnFirst(std::vector<engine::Transform*>& points, int count, const char* listName) {
  if (count > static_cast<int>(points.size())) {
    engine::Log::Error("Controller_PickDrop: the wave asks for " + std::to_string(count) +
                       " points of " + listName + ", which holds " + std::to_string(points.size()));
    count = static_cast<int>(points.size());
  }
  for (int i = 0; i < count; ++i) SetActive(points[i], true);
}

void SwitchOffAll(std::vector<engine::Transform*>& points) {
  for (engine::Transform* point : points) SetActive(point, false);
}

}  // namespace

void Controller_PickDrop::Reflect(engine::Reflector& r) {
  r.Field("totalPickPoints", totalPickPoints);
  r.Field("shortRangePickPoints", shortRangePickPoints);
  r.Field("midRangePickPoints", midRangePickPoints);
  r.Field("longRangePickPoints", longRangePickPoints);
  r.Field("shortRangeDropPoints", shortRangeDropPoints);
  r.Field("midRangeDropPoints", midRangeDropPoints);
  r.Field("longRangeDropPoints", longRangeDropPoints);
  r.Field("shortRangePick_Count", shortRangePick_Count);
  r.Field("midRangePick_Count", midRangePick_Count);
  r.Field("longRangePick_Count", longRangePick_Count);
  r.Field("shortRangePick_Range", shortRangePick_Range);
  r.Field("midRangePick_Range", midRangePick_Range);
  r.Field("longRangePick_Range", longRangePick_Range);
}

void Controller_PickDrop::Start() {
  // Has to run before the first wave is activated, or it would switch that wave's points off
  // again.
  DeactivateAllPoints();
}

// Drop-off lists keep their order, since their points are found by name and not by position.
void Controller_PickDrop::ShufflePoints() {
  Shuffle(shortRangePickPoints);
  Shuffle(midRangePickPoints);
  Shuffle(longRangePickPoints);
}

// Wave 4, for example, switches on 6 short and 3 mid points, with 500 s and 9 to serve. Below wave
// 1 the counts stay as the scene set them, and the time and totals are untouched. Points already
// on are not switched off here.
void Controller_PickDrop::ActivatePickPoints() {
  if (SV::currentWave >= 1) {
    const WaveRow& row = WaveTableRow(SV::currentWave);
    shortRangePick_Count = row.shortCount;
    midRangePick_Count = row.midCount;
    longRangePick_Count = row.longCount;
    SV::currentRound_TimeLimit = row.roundTime;
    SV::totalPickAvailable = row.toServe;
    SV::totalDropAvailable = row.toServe;
  }
  SwitchOnFirst(shortRangePickPoints, shortRangePick_Count, "shortRangePickPoints");
  SwitchOnFirst(midRangePickPoints, midRangePick_Count, "midRangePickPoints");
  SwitchOnFirst(longRangePickPoints, longRangePick_Count, "longRangePickPoints");
}

// Bounds are tested in rising order, so with the default ranges 1500 fails the short test, passes
// the mid one and looks for a point named "1500". Numbers from 3000 up do nothing. An unmatched
// name is ignored, and of two equal names only the first is switched on.
void Controller_PickDrop::ActivateDropPoint(int id) {
  std::vector<engine::Transform*>* dropPoints = nullptr;
  if (id < shortRangePick_Range) {
    dropPoints = &shortRangeDropPoints;
  } else if (id < midRangePick_Range) {
    dropPoints = &midRangeDropPoints;
  } else if (id < longRangePick_Range) {
    dropPoints = &longRangeDropPoints;
  } else {
    return;
  }
  const std::string name = std::to_string(id);
  for (engine::Transform* point : *dropPoints) {
    if (point && point->gameObject().name() == name) {
      point->gameObject().SetActive(true);
      return;
    }
  }
}

// Also restarts the round time and totals when a wave from the table is current.
void Controller_PickDrop::GetPickUpPoint() {
  ShufflePoints();
  ActivatePickPoints();
}

void Controller_PickDrop::DeactivateAllPoints() {
  DeactivateAllPickPoints();
  DeactivateAllDropPoints();
}

void Controller_PickDrop::DeactivateAllPickPoints() {
  SwitchOffAll(shortRangePickPoints);
  SwitchOffAll(midRangePickPoints);
  SwitchOffAll(longRangePickPoints);
}

void Controller_PickDrop::DeactivateAllDropPoints() {
  SwitchOffAll(shortRangeDropPoints);
  SwitchOffAll(midRangeDropPoints);
  SwitchOffAll(longRangeDropPoints);
}

}  // namespace taxi
