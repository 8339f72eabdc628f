/*
 * Plays the real game through a shell command and judges it by what that leaves behind. The test
 * writes a small URL opener and a timed input script into a folder of its own, and the wrapper
 * script runs the game with both. Each link the game opens becomes a line in opened.txt, read once
 * the command has ended.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The game as `make run` plays it (scripts/run-with-servers): SHARE and the promotion's middle
// tile open pages that taxi-server serves. The URL opener is a script that fetches each page.
TEST(MakeRunLinksTest, ShareAndTheMiddleTileOpenPagesOfTaxiServer) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs a display (make test has Xvfb)";
  const fs::path dir = fs::temp_directory_path() / ("taxi-links-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path opener = dir / "opener";
  // Each call appends the URL, a space and the HTTP status as one line. The temporary stream
  // closes with its statement, so the script is complete before the game starts.
  std::ofstream(opener) << "#!/bin/sh\n"
                        << "echo \"$1 $(curl -s -o /dev/null -w '%{http_code}' \"$1\")\" >> '"
                        << (dir / "opened.txt").string() << "'\n";
  chmod(opener.c_str(), 0755);
  // The day's bonus panel covers the menu on a fresh store until it is taken.
  std::ofstream(dir / "script.txt")
      << "1 click \"UI Root/DailyBonus/Panel/Ok\"\n"
      << "1.5 click \"UI Root/MainMenu/Button_Share\"\n"
      << "2 call \"UI Root/MainMenu/CrossPromotion\" Clicked_ButtonCurrent\n"
      << "4 quit\n";
  const std::string build = fs::path(TAXI_BINARY).parent_path().string();
  // Unsetting these variables keeps values from the caller's shell out of the run. The leak check
  // is off so that a leak report cannot change the exit status tested below.
  const std::string command =
      "env -u TAXI_SCORESERVER_BASEURL -u TAXI_ADSERVER_BASEURL -u TAXI_PROMOTIONSERVER_BASEURL "
      "-u TAXI_MENUS_SHARELINK LSAN_OPTIONS=detect_leaks=0 TAXI_DEVICE_URLOPENER='" +
      opener.string() + "' XDG_DATA_HOME='" + (dir / "data").string() + "' XDG_CONFIG_HOME='" +
      (dir / "config").string() + "' " + TAXI_SOURCE_DIR + "/scripts/run-with-servers '" + build +
      "' --scene Scene_MainMenu --seconds 30 --prefs '" + (dir / "prefs.sqlite").string() +
      "' --script '" + (dir / "script.txt").string() + "' 2>'" + (dir / "log.txt").string() +
      "' >/dev/null";
  const int status = std::system(command.c_str());
  const std::string log = ReadFile(dir / "log.txt");
  // A failure returns from the test here, so the folder and its log stay on disk for inspection.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << log;
  const std::string opened = ReadFile(dir / "opened.txt");
  EXPECT_NE(opened.find("http://127.0.0.1:"), std::string::npos) << opened << log;
  EXPECT_NE(opened.find("/links/maker.aspx 200\n"), std::string::npos) << opened << log;
  EXPECT_NE(opened.find("/links/friendlink.aspx?id=1015 200\n"), std::string::npos)
      << opened << log;
  fs::remove_all(dir);
}

}  // namespace
