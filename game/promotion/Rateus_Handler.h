#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"
#include "game/promotion/HintFlash.h"

namespace engine {
class GameObject;
}

namespace taxi {

// The rate-us prompt on the run-long object "Rate_Us": five stars; four or five send the
// player to the store page, one to three open the feedback form. Once the player has rated or
// opened the form, the stored flag "rate_check" keeps the game-over screen from asking again.
class Rateus_Handler : public engine::Behaviour {
  TAXI_COMPONENT(Rateus_Handler)

 public:
  static constexpr int kStars = 5;
  static constexpr int kFirstStoreRating = 4;  // stars from which the store page opens
  static constexpr float kHintSeconds = HintFlash::kSeconds;  // "Tap a star first" shows

  engine::GameObject* rate_us_prompt = nullptr;           // the star prompt
  engine::GameObject* rate_us_Feedback_prompt = nullptr;  // the feedback notice
  engine::GameObject* rate_us_submit_prompt = nullptr;    // the feedback form
  int starGiven = 0;

  void rate_us();
  void rate_later_fn();
  void rateUsStarsTap(engine::GameObject* g);
  void rate_yes_fn(engine::GameObject* g);
  void feedBack_close();
  void Rate_us_check();

  // The store page to rate the game: the setting "rateUs.storeUrl".
  static std::string StorePage();

  void Reflect(engine::Reflector& r) override;
  // The back key answers the prompt on top: LATER, or the thank-you note's OK.
  void Update() override;

 private:
  bool NoticeShown() const;
  engine::GameObject* Star(int number) const;
};

}  // namespace taxi
