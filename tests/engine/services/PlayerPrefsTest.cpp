/*
 * Checks the static PlayerPrefs calls with and without a PreferenceStore behind them. PlayerPrefs
 * holds only a pointer to a store that the test owns, so a store has to be set before writing and
 * unset before it goes away. Values are read back through a second store on the same file to show
 * that they reached the disk.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/services/PlayerPrefs.h"
#include "tests/engine/services/TempDirectory.h"

namespace engine {
namespace {

class PlayerPrefsTest : public ::testing::Test {
 protected:
  void TearDown() override { PlayerPrefs::SetStore(nullptr); }
};

TEST_F(PlayerPrefsTest, WithoutAStoreReadsGiveDefaultsAndWritesThrow) {
  PlayerPrefs::SetStore(nullptr);
  EXPECT_EQ(PlayerPrefs::store(), nullptr);
  EXPECT_FALSE(PlayerPrefs::HasKey("highScore"));
  EXPECT_EQ(PlayerPrefs::GetInt("highScore", 3), 3);
  EXPECT_EQ(PlayerPrefs::GetFloat("volume", 0.5f), 0.5f);
  EXPECT_EQ(PlayerPrefs::GetString("name", "Ada"), "Ada");
  // Each kind of write is tried, deletions included, since dropping one silently would lose data.
  // Save succeeds all the same, because nothing is waiting to be saved.
  const std::function<void()> writes[] = {
      [] { PlayerPrefs::SetInt("highScore", 1); },
      [] { PlayerPrefs::SetFloat("volume", 1); },
      [] { PlayerPrefs::SetString("name", "x"); },
      [] { PlayerPrefs::DeleteKey("name"); },
      [] { PlayerPrefs::DeleteAll(); },
  };
  for (const auto& write : writes) EXPECT_THROW(write(), PreferenceError);
  EXPECT_TRUE(PlayerPrefs::Save());
}

TEST_F(PlayerPrefsTest, ReachesTheStoreAndSavesIt) {
  testing::TempDirectory dir;
  std::string path = dir.File("prefs.sqlite");
  {
    PreferenceStore store(path);
    PlayerPrefs::SetStore(&store);
    EXPECT_EQ(PlayerPrefs::store(), &store);
    PlayerPrefs::SetInt("highScore", 4200);
    PlayerPrefs::SetFloat("volume", 0.25f);
    PlayerPrefs::SetString("name", "Ada");
    PlayerPrefs::SetInt("gone", 1);
    PlayerPrefs::DeleteKey("gone");
    EXPECT_EQ(PlayerPrefs::GetInt("highScore"), 4200);
    // The key exists but holds a string, so reading it as an int gives the default.
    EXPECT_EQ(PlayerPrefs::GetInt("name", -1), -1);
    EXPECT_FALSE(PlayerPrefs::HasKey("gone"));
    EXPECT_TRUE(PlayerPrefs::Save());
    EXPECT_FALSE(store.HasPendingChanges());
    // One byte over the limit. The name saved before must survive this, as the reopened store
    // shows.
    EXPECT_THROW(
        PlayerPrefs::SetString("name", std::string(PreferenceStore::kMaxStringBytes + 1, 'x')),
        PreferenceError);
    // The store is destroyed at the end of this block, so the pointer to it has to go first.
    PlayerPrefs::SetStore(nullptr);
  }
  PreferenceStore reopened(path);
  PlayerPrefs::SetStore(&reopened);
  EXPECT_EQ(PlayerPrefs::GetInt("highScore"), 4200);
  EXPECT_EQ(PlayerPrefs::GetFloat("volume"), 0.25f);
  EXPECT_EQ(PlayerPrefs::GetString("name"), "Ada");
  PlayerPrefs::DeleteAll();
  EXPECT_FALSE(PlayerPrefs::HasKey("highScore"));
}

}  // namespace
}  // namespace engine
