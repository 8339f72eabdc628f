#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/render/Texture2D.h"

namespace {

namespace fs = std::filesystem;

// The coin shop in a window, where the store asks with its own dialog: the Return that says BUY
// there must leave up the message the arriving pack brings.
TEST(CoinShopTest, TheKeyThatConfirmsAPurchaseLeavesItsMessageUp) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs a display (make test has Xvfb)";
  const fs::path dir = fs::temp_directory_path() / ("taxi-shop-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "script.txt") << "0.8 click \"UI Root/Panel_CoinsPackageScreen/Pack_2\"\n"
                                    << "1.4 key down return\n"
                                    << "1.45 key up return\n"
                                    << "2.2 screenshot " << (dir / "shop.png").string() << "\n"
                                    << "2.3 quit\n";
  const std::string command =
      "env LSAN_OPTIONS=detect_leaks=0 XDG_CONFIG_HOME='" + (dir / "config").string() + "' " +
      TAXI_BINARY + " --scene StoreScene --seconds 20 --prefs '" + (dir / "prefs.sqlite").string() +
      "' --script '" + (dir / "script.txt").string() + "' >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::ifstream in(dir / "shop.png", std::ios::binary);
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                   std::istreambuf_iterator<char>()};
  engine::Texture2D shot;
  ASSERT_TRUE(shot.LoadImage(bytes));
  // The message's OK button, bright green, sits at the middle of the screen, 80 px below it,
  // where the dimmed packs below are dark.
  const engine::Color ok = shot.GetPixel(shot.width() / 2, shot.height() / 2 - 80);
  EXPECT_GT(ok.g, 0.5f) << ok.r << " " << ok.g << " " << ok.b;
  EXPECT_LT(ok.r, 0.35f);
  fs::remove_all(dir);
}

}  // namespace
