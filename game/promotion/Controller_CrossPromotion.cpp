/*
 * Runs a fold-out tile carousel from timers, clicks and swipes. Start records where the parts are
 * laid out, then one timer folds them away, another starts the download and a third polls for its
 * result. The indices prevValue, currentValue and nextValue choose what the tiles show and which
 * link opens; IncPosition and DecPosition shift them and ChangeTexture redraws. The slide steps
 * repeat until the middle button arrives, and isButtonsOut changes only then. Pictures, links and
 * tile count switch to the downloaded lists on the same test, AllIconsArrived.
 */
#include "game/promotion/Controller_CrossPromotion.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/services/Device.h"
#include "engine/services/Settings.h"
#include "engine/ui/InputLayer.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIPointer.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UISprite.h"
#include "engine/ui/UITexture.h"
#include "game/promotion/CrossPromotion.h"
#include "game/promotion/LinkOpener.h"

namespace taxi {

TAXI_REGISTER_COMPONENT(Controller_CrossPromotion);

using engine::GameObject;
using engine::Vector3;

namespace {

// Share of the remaining way to cover in one step. With a deltaTime of 0.02 and k 20 it is 0.4;
// with 0.1 it would be 2, and the clamp makes that 1, so a long frame lands on the goal instead of
// overshooting.
float Approach(float k) {
  return std::clamp(engine::Time::deltaTime * k, 0.0f, 1.0f);
}

// Each call covers a share of what is left, so with a share below 1 the goal is approached but not
// reached; callers need an end test and a final Place.
void MoveTowards(GameObject* object, Vector3 position, Vector3 scale, float k) {
  if (!object) return;
  engine::Transform& t = object->transform();
  const float f = Approach(k);
  t.SetLocalPosition(t.localPosition() + (position - t.localPosition()) * f);
  t.SetLocalScale(t.localScale() + (scale - t.localScale()) * f);
}

void Place(GameObject* object, Vector3 position, Vector3 scale) {
  if (!object) return;
  object->transform().SetLocalPosition(position);
  object->transform().SetLocalScale(scale);
}

}  // namespace

// The timers in this class are started and cancelled by these handler names, so a renamed string
// has to change in both places.
void Controller_CrossPromotion::Reflect(engine::Reflector& r) {
  r.Field("totalButton", totalButton);
  r.Field("currentValue", currentValue);
  r.Field("nextValue", nextValue);
  r.Field("prevValue", prevValue);
  // The key "texture" fills the paths; the texture member itself is loaded from them in Start.
  r.Field("texture", texturePaths);
  r.Field("isButtonsOut", isButtonsOut);
  r.Field("spriteOut", spriteOut);
  r.Field("spriteIn", spriteIn);
  r.HandlerWithObject("Clicked_CrossPromo", [this](GameObject* g) { Clicked_CrossPromo(g); });
  r.Handler("Clicked_ButtonCurrent", [this] { Clicked_ButtonCurrent(); });
  r.Handler("Clicked_ButtonNext", [this] { Clicked_ButtonNext(); });
  r.Handler("Clicked_ButtonPrev", [this] { Clicked_ButtonPrev(); });
  r.Handler("MakeButtonGoIn", [this] { MakeButtonGoIn(); });
  r.Handler("GetPositions", [this] { GetPositions(); });
  r.Handler("CallLoading", [this] { CallLoading(); });
  r.Handler("Check", [this] { Check(); });
  r.Handler("BringOutButtons", [this] { BringOutButtons(); });
  r.Handler("BringInButtons", [this] { BringInButtons(); });
}

GameObject* Controller_CrossPromotion::FindPart(const std::string& path) const {
  if (engine::Transform* t = transform().Find(path)) return &t->gameObject();
  return GameObject::Find(path);
}

void Controller_CrossPromotion::Start() {
  // Four, to match the four links below; it replaces the initial 5 from the class.
  totalButton = 4;
  if (GameObject* holder = GameObject::Find("CrossProm_Object_InEngine")) {
    crossPromotion = holder->GetComponent<CrossPromotion>();
  }
  const std::string base = engine::Settings::Current().GetString("promotionServer.baseUrl");
  // The base is joined as it is, so it has to end in a slash. The last entry is empty, which makes
  // LinkOpener show its notice.
  links = {base + "links/friendlink.aspx?id=1053", base + "links/friendlink.aspx?id=1015",
           base + "links/friendlink.aspx?id=1048", ""};
  texture.clear();
  for (const std::string& path : texturePaths) {
    texture.push_back(engine::Resources::Load<engine::Texture2D>(path));
  }

  button_current = FindPart("Button_Corner_Main/Button_Current");
  button_next = FindPart("Button_Corner_Main/Button_Next");
  button_prev = FindPart("Button_Corner_Main/Button_Prev");
  texture_current = FindPart("Button_Corner_Main/Texture_Current");
  texture_next = FindPart("Button_Corner_Main/Texture_Next");
  texture_prev = FindPart("Button_Corner_Main/Texture_Prev");
  sprite_RoundStrip = FindPart("Button_Corner_Main/Sprite_RoundStrip");
  // The laid-out positions are the goals of the slide and must be read before GetPositions zeroes
  // them 0.1 s later.
  auto laidOut = [](GameObject* o) { return o ? o->transform().localPosition() : Vector3(); };
  buttonCurrentPosition = laidOut(button_current);
  buttonNextPosition = laidOut(button_next);
  buttonPrevPosition = laidOut(button_prev);
  spriteRoundPosition = laidOut(sprite_RoundStrip);
  if (GameObject* corner = FindPart("Button_Corner_Main/Sprite_RoundStrip/Sprite")) {
    // Kept in world space, unlike the four local positions above, because MakeCalculation converts
    // it to the screen.
    CornerPosition = corner->transform().position();
  }

  ChangeTexture();
  Invoke("GetPositions", 0.1f);
  Invoke("CallLoading", 5);
  InvokeRepeating("Check", 10, 0.1f);
}

void Controller_CrossPromotion::Update() {
  InputHandler();
  // A pending Check doubles as the mark that the icons are not switched yet: the switch runs once,
  // and possibly before the timer's first call at 10 s.
  if (AllIconsArrived() && IsInvoking("Check")) {
    CancelInvoke("Check");
    ShowDownloadedIcons();
  }
}

void Controller_CrossPromotion::ShowDownloadedIcons() {
  // Fewer than three games: the slots' start values (1, 2, 0) would point past the list and
  // leave the middle tile on a built-in picture that opens nothing.
  const int count = TileCount();
  if (count > 0) {
    // The second remainder brings negative values into range too: with count 3, -1 becomes 2. With
    // 2 icons the start values 1, 2, 0 become 1, 0, 0.
    for (int* slot : {&currentValue, &nextValue, &prevValue})
      *slot = (*slot % count + count) % count;
  }
  ChangeTexture();
}

bool Controller_CrossPromotion::AllIconsArrived() const {
  return crossPromotion && crossPromotion->isAllImagesDownloaded;
}

int Controller_CrossPromotion::TileCount() const {
  return AllIconsArrived() ? static_cast<int>(crossPromotion->image.size()) : totalButton;
}

bool Controller_CrossPromotion::Animating() const {
  return IsInvoking("BringOutButtons") || IsInvoking("BringInButtons");
}

// Reads nothing: it folds the parts to zero position and zero scale, the state from which
// BringOutButtons first starts.
void Controller_CrossPromotion::GetPositions() {
  for (GameObject* part : {button_current, button_next, button_prev, texture_current, texture_next,
                           texture_prev, sprite_RoundStrip}) {
    Place(part, Vector3::zero(), Vector3::zero());
  }
  SetButtonsTouchable(false);
}

void Controller_CrossPromotion::CallLoading() {
  if (crossPromotion) crossPromotion->StartLoading();
}

void Controller_CrossPromotion::Check() {
  if (AllIconsArrived()) {
    CancelInvoke("Check");
    ShowDownloadedIcons();
  } else if (crossPromotion && crossPromotion->ResponseFail) {
    CancelInvoke("Check");
  }
}

void Controller_CrossPromotion::ShowTile(GameObject* tile,
                                         const std::shared_ptr<engine::Texture2D>& picture) {
  if (auto* widget = tile ? tile->GetComponent<engine::UITexture>() : nullptr) {
    widget->mainTexture = picture;
  }
}

void Controller_CrossPromotion::ChangeTexture() {
  const bool downloaded = AllIconsArrived();
  const auto& pictures = downloaded ? crossPromotion->image : texture;
  const int count = downloaded ? static_cast<int>(pictures.size()) : totalButton;
  auto show = [&](GameObject* tile, int index) {
    // totalButton may exceed the number of pictures loaded, so both bounds are tested; an index
    // outside them leaves the tile's picture as it is.
    if (index < 0 || index >= count || index >= static_cast<int>(pictures.size())) return;
    ShowTile(tile, pictures[index]);
  };
  show(texture_current, currentValue);
  show(texture_next, nextValue);
  show(texture_prev, prevValue);
}

// Shifts the three slots one tile forward; the order matters, as each slot must be read before it
// is overwritten. With 4 tiles, prev, current, next go from 0, 1, 2 to 1, 2, 3 and then to 2, 3,
// 0.
void Controller_CrossPromotion::IncPosition() {
  prevValue = currentValue;
  currentValue = nextValue;
  ++nextValue;
  if (nextValue > TileCount() - 1) nextValue = 0;
  ChangeTexture();
}

void Controller_CrossPromotion::DecPosition() {
  const int oldNext = nextValue;
  nextValue = currentValue;
  currentValue = prevValue;
  --prevValue;
  if (prevValue < 0) prevValue = AllIconsArrived() ? TileCount() - 1 : oldNext;
  ChangeTexture();
}

void Controller_CrossPromotion::Clicked_ButtonNext() {
  DecPosition();
}

void Controller_CrossPromotion::Clicked_ButtonPrev() {
  IncPosition();
}

void Controller_CrossPromotion::Clicked_ButtonCurrent() {
  // Chosen by the same test as the pictures, so currentValue addresses the link that belongs to
  // the middle tile.
  const std::vector<std::string>& targets = AllIconsArrived() ? crossPromotion->AppLink : links;
  if (currentValue < 0 || currentValue >= static_cast<int>(targets.size())) return;
  LinkOpener::Open(targets[currentValue], "the promotion tile " + std::to_string(currentValue));
}

void Controller_CrossPromotion::InputHandler() {
  const engine::UIPointer& pointer = engine::UIPointer::current();
  // Only a drag that begins and ends while the widget's screen owns the input turns it.
  if (!engine::InputLayer::Reaches(gameObject())) {
    swipeBegan_ = false;
    return;
  }
  // Handled before the release: a tap within one frame gets equal start and end points and so
  // turns nothing.
  if (pointer.pressedThisFrame) {
    touch_StartPos = pointer.position;
    swipeBegan_ = true;
  }
  if (pointer.releasedThisFrame && swipeBegan_) {
    swipeBegan_ = false;
    touch_EndPos = pointer.position;
    MakeCalculation();
  }
}

// Goes from world space to the UI root's local space and from there to the screen; without a root
// the point is returned unchanged.
Vector3 Controller_CrossPromotion::ScreenPoint(Vector3 world) const {
  auto* root = const_cast<GameObject&>(gameObject()).GetComponentInParent<engine::UIRoot>();
  if (!root) return world;
  const engine::Transform& rootTransform = root->transform();
  return root->LocalToScreen(rootTransform)
      .MultiplyPoint3x4(rootTransform.worldToLocalMatrix().MultiplyPoint3x4(world));
}

void Controller_CrossPromotion::MakeCalculation() {
  const Vector3 self = ScreenPoint(transform().position());
  const Vector3 start(touch_StartPos.x, touch_StartPos.y, 0);
  const Vector3 end(touch_EndPos.x, touch_EndPos.y, 0);
  const float r = Vector3::Distance(self, ScreenPoint(CornerPosition));
  const float a = Vector3::Distance(self, start);
  const float b = Vector3::Distance(self, end);
  // Only a drag over the widget's round area turns it.
  if (r < a || r < b) return;
  // Exactly 20 px is still too little. From y 100 to 130 is 30 px downwards and calls IncPosition;
  // sideways movement does not count.
  if (std::fabs(touch_StartPos.y - touch_EndPos.y) <= kSwipePixels) return;
  // Screen y grows downwards: a press above the release is a downward swipe.
  if (touch_StartPos.y < touch_EndPos.y) {
    IncPosition();
  } else {
    DecPosition();
  }
}

void Controller_CrossPromotion::SetWidgetSprite(const std::string& name) {
  if (auto* sprite = gameObject().GetComponent<engine::UISprite>()) sprite->SetSpriteName(name);
}

void Controller_CrossPromotion::SetButtonsTouchable(bool touchable) {
  // A folded part has no area; it must not catch presses meant for the menu.
  for (GameObject* part : {button_current, button_next, button_prev, sprite_RoundStrip}) {
    if (auto* button = part ? part->GetComponent<engine::UIButton>() : nullptr) {
      button->SetHitAreaEnabled(touchable);
    }
  }
}

void Controller_CrossPromotion::Clicked_CrossPromo(GameObject* clicked) {
  // A second slide started during one would pull the parts both ways, as each step moves them
  // towards its own goal.
  if (Animating()) return;
  if (!clicked || clicked->name() != "Button_Corner_Main") return;
  if (isButtonsOut) {
    SetWidgetSprite(spriteOut);
    InvokeRepeating("BringInButtons", 0, 0.1f);
  } else {
    SetWidgetSprite(spriteIn);
    InvokeRepeating("BringOutButtons", 0, 0.1f);
  }
}

void Controller_CrossPromotion::MakeButtonGoIn() {
  if (Animating() || !isButtonsOut) return;
  SetWidgetSprite(spriteOut);
  InvokeRepeating("BringInButtons", 0, 0.1f);
}

// Keeps a picture on its button by copying position and scale, so it has to be called after the
// button has moved.
void Controller_CrossPromotion::Follow(GameObject* tile, const GameObject* button) {
  if (!tile || !button) return;
  Place(tile, button->transform().localPosition(), button->transform().localScale());
}

void Controller_CrossPromotion::BringOutButtons() {
  const Vector3 one = Vector3::one();
  MoveTowards(sprite_RoundStrip, spriteRoundPosition, one, 30);
  MoveTowards(texture_prev, buttonPrevPosition, one, 20);
  MoveTowards(button_current, buttonCurrentPosition, one, 20);
  MoveTowards(button_next, buttonNextPosition, one, 20);
  MoveTowards(button_prev, buttonPrevPosition, one, 20);
  Follow(texture_current, button_current);
  Follow(texture_next, button_next);
  Follow(texture_prev, button_prev);
  // The middle button alone decides the end; the other parts are then placed exactly. From 100
  // units away, with a steady deltaTime of 0.02, it has 60, 36, 21.6 units left and gets below 0.1
  // on the 14th call. A missing button ends the repetition at once.
  if (!button_current || Vector3::Distance(button_current->transform().localPosition(),
                                           buttonCurrentPosition) < 0.1f) {
    CancelInvoke("BringOutButtons");
    isButtonsOut = true;
    Place(sprite_RoundStrip, spriteRoundPosition, one);
    Place(button_current, buttonCurrentPosition, one);
    Place(button_next, buttonNextPosition, one);
    Place(button_prev, buttonPrevPosition, one);
    Place(texture_current, buttonCurrentPosition, one);
    Place(texture_next, buttonNextPosition, one);
    Place(texture_prev, buttonPrevPosition, one);
  }
  SetButtonsTouchable(true);
}

void Controller_CrossPromotion::BringInButtons() {
  const Vector3 zero = Vector3::zero();
  SetButtonsTouchable(false);
  MoveTowards(sprite_RoundStrip, zero, zero, 10);
  MoveTowards(button_current, zero, zero, 20);
  MoveTowards(button_next, zero, zero, 20);
  MoveTowards(button_prev, zero, zero, 20);
  Follow(texture_current, button_current);
  Follow(texture_next, button_next);
  Follow(texture_prev, button_prev);
  if (!button_current || button_current->transform().localPosition().magnitude() < 0.1f) {
    CancelInvoke("BringInButtons");
    isButtonsOut = false;
    // The strip moves with 10 against the buttons' 20 and lags behind, so this final placing
    // covers the rest of its way.
    for (GameObject* part : {sprite_RoundStrip, button_current, button_next, button_prev,
                             texture_current, texture_next, texture_prev}) {
      Place(part, zero, zero);
    }
  }
}

}  // namespace taxi
