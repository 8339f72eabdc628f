#pragma once

#include "engine/core/Behaviour.h"

namespace taxi {

// The ranking view's way to the score board, so a player who sees no score of their own can
// send one.
class ScoreBoardLink : public engine::Behaviour {
  TAXI_COMPONENT(ScoreBoardLink)

 public:
  static constexpr const char* kSubmitScene = "Scene_SubmitScore";
  static constexpr const char* kRankingScene = "Scene_Leaderboard";

  void Reflect(engine::Reflector& r) override;
  void OpenSubmitBoard();
};

}  // namespace taxi
