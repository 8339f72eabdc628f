#include <gtest/gtest.h>
#include <httplib.h>
#include <stb/stb_image_write.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/render/Texture2D.h"

namespace {

namespace fs = std::filesystem;

std::string SolidPng(uint8_t r, uint8_t g, uint8_t b) {
  const int size = 32;
  std::vector<uint8_t> pixels;
  for (int i = 0; i < size * size; ++i) pixels.insert(pixels.end(), {r, g, b, 255});
  std::string out;
  stbi_write_png_to_func(
      [](void* context, void* data, int n) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), n);
      },
      &out, size, size, 4, pixels.data(), size * 4);
  return out;
}

// A promotion server on loopback: the list names three icons of pure colours.
class PromotionServer {
 public:
  PromotionServer() {
    server_.Post(
        "/links/iconads.aspx", [this](const httplib::Request& req, httplib::Response& res) {
          Note("POST " + req.path + " id=" + req.get_param_value("id") +
               " imei=" + req.get_param_value("imei") + " aid=" + req.get_param_value("aid") +
               " adid=" + req.get_param_value("adid"));
          const std::string base = "http://127.0.0.1:" + std::to_string(port_) + "/icons/";
          res.set_content(base + "red.png#https://games.test/red##" + base +
                              "green.png#https://games.test/green##" + base +
                              "blue.png#https://games.test/blue",
                          "text/plain");
        });
    server_.Get(R"(/icons/(\w+)\.png)",
                [this](const httplib::Request& req, httplib::Response& res) {
                  Note("GET " + req.path);
                  const std::string colour = req.matches[1];
                  res.set_content(colour == "red"     ? SolidPng(255, 0, 0)
                                  : colour == "green" ? SolidPng(0, 255, 0)
                                                      : SolidPng(0, 0, 255),
                                  "image/png");
                });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  ~PromotionServer() {
    server_.stop();
    thread_.join();
  }
  int port() const { return port_; }
  std::vector<std::string> requests() {
    std::lock_guard lock(mutex_);
    return requests_;
  }

 private:
  void Note(std::string line) {
    std::lock_guard lock(mutex_);
    requests_.push_back(std::move(line));
  }
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::vector<std::string> requests_;
};

// The game itself, on a copy of the assets with a menu-like scene that places the corner widget
// at the bottom left, fetches the served icons; with a display, its screenshot shows them.
TEST(CrossPromotionLoopbackTest, CornerWidgetShowsTheIconsTheServerServes) {
  PromotionServer server;
  ASSERT_GT(server.port(), 0);
  const fs::path dir = fs::temp_directory_path() / ("taxi-promo-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::copy(fs::path(TAXI_SOURCE_DIR) / "assets", dir / "assets", fs::copy_options::recursive);
  std::ofstream(dir / "assets/scenes/Scene_PromotionPreview.json") << R"({"objects": [
    {"name": "UI Root", "components": [{"type": "UIRoot"}], "children": [
      {"template": "templates/CrossPromotion", "name": "CrossPromotion",
       "position": [-560, -300, 0]}]}]})";
  std::ofstream(dir / "settings.json")
      << R"({"promotionServer": {"baseUrl": "http://127.0.0.1:)" << server.port() << R"(/"}})";
  std::ofstream(dir / "script.txt") << "10.5 click \"UI Root/CrossPromotion/Button_Corner_Main\"\n"
                                    << "13.5 screenshot " << (dir / "widget.png").string() << "\n"
                                    << "13.6 quit\n";

  // The downloads run on the wall clock, so the game must too: in a window it runs in real
  // time, while a headless run races through its frames.
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs a display (make test has Xvfb)";
  // The GL driver, loaded and unloaded at run time, leaves two small blocks that the leak
  // checker of a sanitized build cannot name; the game's own leaks are checked by headless runs.
  std::string command = "LSAN_OPTIONS=detect_leaks=0 TAXI_ASSETS='" + (dir / "assets").string() +
                        "' XDG_CONFIG_HOME='" + (dir / "config").string() + "' " + TAXI_BINARY +
                        " --scene Scene_PromotionPreview --seconds 60 --prefs '" +
                        (dir / "prefs.sqlite").string() + "' --settings '" +
                        (dir / "settings.json").string() + "' --script '" +
                        (dir / "script.txt").string() + "' 2>'" + (dir / "log.txt").string() + "'";
  const int status = std::system(command.c_str());
  std::stringstream log;
  log << std::ifstream(dir / "log.txt").rdbuf();
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << log.str();
  EXPECT_NE(log.str().find("CrossPromotion: 3 icons downloaded"), std::string::npos) << log.str();

  const std::string prefix = "GET /icons/";
  EXPECT_EQ(server.requests(), (std::vector<std::string>{
                                   "POST /links/iconads.aspx id=8982 imei=0051803348435 "
                                   "aid=33548690289 adid=8662408",
                                   prefix + "red.png", prefix + "green.png", prefix + "blue.png"}));
  {
    std::ifstream in(dir / "widget.png", std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    engine::Texture2D shot;
    ASSERT_TRUE(shot.LoadImage(bytes));
    // Tile centres on screen (y down): previous, current and next show red, green and blue.
    auto at = [&](int x, int yDown) { return shot.GetPixel(x, shot.height() - 1 - yDown); };
    EXPECT_GT(at(116, 489).r, 0.9f);
    EXPECT_GT(at(204, 536).g, 0.9f);
    EXPECT_GT(at(251, 624).b, 0.9f);
    EXPECT_LT(at(204, 536).r, 0.1f);
  }
  if (const char* keep = std::getenv("TAXI_KEEP_SCREENSHOT"))
    fs::copy_file(dir / "widget.png", keep, fs::copy_options::overwrite_existing);
  fs::remove_all(dir);
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The game as `make run` plays it (scripts/run-with-servers: taxi-server on a free loopback
// port with the shipped promoted games): the main menu's corner widget, opened, shows the icons
// the server sends, in the order it lists them.
TEST(CrossPromotionLoopbackTest, MainMenuCornerShowsTheIconsOfTaxiServer) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs a display (make test has Xvfb)";
  const fs::path dir = fs::temp_directory_path() / ("taxi-promo-menu-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  // The widget asks for the list 5 s after the menu starts and is opened at 10.5 s. Its strip
  // comes out in 0.1 s steps of frame time x 20 each; at 60 frames a second, the most a window
  // runs, that takes under 2 s, and slower frames take longer steps.
  // The day's bonus panel covers the menu on a fresh store until it is taken.
  std::ofstream(dir / "script.txt")
      << "1 click \"UI Root/DailyBonus/Panel/Ok\"\n"
      << "10.5 click \"UI Root/MainMenu/CrossPromotion/Button_Corner_Main\"\n"
      << "14.5 screenshot " << (dir / "menu.png").string() << "\n"
      << "14.6 quit\n";
  const std::string build = fs::path(TAXI_BINARY).parent_path().string();
  const std::string command =
      "env -u TAXI_SCORESERVER_BASEURL -u TAXI_ADSERVER_BASEURL -u TAXI_PROMOTIONSERVER_BASEURL "
      "LSAN_OPTIONS=detect_leaks=0 XDG_DATA_HOME='" +
      (dir / "data").string() + "' XDG_CONFIG_HOME='" + (dir / "config").string() + "' " +
      TAXI_SOURCE_DIR + "/scripts/run-with-servers '" + build +
      "' --scene Scene_MainMenu --seconds 60 --prefs '" + (dir / "prefs.sqlite").string() +
      "' --script '" + (dir / "script.txt").string() + "' 2>'" + (dir / "log.txt").string() +
      "' >/dev/null";
  const int status = std::system(command.c_str());
  const std::string log = ReadFile(dir / "log.txt");
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << log;
  EXPECT_NE(log.find("CrossPromotion: 3 icons downloaded"), std::string::npos) << log;

  // One list request, then the three listed icons one after another.
  std::vector<std::string> served;
  std::istringstream serverLog(ReadFile(dir / "data/taxi/taxi-server.log"));
  for (std::string line; std::getline(serverLog, line);) {
    for (const char* path : {"/links/iconads.aspx", "/links/icons/"}) {
      const size_t at = line.find(path);
      if (at != std::string::npos) served.push_back(line.substr(at, line.find(' ', at) - at));
    }
  }
  EXPECT_EQ(served, (std::vector<std::string>{"/links/iconads.aspx", "/links/icons/city_racer.png",
                                              "/links/icons/bus_driver.png",
                                              "/links/icons/tow_truck.png"}));

  const std::string shotBytes = ReadFile(dir / "menu.png");
  engine::Texture2D shot;
  ASSERT_TRUE(shot.LoadImage(std::vector<uint8_t>(shotBytes.begin(), shotBytes.end())));
  // Screen points (y down) of the tile centres: the widget's corner sits at (50, 670), at 0.8
  // of its size.
  const struct {
    const char* icon;
    int x, yDown;
  } tiles[] = {
      {"city_racer.png", 79, 533}, {"bus_driver.png", 149, 571}, {"tow_truck.png", 187, 641}};
  for (const auto& tile : tiles) {
    const std::string bytes =
        ReadFile(fs::path(TAXI_SOURCE_DIR) / "assets/server/icons" / tile.icon);
    engine::Texture2D icon;
    ASSERT_TRUE(icon.LoadImage(std::vector<uint8_t>(bytes.begin(), bytes.end()))) << tile.icon;
    const engine::Color want = icon.GetPixel(icon.width() / 2, icon.height() / 2);
    const engine::Color got = shot.GetPixel(tile.x, shot.height() - 1 - tile.yDown);
    EXPECT_NEAR(got.r, want.r, 0.08f) << tile.icon;
    EXPECT_NEAR(got.g, want.g, 0.08f) << tile.icon;
    EXPECT_NEAR(got.b, want.b, 0.08f) << tile.icon;
  }
  if (const char* keep = std::getenv("TAXI_KEEP_MENU_SCREENSHOT"))
    fs::copy_file(dir / "menu.png", keep, fs::copy_options::overwrite_existing);
  fs::remove_all(dir);
}

}  // namespace
