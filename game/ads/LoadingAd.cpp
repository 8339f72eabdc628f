#include "game/ads/LoadingAd.h"

#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"

namespace taxi {

TAXI_REGISTER_COMPONENT(LoadingAd);

namespace {

constexpr const char* kCountdown = "loadAd";
constexpr float kLifetime = 15;  // s

}  // namespace

void LoadingAd::Reflect(engine::Reflector& r) {
  r.Field("loading", loading);
  r.Field("PERCENTAGE", PERCENTAGE);
  r.Field("startTime", startTime);
  r.Handler("Start1", [this] { Start1(); });
}

void LoadingAd::OnEnable() {
  startTime = kLifetime;
  Start1();
}

void LoadingAd::OnDisable() {
  StopCoroutine(kCountdown);
}

void LoadingAd::Start1() {
  // Stopping first keeps two countdowns from driving the same ring.
  StopCoroutine(kCountdown);
  StartCoroutine(loadAd(), kCountdown);
}

engine::Routine LoadingAd::loadAd() {
  float elapsed = 0;
  fillamount = 0;
  while (true) {
    // Checked before the division below, so a zero `startTime` closes the panel at once.
    if (elapsed >= startTime) {
      gameObject().SetActive(false);
      co_return;
    }
    elapsed += engine::Time::deltaTime;
    // With 15 s, 7.6 s elapsed gives 50.67: the ring fills to about 0.51 and the label, truncated,
    // reads "50%".
    const float percent = elapsed * 100 / startTime;
    if (loading) loading->SetFillAmount(percent / 100);
    if (PERCENTAGE) PERCENTAGE->SetText(std::to_string(static_cast<int>(percent)) + "%");
    co_await engine::NextFrame{};
  }
}

}  // namespace taxi
