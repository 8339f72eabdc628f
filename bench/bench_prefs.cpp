// The end-of-frame commit of the game's save point: six progress keys changed, one transaction.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/services/PreferenceStore.h"

namespace {

void BM_CommitSixChangedKeys(benchmark::State& state) {
  char folder[] = "/tmp/taxi-bench-prefs-XXXXXX";
  // mkdtemp writes the unique name over the X characters, so the path must be a writable array.
  if (mkdtemp(folder) == nullptr) {
    state.SkipWithError("mkdtemp failed");
    return;
  }
  {
    // The inner scope closes the database before its folder is deleted.
    engine::PreferenceStore store(std::string(folder) + "/prefs.sqlite");
    const char* keys[] = {"totalCrash",    "totalDistance", "totalDelivery",
                          "totalCarValue", "currentMoney",  "highScore"};
    int round = 0;
    for (auto _ : state) {
      ++round;
      // Every key rises by 7 each round, 7 to 12 and then 14 to 19, so no commit finds an
      // unchanged value.
      for (int i = 0; i < 6; ++i) store.SetInt(keys[i], round * 7 + i);
      if (!store.Commit()) {
        state.SkipWithError("commit failed");
        // SkipWithError does not leave the loop by itself; breaking out still reaches the folder's
        // removal.
        break;
      }
    }
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_CommitSixChangedKeys)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
