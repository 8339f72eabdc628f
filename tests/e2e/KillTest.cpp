#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <ostream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/services/PreferenceStore.h"
#include "engine/services/StoreLedger.h"
#include "tests/e2e/GarageScript.h"
#include "tests/game/state/KilledProgress.h"

namespace {

namespace fs = std::filesystem;

using killtest::IntegrityCheck;

pid_t StartGame(const std::vector<std::string>& args) {
  pid_t child = fork();
  if (child != 0) return child;
  std::vector<char*> argv = {const_cast<char*>(TAXI_BINARY)};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  // The game's own lines would drown the test's.
  if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr)) _exit(126);
  execv(TAXI_BINARY, argv.data());
  _exit(127);
}

int RunGame(const std::vector<std::string>& args) {
  pid_t child = StartGame(args);
  int status = 0;
  if (child == -1 || waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Wall-clock spans after a start in which a kill lands: every other kill early (start-up, the
// menus and the garage take well under a second headless), the others late (the round's
// loading and play).
struct KillSpan {
  int minMs, maxMs;
};

// A way into the game that commits progress while it runs.
struct Start {
  const char* name;
  int money;  // preset in the store the scene made; 0 leaves no store: a first start
  std::vector<std::string> args;
  KillSpan early, late;
  std::vector<std::string> checkArgs;  // the last, clean start: a few frames
  const char* checkScene;              // where that start is
  bool buysCoins = false;              // 1000-coin packs through the shop, nothing spent
};

// Buys the 1000-coin pack three times in the coin shop (headless the store approves at once).
constexpr const char* kBuyCoinsScript =
    "0.3 call \"UI Root\" OnBuy_1_ButtonClick\n"
    "0.6 call \"UI Root\" OnBuy_1_ButtonClick\n"
    "0.9 call \"UI Root\" OnBuy_1_ButtonClick\n";

std::vector<std::string> SplitList(const std::string& text) {
  std::vector<std::string> items;
  std::stringstream in(text);
  for (std::string item; std::getline(in, item, ',');) {
    if (!item.empty()) items.push_back(item);
  }
  return items;
}

// Names the start in the test's output instead of dumping its bytes.
void PrintTo(const Start& start, std::ostream* out) {
  *out << start.name;
}

class KillTest : public ::testing::TestWithParam<Start> {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("taxi-e2e-kill-" + std::to_string(getpid()) + "-" + GetParam().name);
    fs::create_directories(dir);
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    // Buying paint and tyres in the garage, then driving off with them.
    std::ofstream(dir / "garage.script") << kBuyPaintAndTyresScript;
    std::ofstream(dir / "shop.script") << kBuyCoinsScript;
  }
  void TearDown() override { fs::remove_all(dir); }

  // The start's arguments with the files of this run's folder filled in.
  std::vector<std::string> Args() const {
    std::vector<std::string> args = {"--headless", "--dt", "0.02", "--prefs", prefs()};
    for (const std::string& arg : GetParam().args) {
      if (arg == "GARAGE_SCRIPT") {
        args.push_back((dir / "garage.script").string());
      } else if (arg == "SHOP_SCRIPT") {
        args.push_back((dir / "shop.script").string());
      } else {
        args.push_back(arg);
      }
    }
    return args;
  }
  std::string prefs() const { return (dir / "prefs.sqlite").string(); }
  fs::path dir;
};

// The game started again and again and killed at random moments: after every kill the file
// passes SQLite's integrity check, the store opens undamaged and no counter goes backwards; a
// last, clean start reads what the last kill left.
TEST_P(KillTest, KillsAtRandomMomentsLoseNothing) {
  const Start& start = GetParam();
  if (start.money > 0) {
    std::vector<std::string> args = Args();
    args.resize(5);  // without the script
    args.insert(args.end(), {"--scene", "Scene_Garage", "--frames", "3"});
    ASSERT_EQ(RunGame(args), 0) << "a fresh store";
    engine::PreferenceStore store(prefs());
    store.SetInt("currentMoney", start.money);
    ASSERT_TRUE(store.Commit());
  }
  std::mt19937 random(20261224);
  constexpr int kKills = 10;
  std::map<std::string, int> last;
  int lastMoney = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    pid_t child = StartGame(Args());
    ASSERT_NE(child, -1);
    const KillSpan& span = kill % 2 == 0 ? start.early : start.late;
    std::this_thread::sleep_for(std::chrono::milliseconds(
        std::uniform_int_distribution<int>(span.minMs, span.maxMs)(random)));
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the game ended by itself, status " << status;
    if (!fs::exists(prefs())) continue;  // killed before the store was made

    ASSERT_EQ(IntegrityCheck(prefs()), "ok");
    engine::PreferenceStore check(prefs());
    ASSERT_FALSE(check.recoveredFromDamage());
    EXPECT_EQ(killtest::CountersGoneBackwards(check, last), "");
    if (start.buysCoins) {
      EXPECT_GE(check.GetInt("currentMoney"), lastMoney) << "bought coins went missing";
      lastMoney = check.GetInt("currentMoney");
    }
  }
  int storedMoney = 0;
  {
    engine::PreferenceStore check(prefs());
    ASSERT_TRUE(check.HasKey("currentMoney")) << "no kill came after the first save";
    storedMoney = check.GetInt("currentMoney");
  }
  const fs::path dump = dir / "after.json";
  std::vector<std::string> checkArgs = {"--headless", "--dt",         "0.02",       "--prefs",
                                        prefs(),      "--dump-state", dump.string()};
  checkArgs.insert(checkArgs.end(), start.checkArgs.begin(), start.checkArgs.end());
  ASSERT_EQ(RunGame(checkArgs), 0);
  std::ifstream in(dump);
  nlohmann::json state = nlohmann::json::parse(in);
  EXPECT_EQ(state["scene"], start.checkScene);
  if (start.buysCoins) {
    // The clean start hands over what a kill left unfinished: every approved purchase is then
    // granted exactly once, and the store holds nothing open.
    engine::PreferenceStore check(prefs());
    const std::vector<std::string> granted = SplitList(check.GetString("grantedTransactions"));
    EXPECT_EQ(std::set<std::string>(granted.begin(), granted.end()).size(), granted.size());
    EXPECT_GT(granted.size(), 0u);
    EXPECT_EQ(state["currentMoney"], start.money + 1000 * static_cast<int>(granted.size()));
    EXPECT_EQ(check.GetInt("currentMoney"), state["currentMoney"].get<int>());
    std::ifstream ledger(dir / "store-ledger.json", std::ios::binary);
    std::stringstream text;
    text << ledger.rdbuf();
    engine::StoreLedger::Reading reading = engine::StoreLedger::Parse(text.str());
    EXPECT_EQ(reading.damage, engine::StoreLedger::Damage::None);
    EXPECT_TRUE(reading.ledger.unfinished.empty());
  } else {
    EXPECT_EQ(state["currentMoney"], storedMoney) << "the start did not read the last commit";
  }
  EXPECT_GE(state["totalDistance"].get<int>(), last["totalDistance"]);
}

INSTANTIATE_TEST_SUITE_P(
    Starts, KillTest,
    ::testing::Values(
        // Consent, splash, daily bonus, menu, garage and the round, all answered by the
        // autopilot; later starts go from the menu through the garage into a round.
        Start{"FullStart",
              0,
              {"--autopilot", "--seed", "7"},
              {150, 700},
              {700, 2500},
              {"--frames", "2"},
              "Scene_MainMenu"},
        // The garage of a player with money, buying and choosing, then the round.
        Start{"GaragePurchases",
              20000,
              {"--scene", "Scene_Garage", "--script", "GARAGE_SCRIPT"},
              {150, 700},
              {700, 2000},
              {"--scene", "Scene_Garage", "--frames", "2"},
              "Scene_Garage"},
        // Coin packs bought in the shop: killed between the store's answer and the save, or
        // between the save and the store's finish.
        Start{"CoinPurchases",
              5000,
              {"--scene", "StoreScene", "--script", "SHOP_SCRIPT"},
              {150, 700},
              {700, 1400},
              {"--scene", "StoreScene", "--frames", "3"},
              "StoreScene",
              true}),
    [](const ::testing::TestParamInfo<Start>& info) { return std::string(info.param.name); });

}  // namespace
