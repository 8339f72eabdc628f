/*
 * Exercises the desktop device: its stored id, link opening, network state, language, model name,
 * screen size, clock and quitting. The tests steer it through settings, environment variables and
 * files in a temporary folder, so that most results do not depend on the machine. Several build a
 * new device for each reading, which shows what comes from disk or settings rather than from an
 * object's memory.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "engine/core/LogCapture.h"
#include "engine/services/DesktopDevice.h"
#include "tests/engine/services/ScopedEnvironment.h"
#include "tests/engine/services/TempDirectory.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

void WriteText(const std::string& path, const std::string& text) {
  // An ofstream does not create missing folders. The temporary stream below closes at the end of
  // its statement, so the text is on file before the next device reads it.
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path) << text;
}

class DesktopDeviceTest : public ::testing::Test {
 protected:
  DesktopDeviceTest() {
    // Nothing is launched unless a test names an opener.
    settings.Set("device.urlOpener", "");
  }

  testing::TempDirectory dir;
  Settings settings;
};

TEST_F(DesktopDeviceTest, TheIdIsKeptInTheDataFolder) {
  std::string data = dir.File("data");
  std::string id = DesktopDevice(data, settings).uniqueIdentifier();
  EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{32}"))) << id;
  // The first device is already destroyed, so an equal id must have come from the folder. The next
  // check shows that another folder gets another id.
  EXPECT_EQ(DesktopDevice(data, settings).uniqueIdentifier(), id);
  EXPECT_NE(DesktopDevice(dir.File("other"), settings).uniqueIdentifier(), id);

  // Content that is not 32 hex digits is replaced, and the last check shows that the replacement
  // is stored too.
  WriteText(data + "/device-id", "not an id\n");
  std::string remade = DesktopDevice(data, settings).uniqueIdentifier();
  EXPECT_TRUE(std::regex_match(remade, std::regex("[0-9a-f]{32}"))) << remade;
  EXPECT_NE(remade, id);
  EXPECT_EQ(DesktopDevice(data, settings).uniqueIdentifier(), remade);
}

TEST_F(DesktopDeviceTest, OpensOnlyWebAndMailLinks) {
  struct Case {
    std::string url;
    bool opened;
  };
  const Case cases[] = {
      {"https://example.com/taxi?x=1", true}, {"HTTP://example.com/", true},
      {"mailto:support@example.com", true},   {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},         {"https://example.com/\nrm -rf /", false},
      {"https://example.com/\x7f", false},    {"https://", false},
      {"https:///etc/passwd", false},         {"mailto:", false},
      {"-https://example.com/", false},       {"", false},
  };
  DesktopDevice device(dir.path(), settings);
  std::vector<std::string> accepted;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    LogCapture log;
    // With the opener set to an empty string by the fixture, an accepted link still returns true
    // and is recorded, though no program runs.
    EXPECT_EQ(device.OpenURL(c.url), c.opened);
    EXPECT_EQ(log.Contains("refused to open"), !c.opened);
    if (c.opened) accepted.push_back(c.url);
  }
  EXPECT_EQ(device.openedUrls(), accepted);
}

TEST_F(DesktopDeviceTest, StartsTheOpenerProgram) {
  settings.Set("device.urlOpener", "true");  // the program that does nothing and succeeds
  EXPECT_TRUE(DesktopDevice(dir.path(), settings).OpenURL("https://example.com/"));

  settings.Set("device.urlOpener", "taxi-no-such-opener");
  DesktopDevice device(dir.path(), settings);
  LogCapture log;
  EXPECT_FALSE(device.OpenURL("https://example.com/"));
  EXPECT_TRUE(log.Contains("cannot start the URL opener taxi-no-such-opener"));
  // The link is listed although its program could not start: openedUrls holds the accepted links,
  // not the successful launches.
  EXPECT_EQ(device.openedUrls().size(), 1u);
}

TEST_F(DesktopDeviceTest, ReachabilityFollowsTheSettingOrTheInterfaces) {
  // Stands in for the system's list of network interfaces, with one folder per interface holding
  // its operstate and flags files.
  std::string net = dir.File("net");
  auto addInterface = [&](const std::string& name, const std::string& state,
                          const std::string& flags) {
    WriteText(net + "/" + name + "/operstate", state + "\n");
    WriteText(net + "/" + name + "/flags", flags + "\n");
  };
  DesktopDeviceOptions options;
  options.networkInterfaces = net;
  // The setting is changed first and a new device built for each reading, so every call sees the
  // current mode and files.
  auto reachability = [&](const std::string& mode) {
    settings.Set("device.reachability", mode);
    return DesktopDevice(dir.path(), settings, options).reachability();
  };

  EXPECT_EQ(reachability("auto"), NetworkReachability::NotReachable);  // no interfaces
  addInterface("lo", "unknown", "0x9");
  addInterface("eth0", "down", "0x1002");
  EXPECT_EQ(reachability("auto"), NetworkReachability::NotReachable);
  addInterface("tun0", "unknown", "0x1003");  // down: not running
  EXPECT_EQ(reachability("auto"), NetworkReachability::NotReachable);
  // The flags equal those of tun0, so here the operstate of "up" makes the difference.
  addInterface("wlan0", "up", "0x1003");
  EXPECT_EQ(reachability("auto"), NetworkReachability::ReachableViaLocalAreaNetwork);
  // A fixed mode overrides the interfaces, even with wlan0 up.
  EXPECT_EQ(reachability("none"), NetworkReachability::NotReachable);
  EXPECT_EQ(reachability("carrier"), NetworkReachability::ReachableViaCarrierDataNetwork);
  // With the folder gone, "lan" can only be answered from the setting.
  fs::remove_all(net);
  EXPECT_EQ(reachability("lan"), NetworkReachability::ReachableViaLocalAreaNetwork);
  LogCapture log;
  // An unknown mode counts as not reachable, and the log names the setting.
  EXPECT_EQ(reachability("sometimes"), NetworkReachability::NotReachable);
  EXPECT_TRUE(log.Contains("device.reachability"));
}

TEST_F(DesktopDeviceTest, SystemLanguageComesFromTheLocale) {
  struct Case {
    const char* lcAll;
    const char* lang;
    const char* language;
  };
  // LC_ALL wins over LANG unless it is empty. The encoding and the "@" part do not matter, while
  // the region decides between the two forms of Chinese.
  const Case cases[] = {
      {"", "de_DE.UTF-8", "German"},
      {"fr_CA.UTF-8", "de_DE.UTF-8", "French"},
      {"", "en_GB", "English"},
      {"", "pt_BR.UTF-8@euro", "Portuguese"},
      {"", "zh_CN.UTF-8", "ChineseSimplified"},
      {"", "zh_TW.UTF-8", "ChineseTraditional"},
      {"", "nb_NO.UTF-8", "Norwegian"},
      {"", "C.UTF-8", "Unknown"},
      {"", "xx_YY", "Unknown"},
      {"", "", "Unknown"},
  };
  // One device serves all the rows, so the language must be read at each call and not kept from
  // construction.
  DesktopDevice device(dir.path(), settings);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.lcAll) + " / " + c.lang);
    testing::ScopedEnvironment environment;
    environment.Set("LC_ALL", c.lcAll);
    // LC_MESSAGES ranks between LC_ALL and LANG, so a value from the developer's shell could hide
    // the LANG under test.
    environment.Unset("LC_MESSAGES");
    environment.Set("LANG", c.lang);
    EXPECT_EQ(device.systemLanguage(), c.language);
  }
}

TEST_F(DesktopDeviceTest, ModelScreenClockAndQuit) {
  DesktopDeviceOptions options;
  options.productNameFile = dir.File("product_name");
  // The file does not exist yet, which gives the fallback name. Once it is written, its line
  // ending is trimmed.
  EXPECT_EQ(DesktopDevice(dir.path(), settings, options).model(), "Desktop");
  WriteText(options.productNameFile, "ThinkPad X1\n");
  EXPECT_EQ(DesktopDevice(dir.path(), settings, options).model(), "ThinkPad X1");

  EXPECT_EQ(DesktopDevice(dir.path(), settings).screenWidth(), 1280);
  settings.Set("window.width", 800);
  settings.Set("window.height", 600);
  DesktopDevice device(dir.path(), settings);
  EXPECT_EQ(device.screenWidth(), 800);
  EXPECT_EQ(device.screenHeight(), 600);
  device.SetScreenSize(1920, 1080);
  // A zero width rejects the whole call, so the height stays 1080 as well.
  device.SetScreenSize(0, 100);  // ignored
  EXPECT_EQ(device.screenWidth(), 1920);
  EXPECT_EQ(device.screenHeight(), 1080);

  EXPECT_FALSE(device.operatingSystem().empty());
  LocalDateTime now = device.now();
  EXPECT_GE(now.year, 2024);
  // Months and days of the year count from 1, unlike in the C library's tm, but days of the week
  // from 0.
  EXPECT_TRUE(now.month >= 1 && now.month <= 12);
  EXPECT_TRUE(now.dayOfWeek >= 0 && now.dayOfWeek <= 6);
  EXPECT_TRUE(now.dayOfYear >= 1 && now.dayOfYear <= 366);

  int quitCalls = 0;
  device.SetQuitCallback([&] { ++quitCalls; });
  EXPECT_FALSE(device.quitRequested());
  // Quit sets the flag and runs the callback once; the process itself goes on.
  device.Quit();
  EXPECT_TRUE(device.quitRequested());
  EXPECT_EQ(quitCalls, 1);
}

TEST(DeviceTest, CurrentIsTheDeviceSet) {
  testing::TempDirectory dir;
  Settings settings;
  auto device = std::make_unique<DesktopDevice>(dir.path(), settings);
  // Ownership moves into SetCurrent, so the address is noted beforehand for the comparison.
  Device* set = device.get();
  Device::SetCurrent(std::move(device));
  EXPECT_EQ(&Device::Current(), set);
  // Clears the global device before the settings and folder it was built on go out of scope.
  Device::SetCurrent(nullptr);
}

}  // namespace
}  // namespace engine
