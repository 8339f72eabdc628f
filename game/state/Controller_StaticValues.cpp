/*
 * Loads and saves the player's progress, resets the values shared between scenes and runs the play
 * clock. The shared value table is expanded once to reset and once to reflect, so a new entry
 * joins both by itself. Saved progress does not follow the table: its keys are spelled out in
 * kSavedKeys, GetPrefValues and the SetPref methods, which have to agree. Awake loads the progress
 * and the options, and Start then relies on the loaded isSound to play or silence the music. The
 * static helpers for prompts, counters and driving flags need no holder object.
 */
#include "game/state/Controller_StaticValues.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/DrivingInput.h"
#include "engine/services/PlayerPrefs.h"
#include "game/state/GameOptions.h"
#include "game/traffic/QualityLevel.h"

namespace taxi {

using engine::PlayerPrefs;

namespace {

// The saved-progress keys, in the order a first start writes them.
constexpr const char* kSavedKeys[] = {
    "isSound",       "currentCat",     "currentCarState", "currentDirection", "currentMoney",
    "currentScore",  "totalCrash",     "totalDistance",   "totalDelivery",    "totalTime",
    "totalCarValue", "isControl_Show", "highScore",       "currentControl"};

}  // namespace

TAXI_REGISTER_COMPONENT(Controller_StaticValues);
TAXI_REGISTER_STATICS(Controller_StaticValues, &Controller_StaticValues::ReflectSharedValues);

void Controller_StaticValues::ResetSharedValues() {
// Turns each table entry into an assignment, for example currentMoney = 0. These are the class
// initialisation values, not the first-start ones that GetPrefValues sets.
#define TAXI_RESET_SHARED_VALUE(type, name, init) name = init;
  TAXI_SHARED_VALUES(TAXI_RESET_SHARED_VALUE)
#undef TAXI_RESET_SHARED_VALUE
  // The options page's choices live beside the shared values and go back with them.
  engine::AudioMixer::Reset();
  QualityLevel::Choose(std::nullopt);
}

void Controller_StaticValues::ReflectSharedValues(engine::Reflector& r) {
#define TAXI_REFLECT_SHARED_VALUE(type, name, init) r.Field(#name, name);
  TAXI_SHARED_VALUES(TAXI_REFLECT_SHARED_VALUE)
#undef TAXI_REFLECT_SHARED_VALUE
}

// A second offer is dropped, not added up: 10 followed by 20 leaves scorePromptValue at 10. The
// next offer is taken only once the flag is false again. The timer and money prompts work the same
// way.
void Controller_StaticValues::OfferScorePrompt(float value) {
  if (showScorePrompt) return;
  showScorePrompt = true;
  scorePromptValue = value;
}

void Controller_StaticValues::OfferTimerPrompt(float value) {
  if (showTimerPrompt) return;
  showTimerPrompt = true;
  timerPromptValue = value;
}

void Controller_StaticValues::OfferMoneyPrompt(float value) {
  if (showMoneyPrompt) return;
  showMoneyPrompt = true;
  moneyPromptValue = value;
}

// The sum is capped at INT_MAX first and then lifted to 0 if negative: 5 plus -8 gives 0, and
// INT_MAX plus 1 stays INT_MAX.
int Controller_StaticValues::AddToCounter(int counter, long long amount) {
  return std::max(0, AddWithinInt(counter, amount));
}

// The sum is formed in long long because an overflowing int addition is undefined behaviour. The
// amount itself must leave room for an int to be added within long long.
int Controller_StaticValues::AddWithinInt(int value, long long amount) {
  return static_cast<int>(std::clamp<long long>(static_cast<long long>(value) + amount,
                                                std::numeric_limits<int>::min(),
                                                std::numeric_limits<int>::max()));
}

void Controller_StaticValues::FollowDrivingInput() {
  using engine::DrivingAction;
  using engine::DrivingInput;
  // The release is tested last, so a press and a release reported in the same frame leave the flag
  // false.
  auto follow = [](DrivingAction action, bool& flag) {
    if (DrivingInput::pressedThisFrame(action)) flag = true;
    if (DrivingInput::releasedThisFrame(action)) flag = false;
  };
  follow(DrivingAction::Accelerate, isAccPressed);
  follow(DrivingAction::Brake, isBrakePressed);
  follow(DrivingAction::HandBrake, isHBPressed);
  bool steeringChanged = false;
  // A change only triggers the copy here; the new value comes from held(), so the flag ends at the
  // action's present state even when both changes fall in one frame.
  for (auto [action, flag] : {std::pair{DrivingAction::Left, &isLeftPressed},
                              std::pair{DrivingAction::Right, &isRightPressed}}) {
    if (DrivingInput::pressedThisFrame(action) || DrivingInput::releasedThisFrame(action)) {
      *flag = DrivingInput::held(action);
      steeringChanged = true;
    }
  }
  // True while either side is down, so letting go of left with right still held keeps it set.
  // Without a steering change it is left alone, which preserves what the on-screen buttons wrote.
  if (steeringChanged) isPressed = isLeftPressed || isRightPressed;
}

// The number of missing keys decides the case. All missing is a first start, which sets and writes
// the defaults and returns; some missing is damage, which is reported before the ordinary load;
// none missing goes straight to the load.
void Controller_StaticValues::GetPrefValues() {
  std::vector<std::string> missing;
  for (const char* key : kSavedKeys) {
    if (!PlayerPrefs::HasKey(key)) missing.push_back(key);
  }
  // Every key in kSavedKeys must also be written in the first-start branch. One that is listed but
  // not written would make the next start look damaged.
  const bool firstStart = missing.size() == std::size(kSavedKeys);
  if (!firstStart && !missing.empty()) {
    // Every start writes all the keys, so a gap is damage: the progress that is there is kept
    // (a missing key reads 0, a missing first-start marker means sound on) and the file is
    // copied aside for a look.
    std::string names;
    for (const std::string& key : missing) names += (names.empty() ? "" : ", ") + key;
    engine::Log::Error("saved progress is damaged: it lacks " + names +
                       "; keeping the progress that is there");
    if (engine::PreferenceStore* store = PlayerPrefs::store()) {
      store->KeepDamagedCopy("saved progress lacks " + names);
    }
    // Without this the load below would read 0, and Start would keep the music silent.
    if (!PlayerPrefs::HasKey("isSound")) PlayerPrefs::SetInt("isSound", 1);
  }
  if (firstStart) {
    // Several of these differ from the table's initial values: money is 1000 instead of 0,
    // currentDirection 1 instead of 2 and totalCarValue 0 instead of 1.
    isSound = 1;
    currentCat = 1;
    currentCarState = 1;
    currentDirection = 1;
    currentMoney = 1000;
    currentScore = 0;
    totalCrash = 0;
    totalDistance = 0;
    totalDelivery = 0;
    totalCarValue = 0;
    isControl_Show = 1;
    totalTime = 0;
    highScore = 0;
    PlayerPrefs::SetInt("isSound", isSound);
    PlayerPrefs::SetInt("currentCat", currentCat);
    PlayerPrefs::SetInt("currentCarState", currentCarState);
    PlayerPrefs::SetInt("currentDirection", currentDirection);
    PlayerPrefs::SetInt("currentMoney", currentMoney);
    PlayerPrefs::SetInt("currentScore", currentScore);
    PlayerPrefs::SetInt("totalCrash", totalCrash);
    PlayerPrefs::SetInt("totalDistance", totalDistance);
    PlayerPrefs::SetInt("totalDelivery", totalDelivery);
    PlayerPrefs::SetInt("totalTime", totalTime);
    PlayerPrefs::SetInt("totalCarValue", totalCarValue);
    PlayerPrefs::SetInt("isControl_Show", isControl_Show);
    PlayerPrefs::SetInt("highScore", highScore);
    // Not assigned above, so this stores whatever the field holds, which is 1 unless something
    // changed it after class initialisation.
    PlayerPrefs::SetInt("currentControl", currentControl);
    return;
  }
  isSound = PlayerPrefs::GetInt("isSound");
  currentCat = PlayerPrefs::GetInt("currentCat");
  currentCarState = PlayerPrefs::GetInt("currentCarState");
  currentDirection = PlayerPrefs::GetInt("currentDirection");
  currentMoney = PlayerPrefs::GetInt("currentMoney");
  currentScore = PlayerPrefs::GetInt("currentScore");
  totalCrash = PlayerPrefs::GetInt("totalCrash");
  totalDistance = PlayerPrefs::GetInt("totalDistance");
  totalDelivery = PlayerPrefs::GetInt("totalDelivery");
  totalTime = PlayerPrefs::GetInt("totalTime");
  totalCarValue = PlayerPrefs::GetInt("totalCarValue");
  isControl_Show = PlayerPrefs::GetInt("isControl_Show");
  highScore = PlayerPrefs::GetInt("highScore");
  currentControl = PlayerPrefs::GetInt("currentControl");
}

// Leaves out isSound and totalTime, which have to be saved through their own setters.
void Controller_StaticValues::SetPrefs_All() {
  SetPref_totalCrash();
  SetPref_totalDistance();
  SetPref_totalDelivery();
  SetPref_totalCarValue();
  SetPref_currentMoney();
  SetPref_highScore();
}

void Controller_StaticValues::SetPref_isSound() {
  PlayerPrefs::SetInt("isSound", isSound);
}
// Adding 0 passes the value through the 0 .. INT_MAX limit: a count of -3 is stored as 0, while
// the field itself keeps -3. The counter setters below do the same.
void Controller_StaticValues::SetPref_totalCrash() {
  PlayerPrefs::SetInt("totalCrash", AddToCounter(totalCrash, 0));
}
void Controller_StaticValues::SetPref_totalDistance() {
  PlayerPrefs::SetInt("totalDistance", AddToCounter(totalDistance, 0));
}
void Controller_StaticValues::SetPref_totalDelivery() {
  PlayerPrefs::SetInt("totalDelivery", AddToCounter(totalDelivery, 0));
}
void Controller_StaticValues::SetPref_totalTime() {
  PlayerPrefs::SetInt("totalTime", AddToCounter(totalTime, 0));
}
void Controller_StaticValues::SetPref_totalCarValue() {
  PlayerPrefs::SetInt("totalCarValue", AddToCounter(totalCarValue, 0));
}
void Controller_StaticValues::SetPref_currentMoney() {
  PlayerPrefs::SetInt("currentMoney", AddToCounter(currentMoney, 0));
}
void Controller_StaticValues::SetPref_highScore() {
  PlayerPrefs::SetInt("highScore", AddToCounter(highScore, 0));
}

void Controller_StaticValues::Reflect(engine::Reflector& r) {
  r.Field("LiceCheckTime", LiceCheckTime);
  r.Field("LiceCheckTime_Gap", LiceCheckTime_Gap);
  r.Field("AchieCheckTime", AchieCheckTime);
  r.Field("AchieCheckTime_Gap", AchieCheckTime_Gap);
  // The handlers capture this, so they may be called only while this component exists.
  r.Handler("GetPrefValues", [this] { GetPrefValues(); });
  r.Handler("SetPrefValues", [this] { SetPrefValues(); });
  r.Handler("SetPrefs_All", [this] { SetPrefs_All(); });
  r.Handler("SetPref_isSound", [this] { SetPref_isSound(); });
  r.Handler("SetPref_totalCrash", [this] { SetPref_totalCrash(); });
  r.Handler("SetPref_totalDistance", [this] { SetPref_totalDistance(); });
  r.Handler("SetPref_totalDelivery", [this] { SetPref_totalDelivery(); });
  r.Handler("SetPref_totalTime", [this] { SetPref_totalTime(); });
  r.Handler("SetPref_totalCarValue", [this] { SetPref_totalCarValue(); });
  r.Handler("SetPref_currentMoney", [this] { SetPref_currentMoney(); });
  r.Handler("SetPref_highScore", [this] { SetPref_highScore(); });
}

void Controller_StaticValues::Awake() {
  engine::DontDestroyOnLoad(&gameObject());
  GetPrefValues();
  const GameOptions options = GameOptions::Load();
  options.Apply();
  // A window asked for on the command line stays; a stored choice of fullscreen is kept.
  if (options.fullscreen) options.ApplyWindow();
  currentLoadedScene = SCENE_ENGINE;
  currentGameState = NOT_IN_SCENE;
  // Sets the first due time one gap after zero on the play clock, 2 s with the default gap.
  AchieCheckTime = AchieCheckTime_Gap;
}

void Controller_StaticValues::Start() {
  auto* music = gameObject().GetComponent<engine::AudioSource>();
  if (!music) {
    engine::Log::Error(gameObject().path() + ": no audio source for the music");
    return;
  }
  // Set before Play, so the music starts out in the group whose volume Awake has applied.
  music->group = engine::AudioGroup::Music;
  // Only 1 means sound on; any other stored value stops and mutes the source.
  if (isSound == 1) {
    music->Play();
    music->mute = false;
  } else {
    music->Stop();
    music->mute = true;
  }
}

void Controller_StaticValues::Update() {
  // The clock advances in GAME_PLAY alone, so pauses and menus add nothing to currentTime.
  if (currentGameState == GAME_PLAY) currentTime += engine::Time::deltaTime;
  // The next due time counts from the present time, not from the missed one: passing 2 s at 2.25
  // sets it to 4.25.
  if (AchieCheckTime < currentTime) AchieCheckTime = currentTime + AchieCheckTime_Gap;
}

}  // namespace taxi
