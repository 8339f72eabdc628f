#pragma once

#include <memory>
#include <string>

namespace engine {

enum class NetworkReachability {
  NotReachable,
  ReachableViaCarrierDataNetwork,
  ReachableViaLocalAreaNetwork,
};

struct LocalDateTime {
  int year = 0;
  int month = 0;  // 1..12
  int day = 0;    // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int dayOfWeek = 0;  // 0 = Sunday
  int dayOfYear = 0;  // 1-based
};

// Device and platform queries the game makes: identity, language, network, clock, screen,
// opening links and quitting.
class Device {
 public:
  virtual ~Device();

  // The process-wide device; a DesktopDevice on the default data folder until SetCurrent.
  static Device& Current();
  // nullptr goes back to the default.
  static void SetCurrent(std::unique_ptr<Device> device);

  // Stable across runs on this machine and account.
  virtual std::string uniqueIdentifier() = 0;
  virtual std::string model() = 0;
  virtual std::string operatingSystem() = 0;
  // English name of the system language ("English", "German", ...), or "Unknown".
  virtual std::string systemLanguage() = 0;
  virtual NetworkReachability reachability() = 0;
  virtual LocalDateTime now() = 0;
  virtual int screenWidth() = 0;
  virtual int screenHeight() = 0;
  virtual void SetScreenSize(int width, int height) = 0;
  virtual void SetKeepAwake(bool keepAwake) = 0;
  virtual bool keepAwake() = 0;
  // Opens an http, https or mailto link in the system's handler; false when refused or failed.
  virtual bool OpenURL(const std::string& url) = 0;
  virtual void Quit() = 0;
  virtual bool quitRequested() = 0;
};

}  // namespace engine
