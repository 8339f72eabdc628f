#include "engine/ui/InputOwner.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/UIRoot.h"

namespace engine {

TAXI_REGISTER_COMPONENT(InputOwner);

const InputLayer& InputOwner::LayerOf(const GameObject* panel) {
  static const InputLayer none;
  auto* owner = panel ? const_cast<GameObject*>(panel)->GetComponent<InputOwner>() : nullptr;
  return owner ? owner->input() : none;
}

void InputOwner::OnEnable() {
  layer_.SetArea(&gameObject());
  // Prompts of a UI drawn over another lie over that one's prompts too.
  const UIRoot* root = gameObject().GetComponentInParent<UIRoot>();
  layer_.SetOrder(root ? root->sortingOrder : 0);
  layer_.Show();
}

void InputOwner::OnDisable() {
  layer_.Hide();
}

void InputOwner::OnDestroy() {
  layer_.Hide();
}

}  // namespace engine
