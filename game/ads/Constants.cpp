/*
 * Fills the shared zone ids from the settings. Each current value doubles as the default, so a
 * missing key leaves that id unchanged.
 */
#include "game/ads/Constants.h"

#include "engine/services/Settings.h"

namespace taxi {

void Constants::Load(const engine::Settings& settings) {
  AppID = settings.GetString("ads.zone.appId", AppID);
  InterstitialZoneID = settings.GetString("ads.zone.interstitialZoneId", InterstitialZoneID);
  AdViewZoneID = settings.GetString("ads.zone.adViewZoneId", AdViewZoneID);
  CurrencyZoneID = settings.GetString("ads.zone.currencyZoneId", CurrencyZoneID);
}

}  // namespace taxi
