#include "game/menus/Controller_AchieManager.h"

#include <array>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/services/PlayerPrefs.h"
#include "game/round/Controller_Message.h"
#include "game/state/Controller_StaticValues.h"

namespace taxi {

using engine::PlayerPrefs;
using SV = Controller_StaticValues;

TAXI_REGISTER_COMPONENT(Controller_AchieManager);

namespace {

// One ladder: the counter's threshold and message per tier ("" shows nothing).
struct Tier {
  // For distance, crashes and deliveries this is counted from the previous unlock, because those
  // checks zero their counter: the second distance tier needs 10000 more after the first 1000.
  int threshold;
  const char* message;
};

constexpr std::array<Tier, 4> kDistance = {{
    {1000, "You Unlocked SMART RIDER Achievement"},
    {10000, "You Unlocked CRAZY RUNNER Achievement"},
    {50000, "You Unlocked AMAZING RUN Achievement"},
    {100000, "You Unlocked DOWNTOWN CHASER Achievement"},
}};
constexpr std::array<Tier, 4> kCrash = {{
    {50, "You Unlocked LITTLE WRECKER Achievement"},
    {100, "You Unlocked ROAD SLAMMER Achievement"},
    {500, "You Unlocked DEMOLISHER Achievement"},
    {1000, "You Unlocked DOWNTOWN CRUSHER Achievement"},
}};
constexpr std::array<Tier, 4> kDelivery = {{
    {10, "You Unlocked FIRST MET Achievement"},
    {50, "You Unlocked TOWN TRAVELLER Achievement"},
    {500, "You Unlocked PEOPLE'S CHOICE  Achievement"},
    {1000, "You Unlocked DOWNTOWN CHAUFFEUR Achievement"},
}};
constexpr std::array<Tier, 4> kEngine = {{
    {1, ""},
    {2, "You Unlocked LATINO HEAT Achievement"},
    {3, "You Unlocked BULL DOG  Achievement"},
    {4, "You Unlocked HOT STREAK Achievement"},
}};

}  // namespace

void Controller_AchieManager::Reflect(engine::Reflector& r) {
  r.Field("achie_OpenCrash", achie_OpenCrash);
  r.Field("achie_OpenDistance", achie_OpenDistance);
  r.Field("achie_OpenDelivary", achie_OpenDelivary);
  r.Field("achie_OpenCarValue", achie_OpenCarValue);
  r.Field("totalLicence", totalLicence);
  r.Field("achieCheckTime", achieCheckTime);
  r.Field("achieCheckTime_Gap", achieCheckTime_Gap);
  r.Handler("OpenAchie", [this] { OpenAchie(); });
  r.Handler("CheckAchievement", [this] { CheckAchievement(); });
}

void Controller_AchieManager::Awake() {
  // The object survives scene loads, so the counts in memory carry on from the menu into the
  // rounds.
  engine::DontDestroyOnLoad(&gameObject());
  // Has to come before CheckLice in Start, which judges the loaded counts.
  GetPrefValues();
}

void Controller_AchieManager::Start() {
  CheckLice();
}

void Controller_AchieManager::Update() {
  // The play clock starts again at 0 with every round while this manager lives on: a check
  // time left from a longer round is brought back to the new clock.
  if (achieCheckTime - SV::currentTime > achieCheckTime_Gap) achieCheckTime = SV::currentTime;
  if (achieCheckTime > SV::currentTime) return;
  achieCheckTime = SV::currentTime + achieCheckTime_Gap;
  CheckAchievement();
}

void Controller_AchieManager::GetPrefValues() {
  // Key by key: after damage the store keeps the values that passed their checks, and one
  // missing tier must not lock the others again. A first start misses all five and stores the
  // defaults in the order crash, distance, delivery, car value, licence.
  struct Stored {
    const char* key;
    int& field;
    int firstStart;
  };
  const Stored stored[] = {{"achie_OpenCrash", achie_OpenCrash, 0},
                           {"achie_OpenDistance", achie_OpenDistance, 0},
                           {"achie_OpenDelivary", achie_OpenDelivary, 0},
                           {"achie_OpenCarValue", achie_OpenCarValue, 0},
                           {"totalLicence", totalLicence, 1}};
  for (const Stored& value : stored) {
    if (PlayerPrefs::HasKey(value.key)) {
      value.field = PlayerPrefs::GetInt(value.key);
    } else {
      value.field = value.firstStart;
      PlayerPrefs::SetInt(value.key, value.field);
    }
  }
}

// Raises the licence by at most one level per call, even if the next level's condition is met as
// well. Each case names the condition for leaving that level: at level 3, two crash tiers lead to
// level 4, which then waits for two distance tiers. Level 9 falls to the default and stays.
void Controller_AchieManager::CheckLice() {
  bool step = false;
  switch (totalLicence) {
    case 1:
      step = achie_OpenCrash >= 1;
      break;
    case 2:
      step = achie_OpenDistance >= 1;
      break;
    case 3:
      step = achie_OpenCrash >= 2;
      break;
    case 4:
      step = achie_OpenDistance >= 2;
      break;
    case 5:
      step = achie_OpenDelivary >= 1;
      break;
    case 6:
      step = achie_OpenDistance >= 3;
      break;
    case 7:
      step = achie_OpenDelivary >= 3;
      break;
    case 8:
      step = achie_OpenCarValue >= kTiers;
      break;
    default:
      break;
  }
  if (!step) return;
  ++totalLicence;
  SV::currentCat = totalLicence;
  // Stored right after the step, so the next GetPrefValues reads the new level and not the old
  // one.
  SetPref_totalLicence();
}

void Controller_AchieManager::CheckAchievement() {
  CheckAchie_Distance();
  CheckAchie_Crash();
  CheckAchie_Delivery();
  CheckAchie_Engine();
}

// Unlocks at most one distance tier per call; the crash and delivery checks work the same way. The
// early return on a finished ladder also keeps the index inside the four table entries.
void Controller_AchieManager::CheckAchie_Distance() {
  if (achie_OpenDistance >= kTiers) return;
  // Bound before the count goes up, so the message further down still belongs to the tier just
  // reached.
  const Tier& tier = kDistance[achie_OpenDistance];
  if (SV::totalDistance < tier.threshold) return;
  SV::totalDistance = 0;
  ++achie_OpenDistance;
  // Stored before the message is shown, so the unlock is kept even if there is nothing to show it
  // on.
  SetPref_Achie_OpenDistance();
  ShowMessage(tier.message);
}

void Controller_AchieManager::CheckAchie_Crash() {
  if (achie_OpenCrash >= kTiers) return;
  const Tier& tier = kCrash[achie_OpenCrash];
  if (SV::totalCrash < tier.threshold) return;
  SV::totalCrash = 0;
  ++achie_OpenCrash;
  SetPref_Achie_OpenCrash();
  ShowMessage(tier.message);
}

void Controller_AchieManager::CheckAchie_Delivery() {
  if (achie_OpenDelivary >= kTiers) return;
  const Tier& tier = kDelivery[achie_OpenDelivary];
  if (SV::totalDelivery < tier.threshold) return;
  SV::totalDelivery = 0;
  ++achie_OpenDelivary;
  SetPref_Achie_OpenDelivary();
  ShowMessage(tier.message);
}

void Controller_AchieManager::CheckAchie_Engine() {
  // The engine counter is the number of engines bought and is kept, not started again: a count
  // that has passed a tier (two engines bought between checks) unlocks it too, one per check.
  if (achie_OpenCarValue >= kTiers) return;
  const Tier& tier = kEngine[achie_OpenCarValue];
  if (SV::totalCarValue < tier.threshold) return;
  ++achie_OpenCarValue;
  SetPref_Achie_OpenCarValue();
  if (*tier.message) ShowMessage(tier.message);
}

void Controller_AchieManager::OpenAchie() {
  GetPrefValues();
  // Looked up each time: the page belongs to the menu scene, which is rebuilt on every visit,
  // while this manager lives on.
  gameObject_Achie = engine::GameObject::Find(kPagePath);
  if (!gameObject_Achie) return;
  // The order fixes the slot numbers on the page: distance 1 to 4, crashes 5 to 8, deliveries 9 to
  // 12, engines 13 to 16. It must stay in step with kAchievementDetails in the main menu.
  const int unlocked[kTiers] = {achie_OpenDistance, achie_OpenCrash, achie_OpenDelivary,
                                achie_OpenCarValue};
  for (int ladder = 0; ladder < kTiers; ++ladder) {
    for (int i = 1; i <= kTiers; ++i) {
      if (unlocked[ladder] < i) continue;
      // The second crash tier has ladder 1 and i 2, so it gives 2 + 1 * 4 = 6 and the path
      // "Achi_6/isLocked".
      const std::string slot = "Achi_" + std::to_string(i + ladder * kTiers) + "/isLocked";
      if (engine::Transform* cover = gameObject_Achie->transform().Find(slot)) {
        cover->gameObject().SetActive(false);
      }
    }
  }
}

// Does nothing if the scene has no message object or the object lacks the component.
void Controller_AchieManager::ShowMessage(const std::string& message) {
  engine::GameObject* holder = engine::GameObject::Find("Controller_Message");
  if (auto* line = holder ? holder->GetComponent<Controller_Message>() : nullptr) {
    line->ShowLowerMessage(message);
  }
}

void Controller_AchieManager::SetPref_Achie_OpenDistance() {
  PlayerPrefs::SetInt("achie_OpenDistance", achie_OpenDistance);
}
void Controller_AchieManager::SetPref_Achie_OpenCrash() {
  PlayerPrefs::SetInt("achie_OpenCrash", achie_OpenCrash);
}
void Controller_AchieManager::SetPref_Achie_OpenDelivary() {
  PlayerPrefs::SetInt("achie_OpenDelivary", achie_OpenDelivary);
}
void Controller_AchieManager::SetPref_Achie_OpenCarValue() {
  PlayerPrefs::SetInt("achie_OpenCarValue", achie_OpenCarValue);
}
void Controller_AchieManager::SetPref_totalLicence() {
  PlayerPrefs::SetInt("totalLicence", totalLicence);
}

}  // namespace taxi
