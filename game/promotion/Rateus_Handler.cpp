/*
 * Counts calls to Rate_us_check across runs and raises the star prompt when the count is due. A
 * star tap stores its number in starGiven, and rate_yes_fn reads it to choose between a hint, the
 * feedback form and the store page. The last two set the stored flag "rate_check", which stops the
 * counting. While the feedback notice is up, star taps and the yes button are ignored.
 */
#include "game/promotion/Rateus_Handler.h"

#include <charconv>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/services/Device.h"
#include "engine/services/PlayerPrefs.h"
#include "engine/services/Settings.h"
#include "engine/ui/InputOwner.h"
#include "game/promotion/LinkOpener.h"
#include "game/state/PreferenceArrays.h"

namespace taxi {

TAXI_REGISTER_COMPONENT(Rateus_Handler);

using engine::GameObject;

namespace {

void Show(GameObject* object, bool shown) {
  if (object) object->SetActive(shown);
}

// Passes null through, so a missing star or label ends in Show doing nothing.
GameObject* Child(GameObject* parent, const std::string& path) {
  engine::Transform* found = parent ? parent->transform().Find(path) : nullptr;
  return found ? &found->gameObject() : nullptr;
}

}  // namespace

void Rateus_Handler::Reflect(engine::Reflector& r) {
  r.Field("rate_us_prompt", rate_us_prompt);
  r.Field("rate_us_Feedback_prompt", rate_us_Feedback_prompt);
  r.Field("rate_us_submit_prompt", rate_us_submit_prompt);
  r.Field("starGiven", starGiven);
  r.Handler("rate_us", [this] { rate_us(); });
  r.Handler("rate_later_fn", [this] { rate_later_fn(); });
  r.HandlerWithObject("rateUsStarsTap", [this](GameObject* g) { rateUsStarsTap(g); });
  r.HandlerWithObject("rate_yes_fn", [this](GameObject* g) { rate_yes_fn(g); });
  r.Handler("feedBack_close", [this] { feedBack_close(); });
  r.Handler("Rate_us_check", [this] { Rate_us_check(); });
}

std::string Rateus_Handler::StorePage() {
  return engine::Settings::Current().GetString("rateUs.storeUrl");
}

void Rateus_Handler::Update() {
  // The notice is asked first, and the else keeps one press from answering both; closing the
  // notice hides the prompt as well.
  if (engine::InputOwner::LayerOf(rate_us_Feedback_prompt).backPressed()) {
    feedBack_close();
  } else if (engine::InputOwner::LayerOf(rate_us_prompt).backPressed()) {
    rate_later_fn();
  }
}

void Rateus_Handler::rate_us() {
  engine::Log::Info("Rateus_Handler: rate prompt requested");
  Show(rate_us_prompt, true);
}

void Rateus_Handler::rate_later_fn() {
  Show(rate_us_prompt, false);
}

bool Rateus_Handler::NoticeShown() const {
  return rate_us_Feedback_prompt && rate_us_Feedback_prompt->activeInHierarchy();
}

GameObject* Rateus_Handler::Star(int number) const {
  const std::string path = "rate_us_prompt_new/Panel/" + std::to_string(number);
  if (GameObject* star = Child(&const_cast<GameObject&>(gameObject()), path)) return star;
  return GameObject::Find(path);
}

void Rateus_Handler::rateUsStarsTap(GameObject* g) {
  if (NoticeShown() || !g) return;
  const std::string& name = g->name();
  int stars = 0;
  auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), stars);
  // from_chars stops at the first character that does not fit a number, so the end is compared
  // too: "4" counts, "4a" does not, and then the earlier rating stays.
  if (error != std::errc() || end != name.data() + name.size()) return;
  starGiven = stars;
  // All fills go off first, so that going from 5 stars to 2 clears stars 3 to 5.
  for (int i = 1; i <= kStars; ++i) Show(Child(Star(i), "fill"), false);
  for (int i = 1; i <= std::min(starGiven, kStars); ++i) Show(Child(Star(i), "fill"), true);
}

void Rateus_Handler::rate_yes_fn(GameObject* g) {
  if (NoticeShown()) return;
  if (starGiven <= 0) {
    HintFlash::Show(*this, Child(g, "Label2"));
    return;
  }
  if (starGiven < kFirstStoreRating) {
    PreferenceArrays::SetBool("rate_check", true);
    Show(rate_us_submit_prompt, true);
    return;
  }
  LinkOpener::Open(StorePage(), "rateUs.storeUrl");
  PreferenceArrays::SetBool("rate_check", true);
  Show(rate_us_prompt, false);
}

void Rateus_Handler::feedBack_close() {
  Show(Child(rate_us_Feedback_prompt, "Panel/rate_submit/feedBackText"), false);
  Show(rate_us_Feedback_prompt, false);
  Show(rate_us_prompt, false);
}

void Rateus_Handler::Rate_us_check() {
  if (!engine::PlayerPrefs::HasKey("rate_check")) {
    PreferenceArrays::SetBool("rate_check", false);
    engine::PlayerPrefs::SetInt("rate_count", 1);
    engine::PlayerPrefs::SetInt("ratee_number", 5);
    return;
  }
  if (PreferenceArrays::GetBool("rate_check")) return;
  // The first call stored a count of 1 and a goal of 5, so the prompt comes on the 5th call. The
  // count then restarts at 0 with a goal of 8, which puts the next prompts on the 13th and 21st
  // calls unless the flag is set before.
  int n = engine::PlayerPrefs::GetInt("rate_count") + 1;
  if (n == engine::PlayerPrefs::GetInt("ratee_number")) {
    Show(rate_us_prompt, true);
    n = 0;
    engine::PlayerPrefs::SetInt("ratee_number", 8);
  }
  engine::PlayerPrefs::SetInt("rate_count", n);
}

}  // namespace taxi
