/*
 * Pins how integer arrays and flags are kept as preference values: arrays are stored as base64
 * text, flags as an integer. Tests write through PreferenceArrays and look at the raw PlayerPrefs
 * value, or the other way round, so a change in the stored form shows even when a plain round trip
 * still works. Log lines are part of the contract and are compared literally.
 */
#include <gtest/gtest.h>

#include "engine/core/LogCapture.h"
#include "engine/services/PlayerPrefs.h"
#include "engine/services/PreferenceStore.h"
#include "game/state/PreferenceArrays.h"

using engine::PlayerPrefs;
using taxi::PreferenceArrays;

namespace {

class PreferenceArraysTest : public ::testing::Test {
 protected:
  // PlayerPrefs keeps using this fixture's store through the pointer, so TearDown has to clear it
  // before the member is destroyed.
  void SetUp() override { PlayerPrefs::SetStore(&store); }
  void TearDown() override { PlayerPrefs::SetStore(nullptr); }
  engine::PreferenceStore store{""};
  engine::LogCapture log;
};

TEST_F(PreferenceArraysTest, GarageTableHasTheDocumentedStoredForm) {
  EXPECT_TRUE(PreferenceArrays::SetIntArray("speed_TotalUnlocked", {1, 0, 0, 0}));
  EXPECT_EQ(PlayerPrefs::GetString("speed_TotalUnlocked"), "AQEAAAAAAAAAAAAAAAAAAAA=");
  EXPECT_EQ(PreferenceArrays::GetIntArray("speed_TotalUnlocked"), (std::vector<int>{1, 0, 0, 0}));
}

TEST_F(PreferenceArraysTest, ValuesRoundTripLittleEndian) {
  PreferenceArrays::SetIntArray("k", {-1});
  EXPECT_EQ(PlayerPrefs::GetString("k"), "Af////8=");
  // Covers both limits of int. The smallest is written as -2147483647 - 1 because 2147483648 does
  // not fit an int.
  const std::vector<int> values = {-1, 0, 1, 256, 2147483647, -2147483647 - 1, 123456789};
  PreferenceArrays::SetIntArray("k", values);
  EXPECT_EQ(PreferenceArrays::GetIntArray("k"), values);
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(PreferenceArraysTest, DamagedOrForeignTextReadsEmptyAndIsLeftAlone) {
  struct Case {
    const char* stored;
    const char* error;  // nullptr: no message
  };
  const Case cases[] = {
      {"AQ==", nullptr},                                              // marker only
      {"AQEBAQEBAQEBAQEBAQEBAQ==", "Corrupt preference file for k"},  // 16 bytes
      {"", "Corrupt preference file for k"},                          // empty block
      {"AAAAAAA=", "k is not a Int32 array"},                         // marker 0
      {"not base64!", "Corrupt preference file for k"},
  };
  for (const Case& c : cases) {
    // The whole captured list is compared below, so lines from the previous case have to go first.
    log.Clear();
    PlayerPrefs::SetString("k", c.stored);
    EXPECT_TRUE(PreferenceArrays::GetIntArray("k").empty()) << c.stored;
    if (c.error) {
      EXPECT_EQ(log.lines(), (std::vector<std::string>{c.error})) << c.stored;
    } else {
      EXPECT_TRUE(log.lines().empty()) << c.stored;
    }
    EXPECT_EQ(PlayerPrefs::GetString("k"), c.stored);
  }
  // A key that was never set reads empty without a message, which tells absence apart from damage.
  log.Clear();
  EXPECT_TRUE(PreferenceArrays::GetIntArray("missing").empty());
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(PreferenceArraysTest, EmptyArrayIsRefusedAndKeepsTheOldValue) {
  PreferenceArrays::SetIntArray("k", {3});
  EXPECT_FALSE(PreferenceArrays::SetIntArray("k", {}));
  EXPECT_TRUE(log.Contains("The Int32 array cannot have 0 entries when setting k"));
  EXPECT_EQ(PreferenceArrays::GetIntArray("k"), (std::vector<int>{3}));
}

TEST_F(PreferenceArraysTest, FlagsAreTrueOnlyForOne) {
  EXPECT_TRUE(PreferenceArrays::SetBool("rate_check", true));
  EXPECT_EQ(PlayerPrefs::GetInt("rate_check"), 1);
  EXPECT_TRUE(PreferenceArrays::GetBool("rate_check"));
  // 2 and -1 would turn true in a plain int-to-bool conversion; here the stored value must equal
  // 1.
  for (int stored : {0, 2, -1}) {
    PlayerPrefs::SetInt("rate_check", stored);
    EXPECT_FALSE(PreferenceArrays::GetBool("rate_check")) << stored;
  }
  EXPECT_FALSE(PreferenceArrays::GetBool("never_set"));
}

TEST_F(PreferenceArraysTest, RefusedWritesReportFalse) {
  // With no store attached there is nowhere to write, and both setters have to report that through
  // their return value.
  PlayerPrefs::SetStore(nullptr);
  EXPECT_FALSE(PreferenceArrays::SetBool("rate_check", true));
  EXPECT_FALSE(PreferenceArrays::SetIntArray("k", {1}));
}

}  // namespace
