/*
 * Binds the handler name "OpenSubmitBoard" to a scene change, so that a button in the ranking
 * leads to the submission scene.
 */
#include "game/leaderboard/ScoreBoardLink.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/World.h"

namespace taxi {

TAXI_REGISTER_COMPONENT(ScoreBoardLink);

void ScoreBoardLink::Reflect(engine::Reflector& r) {
  r.Handler("OpenSubmitBoard", [this] { OpenSubmitBoard(); });
}

void ScoreBoardLink::OpenSubmitBoard() {
  engine::SceneManager::LoadScene(kSubmitScene);
}

}  // namespace taxi
