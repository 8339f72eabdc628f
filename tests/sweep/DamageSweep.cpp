// Damages the saved progress and the store's ledger one bit at a time and sorts every reading:
// harmless (read as saved, nothing said), detected (the damage is reported and every value that
// was read is as saved) or silent (a value changed, or went missing, without a word). Coins
// count as lost when a detected reading no longer holds the money or a purchase.
//
// Usage: damage_sweep [--all | --sample N] [--seed S] [--verbose]
//        (default: a sample of 2000 bits each; --verbose names each bit that lost coins)
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/services/PreferenceStore.h"
#include "engine/services/StoreLedger.h"
#include "game/state/Controller_StaticValues.h"

namespace {

namespace fs = std::filesystem;

// Each reading adds one to exactly one of harmless, detected and silent, so their sum is the
// number of readings. readingsLosingCoins counts a part of the detected ones, and lostCoins adds
// up over all of those readings, so it can far exceed what the player ever held.
struct Tally {
  long harmless = 0;
  long detected = 0;
  long silent = 0;
  long lostCoins = 0;
  long readingsLosingCoins = 0;
};

// The progress of a player some rounds in, with bought garage options.
const std::map<std::string, int> kProgress = {{"isSound", 1},
                                              {"currentCat", 3},
                                              {"currentCarState", 1},
                                              {"currentDirection", 1},
                                              {"currentMoney", 48210},
                                              {"currentScore", 9120},
                                              {"totalCrash", 12},
                                              {"totalDistance", 4711},
                                              {"totalDelivery", 9},
                                              {"totalTime", 0},
                                              {"totalCarValue", 2},
                                              {"isControl_Show", 1},
                                              {"highScore", 8800},
                                              {"currentControl", 2},
                                              {"TotalCoinStatusValue", 30000},
                                              {"achie_OpenCrash", 1},
                                              {"achie_OpenDistance", 2},
                                              {"achie_OpenDelivary", 0},
                                              {"achie_OpenCarValue", 2},
                                              {"totalLicence", 4},
                                              {"texture_CurrentSelected", 2}};
const std::map<std::string, std::string> kTexts = {
    {"texture_TotalUnlocked", "AQEAAAABAAAAAQAAAAAAAAA="},
    {"speed_TotalUnlocked", "AQEAAAABAAAAAAAAAAAAAAA="},
    {"grantedTransactions", "desktop.0123456789abcdef.1,desktop.0123456789abcdef.2"}};

// As the game opens its progress.
engine::PreferenceStoreOptions Options() {
  // SweepProgress uses the same list to decide which missing keys count as lost coins.
  engine::PreferenceStoreOptions options;
  options.keptTwice = taxi::Controller_StaticValues::kKeysKeptTwice;
  return options;
}

std::string ReadBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Returns bit positions from 0 to bytes * 8 - 1: all of them in order when sample is zero,
// negative or at least the total, otherwise sample random picks. A pick may repeat, so a sample
// can cover fewer distinct bits than its size. Empty input gives an empty list, since any sample
// is then at least the total.
std::vector<long> BitsToFlip(std::size_t bytes, long sample, unsigned seed) {
  const long total = static_cast<long>(bytes) * 8;
  std::vector<long> bits;
  if (sample <= 0 || sample >= total) {
    for (long bit = 0; bit < total; ++bit) bits.push_back(bit);
    return bits;
  }
  std::mt19937 random(seed);
  // Both ends are included, hence total - 1. The same seed and size give the same picks again with
  // the same standard library.
  std::uniform_int_distribution<long> pick(0, total - 1);
  for (long i = 0; i < sample; ++i) bits.push_back(pick(random));
  return bits;
}

// Saves the progress once, then for each chosen bit writes a damaged copy into a fresh folder,
// opens it as a store and compares every key with what was saved.
Tally SweepProgress(const fs::path& dir, long sample, unsigned seed, bool verbose) {
  const std::string made = (dir / "made.sqlite").string();
  {
    // The inner scope closes the store before its file is read back as the undamaged original.
    engine::PreferenceStore store(made, Options());
    for (const auto& [key, value] : kProgress) store.SetInt(key, value);
    for (const auto& [key, value] : kTexts) store.SetString(key, value);
    store.Commit();
  }
  const std::string original = ReadBytes(made);
  Tally tally;
  for (long bit : BitsToFlip(original.size(), sample, seed)) {
    const fs::path case_dir = dir / "case";
    // Clears whatever the previous reading left beside its database, so no case can draw on
    // another's files. The previous store was already destroyed at the end of its loop pass.
    fs::remove_all(case_dir);
    fs::create_directories(case_dir);
    const std::string path = (case_dir / "prefs.sqlite").string();
    std::string damaged = original;
    // Bit 19, for example, is in byte 19 / 8 = 2 with mask 1 << 3 = 8; the XOR flips that bit
    // alone.
    damaged[bit / 8] = static_cast<char>(damaged[bit / 8] ^ (1 << (bit % 8)));
    std::ofstream(path, std::ios::binary) << damaged;
    // The second file gets the name that goes with the damaged database and is copied intact: only
    // the main file is ever damaged here.
    fs::copy_file(made + ".kept", path + ".kept");
    engine::PreferenceStore store(path, Options());
    bool changed = false;
    bool missing = false;
    for (const auto& [key, value] : kProgress) {
      // A missing key is noted apart from a wrong value, because a reported loss is still a
      // detection while a wrong value is not. For the integers the fallback is value + 1, so
      // falling back to it can never pass as the saved value.
      if (!store.HasKey(key)) {
        missing = true;
      } else if (store.GetInt(key, value + 1) != value) {
        changed = true;
      }
    }
    for (const auto& [key, value] : kTexts) {
      if (!store.HasKey(key)) {
        missing = true;
      } else if (store.GetString(key) != value) {
        changed = true;
      }
    }
    // A changed value counts as silent even if the store reported damage; a missing one does so
    // only without a report.
    if (changed || (missing && !store.recoveredFromDamage())) {
      ++tally.silent;
      std::printf("progress: silent change at bit %ld\n", bit);
    } else if (store.recoveredFromDamage()) {
      ++tally.detected;
      long lost = 0;
      // A lost key costs its saved amount, not one per key. Every key in this list must be in
      // kProgress, as at() throws for one that is not.
      for (const std::string& key : taxi::Controller_StaticValues::kKeysKeptTwice) {
        if (!store.HasKey(key)) lost += kProgress.at(key);
      }
      if (lost > 0) {
        if (verbose) std::printf("progress: coins lost at bit %ld\n", bit);
        ++tally.readingsLosingCoins;
        tally.lostCoins += lost;
      }
    } else {
      ++tally.harmless;
    }
  }
  return tally;
}

// Does the same to the ledger's text in memory, without files: two unfinished purchases and a
// deferred one are written out, damaged by one bit and parsed again.
Tally SweepLedger(long sample, unsigned seed) {
  engine::StoreLedger ledger;
  ledger.nextTransaction = 4;
  ledger.unfinished = {{"desktop.0123456789abcdef.2", "com.quorvex.lumenari.dravento10000coins"},
                       {"desktop.0123456789abcdef.3", "com.quorvex.lumenari.dravento50000coins"}};
  ledger.deferred = "com.quorvex.lumenari.dravento5000coins";
  const std::string original = ledger.Text();
  // The coins of the three products above, 65000 together; a change to those products must be made
  // here too.
  const long coins = 10000 + 50000 + 5000;
  Tally tally;
  for (long bit : BitsToFlip(original.size(), sample, seed)) {
    std::string damaged = original;
    damaged[bit / 8] = static_cast<char>(damaged[bit / 8] ^ (1 << (bit % 8)));
    engine::StoreLedger::Reading reading = engine::StoreLedger::Parse(damaged);
    const bool same = reading.ledger.unfinished == ledger.unfinished &&
                      reading.ledger.deferred == ledger.deferred;
    if (reading.damage == engine::StoreLedger::Damage::None) {
      if (same) {
        ++tally.harmless;
      } else {
        ++tally.silent;
        std::printf("ledger: silent change at bit %ld\n", bit);
      }
    } else {
      ++tally.detected;
      // The purchases are compared as a whole, so a detected reading that differs in any of them
      // adds the full 65000, even if some survived.
      if (!same) {
        ++tally.readingsLosingCoins;
        tally.lostCoins += coins;
      }
    }
  }
  return tally;
}

void Print(const char* what, const Tally& t) {
  std::printf(
      "%s: %ld readings: %ld detected, %ld harmless, %ld silent; %ld lost coins (%ld "
      "readings)\n",
      what, t.harmless + t.detected + t.silent, t.detected, t.harmless, t.silent, t.lostCoins,
      t.readingsLosingCoins);
}

}  // namespace

// Exits with 0 when no change was silent, 1 when at least one was and 2 on bad arguments. Lost
// coins are printed but do not affect the status.
int main(int argc, char** argv) {
  long sample = 2000;
  unsigned seed = 1;
  bool verbose = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--all") {
      sample = 0;
    } else if (arg == "--sample" && i + 1 < argc) {
      sample = std::atol(argv[++i]);
    } else if (arg == "--verbose") {
      verbose = true;
    } else if (arg == "--seed" && i + 1 < argc) {
      seed = static_cast<unsigned>(std::atol(argv[++i]));
    } else {
      std::fprintf(stderr, "usage: damage_sweep [--all | --sample N] [--seed S] [--verbose]\n");
      return 2;
    }
  }
  engine::Log::SetQuiet(true);
  // The process id keeps sweeps running at the same time out of each other's folders.
  const fs::path dir =
      fs::temp_directory_path() / ("taxi-damage-sweep-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const Tally progress = SweepProgress(dir, sample, seed, verbose);
  const Tally ledger = SweepLedger(sample, seed);
  fs::remove_all(dir);
  Print("progress file", progress);
  Print("store ledger", ledger);
  return progress.silent + ledger.silent == 0 ? 0 : 1;
}
