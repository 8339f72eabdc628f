#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <random>
#include <thread>
#include <vector>

#include "tests/game/round/GameSceneFixture.h"
#include "tests/game/state/KilledProgress.h"

namespace roundtest {
namespace {

// A key the harness bumps and commits every frame: the commit the kill interrupted or the one
// before it is what the next start must find.
constexpr const char* kFrameKey = "killTest.frame";

using killtest::IntegrityCheck;

class KillTest : public GameSceneFixture {
 protected:
  // The child: starts as the game does (opens the store, reads the progress), reports the frame
  // it found, then plays under the autopilot, saving and committing every frame and reporting
  // each commit that returned, until it is killed.
  [[noreturn]] void PlayUntilKilled(int report) {
    engine::PreferenceStore childStore(storePath.string());
    engine::PlayerPrefs::SetStore(&childStore);
    engine::GameObject* holderObject = world.Find("Controller_StaticValues");
    if (!holderObject) _exit(4);
    auto* holder = holderObject->GetComponent<SV>();
    holder->GetPrefValues();
    std::int32_t frame = childStore.GetInt(kFrameKey);
    if (write(report, &frame, sizeof frame) != sizeof frame) _exit(3);
    taxi::Autopilot::enabled = true;
    while (true) {
      world.Frame(kFrame);
      holder->SetPrefs_All();
      childStore.SetInt(kFrameKey, ++frame);
      if (childStore.Commit() && write(report, &frame, sizeof frame) != sizeof frame) _exit(3);
    }
  }
};

// The game scene under the autopilot, killed at random moments of play: after every kill the
// file passes SQLite's integrity check, the store opens undamaged, the next start reads the last
// committed frame (or the one in flight), and no counter goes backwards.
TEST_F(KillTest, KillsAtRandomMomentsOfPlayLoseNothing) {
  LoadCity();
  world.Frame(kFrame);
  ASSERT_TRUE(store->Commit());
  // No connection may cross a fork: each child opens its own, the parent only between kills.
  engine::PlayerPrefs::SetStore(nullptr);
  store.reset();

  std::mt19937 random(20261224);
  constexpr int kKills = 30;
  std::int32_t storedFrame = 0;
  std::map<std::string, int> last;
  int killsAfterACommit = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
      close(pipeEnds[0]);
      PlayUntilKilled(pipeEnds[1]);
    }
    close(pipeEnds[1]);
    std::this_thread::sleep_for(
        std::chrono::milliseconds(std::uniform_int_distribution<int>(20, 400)(random)));
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself";
    std::vector<std::int32_t> reports;
    std::int32_t value;
    while (read(pipeEnds[0], &value, sizeof value) == sizeof value) reports.push_back(value);
    close(pipeEnds[0]);
    ASSERT_FALSE(reports.empty()) << "killed before it could start";
    EXPECT_EQ(reports.front(), storedFrame) << "the start did not read the last commit";
    const std::int32_t lastCommitted = reports.back();
    killsAfterACommit += reports.size() > 1;

    ASSERT_EQ(IntegrityCheck(storePath.string()), "ok");
    engine::PreferenceStore check(storePath.string());
    ASSERT_FALSE(check.recoveredFromDamage());
    storedFrame = check.GetInt(kFrameKey);
    EXPECT_GE(storedFrame, lastCommitted) << "a commit that returned was lost";
    EXPECT_LE(storedFrame, lastCommitted + 1) << "a frame that was never committed";
    EXPECT_EQ(killtest::CountersGoneBackwards(check, last), "");
  }
  EXPECT_GT(killsAfterACommit, kKills / 2) << "most kills should land in play, after commits";
}

}  // namespace
}  // namespace roundtest
