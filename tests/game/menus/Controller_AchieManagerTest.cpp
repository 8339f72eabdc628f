/*
 * Checks the achievement manager on its own, without the menu scene. Each test first writes saved
 * tiers to the store or leaves it empty, then starts a manager, which reads those keys, and then
 * sets the SV counters and asks for a check. Results are read from three places: the manager's
 * fields, the store, and the label that Controller_Message writes to. The order matters, because
 * saved values and the licence step are taken up when a manager starts, so a later change to the
 * store needs a new manager. Three parameterized suites run the licence steps, the counting
 * ladders and the engine ladder from tables of cases.
 */
#include "engine/ui/UIAnimation.h"
#include "engine/ui/UILabel.h"
#include "game/menus/Controller_AchieManager.h"
#include "game/round/Controller_Message.h"
#include "tests/game/menus/MenuFixture.h"

namespace {

using taxi::Controller_AchieManager;
using taxi::Controller_Message;

// The manager on a store with saved tiers, with the game scene's message line beside it.
class AchieManagerTest : public MenuFixture {
 protected:
  void SetUp() override {
    SV::totalCarValue = 0;  // as the holder leaves it on a first start
    MakeLine();
    message = world.CreateObject("Controller_Message")->AddComponent<Controller_Message>();
  }
  // Builds the path UI Root/MessageCentre/Sprite_LowerMessage/message by hand, with an animation
  // on the sprite and a label on the leaf. The object names are part of the setup, and `root` is
  // kept because the achievements page is hung under it later.
  void MakeLine() {
    root = world.CreateObject("UI Root");
    engine::GameObject* centre = world.CreateObject("MessageCentre", &root->transform());
    engine::GameObject* sprite = world.CreateObject("Sprite_LowerMessage", &centre->transform());
    sprite->AddComponent<engine::UIAnimation>();
    text = world.CreateObject("message", &sprite->transform())->AddComponent<engine::UILabel>();
  }
  // Starts a manager and runs one frame, in which it loads the saved tiers, may raise the licence
  // and makes its first check. Call Save before this, and set a counter before it only if that
  // first check may see it.
  Controller_AchieManager* Manager() {
    auto* manager =
        world.CreateObject("Controller_AchieManager")->AddComponent<Controller_AchieManager>();
    world.Frame(0.02f);
    return manager;
  }
  // The arguments go crash, distance, delivery, engines, licence, the same order as the fields of
  // LicenceCase. The delivery key is spelled "Delivary" and must stay so to match the saved data.
  void Save(int crash, int distance, int delivery, int engines, int licence) {
    store.SetInt("achie_OpenCrash", crash);
    store.SetInt("achie_OpenDistance", distance);
    store.SetInt("achie_OpenDelivary", delivery);
    store.SetInt("achie_OpenCarValue", engines);
    store.SetInt("totalLicence", licence);
  }
  // An empty string means that no message has been shown yet; a missing label reads the same way.
  std::string Shown() const { return text ? text->text() : ""; }

  engine::GameObject* root = nullptr;
  Controller_Message* message = nullptr;
  engine::UILabel* text = nullptr;
};

// The fallback of -1 tells a key that was never written from one that was written as 0.
TEST_F(AchieManagerTest, FirstStartWritesTheFiveKeys) {
  Manager();
  EXPECT_EQ(store.GetInt("achie_OpenCrash", -1), 0);
  EXPECT_EQ(store.GetInt("achie_OpenDistance", -1), 0);
  EXPECT_EQ(store.GetInt("achie_OpenDelivary", -1), 0);
  EXPECT_EQ(store.GetInt("achie_OpenCarValue", -1), 0);
  EXPECT_EQ(store.GetInt("totalLicence", -1), 1);
}

// Removes one key at a time from a full save. Only that key may fall back to its default; a start
// that treated one missing key as a new game would wipe the other four.
TEST_F(AchieManagerTest, AMissingKeyGetsItsDefaultAndTheUnlockedTiersStay) {
  const char* keys[] = {"achie_OpenCrash", "achie_OpenDistance", "achie_OpenDelivary",
                        "achie_OpenCarValue", "totalLicence"};
  for (const char* gone : keys) {
    SCOPED_TRACE(gone);
    // The five values all differ, so a tier loaded from the wrong key shows up as a wrong number.
    Save(2, 3, 1, 4, 6);
    store.DeleteKey(gone);
    Controller_AchieManager* manager = Manager();
    const std::string missing = gone;
    EXPECT_EQ(manager->achie_OpenCrash, missing == "achie_OpenCrash" ? 0 : 2);
    EXPECT_EQ(manager->achie_OpenDistance, missing == "achie_OpenDistance" ? 0 : 3);
    EXPECT_EQ(manager->achie_OpenDelivary, missing == "achie_OpenDelivary" ? 0 : 1);
    EXPECT_EQ(manager->achie_OpenCarValue, missing == "achie_OpenCarValue" ? 0 : 4);
    EXPECT_EQ(store.GetInt("achie_OpenDistance", -1), missing == "achie_OpenDistance" ? 0 : 3);
    // The missing key must be written back to the store, not just defaulted in memory.
    EXPECT_TRUE(store.HasKey(gone));
    // The old manager goes, with a frame to let it, before the next pass starts another on the
    // same store.
    world.Destroy(manager->gameObject());
    world.Frame(0.02f);
  }
}

// The counter restarts at 0 with each unlock. After tier 1 at 1000, a count of 9999 makes 10999 in
// all, yet tier 2 stays shut until the new count itself reaches 10000.
TEST_F(AchieManagerTest, DistanceThresholdCountsFromTheLastUnlock) {
  Controller_AchieManager* manager = Manager();
  SV::totalDistance = 999;
  manager->CheckAchievement();
  EXPECT_EQ(manager->achie_OpenDistance, 0);
  EXPECT_EQ(Shown(), "");

  SV::totalDistance = 1000;
  manager->CheckAchievement();
  EXPECT_EQ(manager->achie_OpenDistance, 1);
  EXPECT_EQ(SV::totalDistance, 0);
  EXPECT_EQ(store.GetInt("achie_OpenDistance"), 1);
  EXPECT_EQ(Shown(), "You Unlocked SMART RIDER Achievement");

  SV::totalDistance = 9999;
  manager->CheckAchievement();
  EXPECT_EQ(manager->achie_OpenDistance, 1) << "tier 2 needs 10000 m more";
  SV::totalDistance = 10000;
  manager->CheckAchievement();
  EXPECT_EQ(manager->achie_OpenDistance, 2);
  EXPECT_EQ(Shown(), "You Unlocked CRAZY RUNNER Achievement");
}

// Unlike the other three ladders, this one compares the tier with the number of engines bought and
// leaves that number alone. Resetting it would lose engines already bought, so the next purchase
// would give 1 again instead of 2.
TEST_F(AchieManagerTest, EngineTiersKeepTheCountAndTheFirstIsSilent) {
  Controller_AchieManager* manager = Manager();
  SV::totalCarValue = 1;
  manager->CheckAchievement();
  EXPECT_EQ(manager->achie_OpenCarValue, 1);
  EXPECT_EQ(Shown(), "");
  EXPECT_EQ(SV::totalCarValue, 1) << "engines bought stay counted";

  SV::totalCarValue = 2;  // the next engine from the garage
  manager->CheckAchievement();
  EXPECT_EQ(manager->achie_OpenCarValue, 2);
  EXPECT_EQ(Shown(), "You Unlocked LATINO HEAT Achievement");
}

// Two engines bought between two checks: the count passes tier 1 without stopping on it. The
// tiers still come one per check, and the top one opens the last licence.
TEST_F(AchieManagerTest, EnginesBoughtTwoAtATimeStillReachEveryTierAndTheLastLicence) {
  // With the other ladders full and licence 8 held, the engine ladder alone stands between the
  // player and licence 9.
  Save(4, 4, 4, 0, 8);
  Controller_AchieManager* manager = Manager();
  // Two engines against tier 0 still give only tier 1. With four engines, the three checks below
  // then climb 1 to 2, 2 to 3 and 3 to 4.
  SV::totalCarValue = 2;
  manager->CheckAchievement();
  EXPECT_EQ(manager->achie_OpenCarValue, 1);
  SV::totalCarValue = 4;
  for (int check = 0; check < 3; ++check) manager->CheckAchievement();
  EXPECT_EQ(manager->achie_OpenCarValue, 4);
  EXPECT_EQ(store.GetInt("achie_OpenCarValue"), 4);
  EXPECT_EQ(Shown(), "You Unlocked HOT STREAK Achievement");
  // The licence is raised when a manager starts, not when a tier unlocks, so a second manager is
  // needed to see 9.
  engine::Destroy(&manager->gameObject());
  world.Frame(0.02f);
  EXPECT_EQ(Manager()->totalLicence, 9) << "the next start";
}

// Both tiers unlock in the same check, but there is one label, so the text written last is the one
// that stays.
TEST_F(AchieManagerTest, TwoUnlocksInOneCheckLeaveTheCrashMessageOnTheLine) {
  Controller_AchieManager* manager = Manager();
  SV::totalDistance = 1500;
  SV::totalCrash = 50;
  manager->CheckAchievement();
  EXPECT_EQ(manager->achie_OpenDistance, 1);
  EXPECT_EQ(manager->achie_OpenCrash, 1);
  EXPECT_EQ(Shown(), "You Unlocked LITTLE WRECKER Achievement");
}

// A count of 5000 is beyond all four delivery thresholds, yet one check gives one tier. The
// surplus is dropped with the reset to 0 and does not count towards tier 2.
TEST_F(AchieManagerTest, EachLadderRisesOneTierPerCheck) {
  Controller_AchieManager* manager = Manager();
  SV::totalDelivery = 5000;
  manager->CheckAchievement();
  EXPECT_EQ(manager->achie_OpenDelivary, 1);
  EXPECT_EQ(SV::totalDelivery, 0);
  EXPECT_EQ(Shown(), "You Unlocked FIRST MET Achievement");
}

TEST_F(AchieManagerTest, ChecksRunEveryTwoSecondsOfPlayOnly) {
  Controller_AchieManager* manager = Manager();  // checked once at play clock 0
  MakeHolder();                                  // runs the play clock
  SV::totalCrash = 50;
  Run(3);
  EXPECT_EQ(manager->achie_OpenCrash, 0) << "the play clock stands still outside play";
  SV::currentGameState = SV::GAME_PLAY;
  // The play clock reaches 1.9 s here and 2.1 s after the next run, so the check due at 2 s falls
  // between the two expectations.
  Run(1.9f);
  EXPECT_EQ(manager->achie_OpenCrash, 0);
  Run(0.2f);
  EXPECT_EQ(manager->achie_OpenCrash, 1);
}

// The play clock starts again at 0 with each round while the manager lives on, so a long first
// round must not leave the next rounds without checks.
TEST_F(AchieManagerTest, ChecksRunEveryTwoSecondsOfPlayInEveryRound) {
  Controller_AchieManager* manager = Manager();
  MakeHolder();
  SV::currentGameState = SV::GAME_PLAY;
  // These are the thresholds of delivery tiers 1 to 3. Each count is just enough for one more
  // tier, so a round without a check leaves the tier one behind the round number.
  const int deliveriesForTheNextTier[] = {10, 50, 500};
  for (int round = 1; round <= 3; ++round) {
    SV::currentTime = 0;  // as the next round starts
    // The manager sees the restarted clock before the deliveries are counted, so the unlock has to
    // come from a check within the following 2.1 s.
    Run(0.1f);
    SV::totalDelivery = deliveriesForTheNextTier[round - 1];
    Run(2.1f);
    EXPECT_EQ(manager->achie_OpenDelivary, round) << "round " << round;
    EXPECT_EQ(SV::totalDelivery, 0);
    // Takes the clock to about 122 s. A manager that went on waiting for a time after that would
    // make no check in the first 2.2 s of the next round.
    Run(120);  // the rest of the round, longer than the start of the next
  }
}

// The first four fields are saved tiers in the order Save takes them; `from` is the saved licence
// and `to` the one expected after a single start.
struct LicenceCase {
  int crash, distance, delivery, engines, from, to;
};

class LicenceStepTest : public AchieManagerTest,
                        public ::testing::WithParamInterface<LicenceCase> {};

TEST_P(LicenceStepTest, OneStepPerStartWhenItsConditionHolds) {
  const LicenceCase& c = GetParam();
  Save(c.crash, c.distance, c.delivery, c.engines, c.from);
  Controller_AchieManager* manager = Manager();
  EXPECT_EQ(manager->totalLicence, c.to);
  EXPECT_EQ(store.GetInt("totalLicence"), c.to);
  // A step also moves SV::currentCat to the new licence; without a step it keeps the 1 it had.
  if (c.to != c.from) {
    EXPECT_EQ(SV::currentCat, c.to);
  } else {
    EXPECT_EQ(SV::currentCat, 1) << "untouched";
  }
}

// The pairs sit on both sides of a condition: one delivery tier takes licence 5 to 6 and none
// leaves it at 5, while licence 8 needs engine tier 4, not 3. The last case shows that 9 is the
// end even with every ladder full.
INSTANTIATE_TEST_SUITE_P(
    Ladder, LicenceStepTest,
    ::testing::Values(LicenceCase{0, 0, 0, 0, 1, 1}, LicenceCase{1, 0, 0, 0, 1, 2},
                      LicenceCase{4, 4, 4, 4, 1, 2},  // one step only
                      LicenceCase{0, 0, 1, 0, 5, 6}, LicenceCase{0, 0, 0, 0, 5, 5},
                      LicenceCase{0, 0, 0, 3, 8, 8}, LicenceCase{0, 0, 0, 4, 8, 9},
                      LicenceCase{4, 4, 4, 4, 9, 9}));

// Each ladder owns four slots in a row: distance 1 to 4, crash 5 to 8, delivery 9 to 12, engines
// 13 to 16. The saved tiers 2, 1, 0, 4 (crash, distance, delivery, engines) therefore open slots 5
// and 6, slot 1, none, and 13 to 16.
TEST_F(AchieManagerTest, AchievementsPageUncoversUnlockedSlotsOnEachVisit) {
  Save(2, 1, 0, 4, 1);
  Controller_AchieManager* manager = Manager();
  for (int visit = 0; visit < 2; ++visit) {
    // Each menu visit builds a new page; the manager lives on.
    engine::GameObject* page = world.CreateObject("Achievment", &root->transform());
    for (int i = 1; i <= 16; ++i) {
      auto* slot = world.CreateObject("Achi_" + std::to_string(i), &page->transform());
      world.CreateObject("isLocked", &slot->transform());
    }
    manager->OpenAchie();
    std::string open;
    for (int i = 1; i <= 16; ++i) {
      // A slot counts as open when its own isLocked cover has been switched off, whatever the
      // state of its parents.
      if (!page->transform()
               .Find("Achi_" + std::to_string(i) + "/isLocked")
               ->gameObject()
               .activeSelf()) {
        open += std::to_string(i) + " ";
      }
    }
    EXPECT_EQ(open, "1 5 6 13 14 15 16 ") << "visit " << visit;
    // The old page must be gone before the next visit builds one with the same name, or a lookup
    // by name could find the wrong one.
    engine::Destroy(page);
    world.Frame(0.02f);
  }
}

// Every tier of every counting ladder: one short of its threshold unlocks nothing, the
// threshold itself unlocks it, shows its message, saves the tier and starts the count again.
struct TierCase {
  const char* ladder;  // the tier's key
  // Points at the static counter in SV that feeds this ladder, so one test body can set and read
  // any of them.
  int* counter;
  // `threshold` is the count needed since the previous tier, not the total over all tiers.
  int unlockedBefore, threshold;
  const char* message;
};

class TierThresholdTest : public AchieManagerTest,
                          public ::testing::WithParamInterface<TierCase> {};

TEST_P(TierThresholdTest, OneShortUnlocksNothingAndTheThresholdUnlocks) {
  const TierCase& c = GetParam();
  Save(0, 0, 0, 0, 1);
  // Overwrites the one key under test after Save has set every ladder to 0, so the other ladders
  // cannot put a message on the line.
  store.SetInt(c.ladder, c.unlockedBefore);
  Controller_AchieManager* manager = Manager();
  *c.counter = c.threshold - 1;
  manager->CheckAchievement();
  EXPECT_EQ(store.GetInt(c.ladder), c.unlockedBefore);
  // A check that unlocks nothing must leave the count as it is, or progress between two tiers
  // would be lost every two seconds.
  EXPECT_EQ(*c.counter, c.threshold - 1);
  EXPECT_EQ(Shown(), "");
  *c.counter = c.threshold;
  manager->CheckAchievement();
  EXPECT_EQ(store.GetInt(c.ladder), c.unlockedBefore + 1);
  EXPECT_EQ(*c.counter, 0);
  EXPECT_EQ(Shown(), c.message);
}

// The messages are compared character by character, so the double space in the PEOPLE'S CHOICE
// text counts.
INSTANTIATE_TEST_SUITE_P(
    Ladders, TierThresholdTest,
    ::testing::Values(TierCase{"achie_OpenDistance", &SV::totalDistance, 0, 1000,
                               "You Unlocked SMART RIDER Achievement"},
                      TierCase{"achie_OpenDistance", &SV::totalDistance, 1, 10000,
                               "You Unlocked CRAZY RUNNER Achievement"},
                      TierCase{"achie_OpenDistance", &SV::totalDistance, 2, 50000,
                               "You Unlocked AMAZING RUN Achievement"},
                      TierCase{"achie_OpenDistance", &SV::totalDistance, 3, 100000,
                               "You Unlocked DOWNTOWN CHASER Achievement"},
                      TierCase{"achie_OpenCrash", &SV::totalCrash, 0, 50,
                               "You Unlocked LITTLE WRECKER Achievement"},
                      TierCase{"achie_OpenCrash", &SV::totalCrash, 1, 100,
                               "You Unlocked ROAD SLAMMER Achievement"},
                      TierCase{"achie_OpenCrash", &SV::totalCrash, 2, 500,
                               "You Unlocked DEMOLISHER Achievement"},
                      TierCase{"achie_OpenCrash", &SV::totalCrash, 3, 1000,
                               "You Unlocked DOWNTOWN CRUSHER Achievement"},
                      TierCase{"achie_OpenDelivary", &SV::totalDelivery, 0, 10,
                               "You Unlocked FIRST MET Achievement"},
                      TierCase{"achie_OpenDelivary", &SV::totalDelivery, 1, 50,
                               "You Unlocked TOWN TRAVELLER Achievement"},
                      TierCase{"achie_OpenDelivary", &SV::totalDelivery, 2, 500,
                               "You Unlocked PEOPLE'S CHOICE  Achievement"},
                      TierCase{"achie_OpenDelivary", &SV::totalDelivery, 3, 1000,
                               "You Unlocked DOWNTOWN CHAUFFEUR Achievement"}));

// The engine ladder counts engines bought: each tier needs its count, one less unlocks
// nothing, one more unlocks it as well (never two tiers at once), and the count is kept.
struct EngineCase {
  // The tier under test is this plus 1, and that number is also the count of engines it needs.
  int unlockedBefore;
  const char* message;
};

class EngineTierTest : public AchieManagerTest, public ::testing::WithParamInterface<EngineCase> {};

TEST_P(EngineTierTest, TheCountOrMoreUnlocksOneTier) {
  const EngineCase& c = GetParam();
  const int tier = c.unlockedBefore + 1;
  // Runs each tier twice: with exactly its count and with one more. For tier 4 the second pass has
  // 5 engines, more than there are tiers.
  for (int count : {tier, tier + 1}) {
    Save(0, 0, 0, c.unlockedBefore, 1);
    // Set before the manager starts, because its first check already reads the count; tier - 1
    // engines must not unlock anything there.
    SV::totalCarValue = tier - 1;
    Controller_AchieManager* manager = Manager();
    manager->CheckAchievement();
    EXPECT_EQ(manager->achie_OpenCarValue, c.unlockedBefore) << tier - 1 << " engines";
    SV::totalCarValue = count;
    manager->CheckAchievement();
    EXPECT_EQ(manager->achie_OpenCarValue, tier) << count << " engines";
    EXPECT_EQ(store.GetInt("achie_OpenCarValue"), tier);
    EXPECT_EQ(SV::totalCarValue, count);
    EXPECT_EQ(Shown(), c.message);
    engine::Destroy(&manager->gameObject());
    world.Frame(0.02f);
  }
}

// The empty message stands for the first tier, which unlocks without a word.
INSTANTIATE_TEST_SUITE_P(Ladder, EngineTierTest,
                         ::testing::Values(EngineCase{0, ""},
                                           EngineCase{1, "You Unlocked LATINO HEAT Achievement"},
                                           EngineCase{2, "You Unlocked BULL DOG  Achievement"},
                                           EngineCase{3, "You Unlocked HOT STREAK Achievement"}));

}  // namespace
