#pragma once

#include <string>

namespace engine {
class Settings;
}

namespace taxi {

// The zone network's application and zone ids, read from the settings under "ads.zone".
class Constants {
 public:
  static inline std::string AppID;               // "app" + 18 lower-case hex digits
  static inline std::string InterstitialZoneID;  // "vz" + 18 lower-case hex digits
  static inline std::string AdViewZoneID;
  static inline std::string CurrencyZoneID;

  static void Load(const engine::Settings& settings);
};

}  // namespace taxi
