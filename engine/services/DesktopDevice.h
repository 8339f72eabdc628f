#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/services/Device.h"
#include "engine/services/Settings.h"

namespace engine {

struct DesktopDeviceOptions {
  // Used where the settings do not say.
  std::string urlOpener = "xdg-open";  // program looked up on PATH; "" only records the URL
  std::string reachability = "auto";   // "auto", "none", "carrier" or "lan"
  int screenWidth = 1280;              // px
  int screenHeight = 720;              // px
  // Where the machine's facts are read; tests point these at prepared folders.
  std::string networkInterfaces = "/sys/class/net";  // one folder per interface
  std::string productNameFile = "/sys/devices/virtual/dmi/id/product_name";
};

// The desktop's device: the id lives in <dataDirectory>/device-id, the network state comes from
// the kernel's interface list, links open through an opener program (default xdg-open) started
// with an argument vector, never a shell. Settings read: "device.urlOpener",
// "device.reachability", "window.width", "window.height".
class DesktopDevice : public Device {
 public:
  DesktopDevice(std::string dataDirectory, const Settings& settings,
                DesktopDeviceOptions options = {});

  // A random 32-hex-digit id made on first use and kept in the data folder (remade when that
  // file is unreadable); with an empty data folder it lasts for this run only.
  std::string uniqueIdentifier() override;
  std::string model() override;
  std::string operatingSystem() override;
  // From LC_ALL, LC_MESSAGES or LANG, the first one set; "Unknown" for the C locale.
  std::string systemLanguage() override;
  // "auto": reachable by LAN while any interface but loopback is up.
  NetworkReachability reachability() override;
  LocalDateTime now() override;
  int screenWidth() override { return screenWidth_; }
  int screenHeight() override { return screenHeight_; }
  void SetScreenSize(int width, int height) override;
  void SetKeepAwake(bool keepAwake) override { keepAwake_ = keepAwake; }
  bool keepAwake() override { return keepAwake_; }
  // Accepts http, https and mailto URLs without control characters; records each accepted one
  // and starts the opener with it. A refused URL is logged.
  bool OpenURL(const std::string& url) override;
  // Sets the flag, then calls the quit callback if there is one.
  void Quit() override;
  bool quitRequested() override { return quitRequested_; }

  void SetQuitCallback(std::function<void()> callback) { quitCallback_ = std::move(callback); }
  const std::vector<std::string>& openedUrls() const { return openedUrls_; }

 private:
  bool AnyInterfaceUp() const;
  bool LaunchOpener(const std::string& url);

  std::string dataDirectory_;
  DesktopDeviceOptions options_;
  std::string identifier_;
  int screenWidth_;
  int screenHeight_;
  bool keepAwake_ = false;
  bool quitRequested_ = false;
  std::function<void()> quitCallback_;
  std::vector<std::string> openedUrls_;
};

}  // namespace engine
