#include "game/promotion/HintFlash.h"

#include "engine/core/GameObject.h"

namespace taxi {
namespace {

engine::Routine HideAfterAWhile(engine::GameObject* hint) {
  co_await engine::WaitForSecondsRealtime{HintFlash::kSeconds};
  hint->SetActive(false);
}

}  // namespace

void HintFlash::Show(engine::Behaviour& owner, engine::GameObject* hint) {
  if (!hint) return;
  // Hiding and showing again restarts the hint's animation.
  hint->SetActive(false);
  hint->SetActive(true);
  owner.StopCoroutine(kRoutine);
  owner.StartCoroutine(HideAfterAWhile(hint), kRoutine);
}

}  // namespace taxi
