/*
 * Keeps one focus for the whole program in a static state and moves it once a frame. Update first
 * drops a focus that a pointer press, a new input owner or a driving screen ends, then gathers the
 * reachable buttons afresh and presses, steps by Tab or steps by direction. The button lists last
 * for one call, so between frames the focus is a raw pointer that has to be found again in the new
 * list. Takes, focused and DrawFrame read the state Update left, and Forget must clear it before a
 * focused button is freed.
 */
#include "engine/ui/FocusNavigator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/ui/InputLayer.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIDrawList.h"
#include "engine/ui/UIInput.h"
#include "engine/ui/UIPointer.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UIWidget.h"

namespace engine {
namespace {

// The button and the owner are borrowed pointers. The owner is kept so that Update can notice a
// change and Takes can refuse keys asked for by another layer.
struct Focus {
  UIButton* button = nullptr;  // null: no focus shows
  const InputLayer* owner = nullptr;
  // False from a stick step until the stick falls below stickRest, so holding it over gives one
  // step and no repeat.
  bool stickCentred = true;
  // With `resets` it marks the last frame handled; -1 stands for none yet.
  int frame = -1;
  int resets = -1;  // Time::resets at `frame`
  FocusSettings settings;
};

Focus& State() {
  static Focus focus;
  return focus;
}

// Valid within one Update call: the box is measured for this frame and the button is not owned.
struct Candidate {
  UIButton* button;
  Rect box;  // screen px, y down
};

// The hit area's bounding box on the screen.
Rect ScreenBox(const UIRoot& root, const UIButton& button) {
  // All four corners are transformed, since a rotation or the flip from y up to y down can make
  // any of them the outermost. The result is upright and may be larger than a rotated button.
  const Rect local = button.hitRect();
  const Matrix4x4 toScreen = root.LocalToScreen(button.transform());
  float left = std::numeric_limits<float>::max(), top = left;
  // lowest() is the most negative float; min() would be the smallest positive one and would spoil
  // boxes left of or above the screen.
  float right = std::numeric_limits<float>::lowest(), bottom = right;
  for (Vector2 corner : {Vector2{local.x, local.y}, Vector2{local.xMax(), local.y},
                         Vector2{local.x, local.yMax()}, Vector2{local.xMax(), local.yMax()}}) {
    const Vector3 p = toScreen.MultiplyPoint3x4(Vector3(corner));
    left = std::min(left, p.x);
    right = std::max(right, p.x);
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
  }
  return {left, top, right - left, bottom - top};
}

// Judged by the centre: a button half off the screen still counts while its centre is on it. A
// button without a widget skips the alpha test.
bool Visible(const UIButton& button, const Rect& box) {
  const UIWidget* widget = button.gameObject().GetComponent<UIWidget>();
  if (widget && widget->finalAlpha() <= 0.01f) return false;
  const Vector2 centre = box.center();
  return box.width > 0 && box.height > 0 && centre.x >= 0 && centre.y >= 0 &&
         centre.x < Screen::width && centre.y < Screen::height;
}

// The live, visible, working buttons the owner of the frame's input reaches, in reading order.
std::vector<Candidate> Reachable() {
  std::vector<Candidate> found;
  for (UIRoot* root : UIRoot::all()) {
    for (UIButton* button : root->gameObject().GetComponentsInChildren<UIButton>()) {
      if (!button->isActiveAndEnabled() || !button->hitAreaEnabled()) continue;
      // A button without handlers only blocks the pointer (a dim, a panel's back).
      if (button->onPress.empty() && button->onRelease.empty() && button->onClick.empty()) continue;
      // An outer root's search also finds the buttons of a root nested in it. Keeping those whose
      // nearest root is this one lists each button once, with the box measured by its own root.
      if (button->gameObject().GetComponentInParent<UIRoot>() != root) continue;
      if (!InputLayer::Reaches(button->gameObject())) continue;
      const Rect box = ScreenBox(*root, *button);
      if (Visible(*button, box)) found.push_back({button, box});
    }
  }
  // Rows from the top, each from the left; centres within a few px count as one row.
  constexpr float kRowSlack = 8;  // px
  std::stable_sort(found.begin(), found.end(), [](const Candidate& a, const Candidate& b) {
    const Vector2 p = a.box.center(), q = b.box.center();
    if (std::abs(p.y - q.y) > kRowSlack) return p.y < q.y;
    return p.x < q.x;
  });
  return found;
}

// With onlyUnread, a key that has already been read this frame is passed over. That is why Update
// has to run after the behaviours: earlier, their reads would not be known yet.
bool AnyDown(const std::vector<std::string>& keys, bool onlyUnread) {
  const UIInput* field = UIInput::selection();
  for (const std::string& key : keys) {
    if (onlyUnread && InputLayer::ReadThisFrame(key)) continue;
    // A focused text field keeps its typing keys.
    if (field && InputLayer::IsTypingKey(key)) continue;
    if (Input::GetKeyDown(key)) return true;
  }
  return false;
}

// The way the player walks the focus this frame, if any.
bool WalkDirection(Focus& focus, FocusNavigator::Direction& direction) {
  using Direction = FocusNavigator::Direction;
  const FocusSettings& s = focus.settings;
  const Vector2 stick = {Input::GetGamepadAxis("leftx"), Input::GetGamepadAxis("lefty")};
  const float push = std::max(std::abs(stick.x), std::abs(stick.y));
  // Two thresholds keep a trembling stick from stepping twice. With the defaults 0.5 and 0.3, a
  // push to 0.6 steps, easing to 0.4 and back to 0.6 does nothing, and dropping to 0.2 arms the
  // next step.
  if (push < s.stickRest) focus.stickCentred = true;
  if (focus.stickCentred && push >= s.stickPush) {
    focus.stickCentred = false;
    // The stick's y grows downwards, as the screen's does.
    direction = std::abs(stick.x) >= std::abs(stick.y)
                    ? (stick.x > 0 ? Direction::Right : Direction::Left)
                    : (stick.y > 0 ? Direction::Down : Direction::Up);
    return true;
  }
  // While a focus shows, the d-pad walks it even if the key was read elsewhere; while none shows,
  // it yields to such a read. The free keys yield in both cases.
  const bool shown = focus.button != nullptr;
  const struct {
    const std::vector<std::string>& keys;
    bool onlyUnread;
    Direction way;
  } walks[] = {
      {s.up, !shown, Direction::Up},       {s.down, !shown, Direction::Down},
      {s.left, !shown, Direction::Left},   {s.right, !shown, Direction::Right},
      {s.freeUp, true, Direction::Up},     {s.freeDown, true, Direction::Down},
      {s.freeLeft, true, Direction::Left}, {s.freeRight, true, Direction::Right},
  };
  // The table's order decides when several keys go down in one frame: the first match wins, so up
  // beats right.
  for (const auto& walk : walks) {
    if (AnyDown(walk.keys, walk.onlyUnread)) {
      direction = walk.way;
      return true;
    }
  }
  return false;
}

// A text field pressed so takes the typing, as one the pointer pressed does.
void PressLikeAClick(UIButton& button) {
  // Click follows only when both Press and Release report success, but a text field on the button
  // is selected either way.
  if (button.Press() && button.Release()) button.Click();
  if (UIInput* field = button.gameObject().GetComponent<UIInput>()) field->Select();
}

// A field the focus leaves no longer takes the typing keys.
void MoveTo(Focus& focus, UIButton* button) {
  UIInput* selected = UIInput::selection();
  // Compared by game object, so a field sitting on the target button itself keeps its selection.
  if (selected && &selected->gameObject() != &button->gameObject()) selected->Deselect();
  focus.button = button;
}

}  // namespace

// `from` must be a valid index. From a centre at (100, 100) going Right, a box at (200, 100) costs
// 100 and one at (150, 140) costs 50 + 2 * 40 = 130, so the farther but level box wins. On equal
// costs the lower index stays.
int FocusNavigator::Step(const std::vector<Rect>& boxes, int from, Direction direction) {
  const Vector2 at = boxes[from].center();
  int best = from;
  float bestCost = std::numeric_limits<float>::max();
  for (int i = 0; i < static_cast<int>(boxes.size()); ++i) {
    if (i == from) continue;
    const Vector2 d = boxes[i].center() - at;
    float ahead = 0, aside = 0;
    switch (direction) {
      case Direction::Up:
        ahead = -d.y, aside = d.x;
        break;
      case Direction::Down:
        ahead = d.y, aside = d.x;
        break;
      case Direction::Left:
        ahead = -d.x, aside = d.y;
        break;
      case Direction::Right:
        ahead = d.x, aside = d.y;
        break;
    }
    // Boxes level with the start or behind it are no targets, so Up and Down cannot slide along a
    // row.
    if (ahead <= 0) continue;
    const float cost = ahead + 2 * std::abs(aside);
    if (cost < bestCost) {
      bestCost = cost;
      best = i;
    }
  }
  return best;
}

void FocusNavigator::Update() {
  Focus& focus = State();
  // A second call in the same frame would read the same key presses and step twice. The reset
  // count is compared too, so an equal frame number after a reset still runs.
  if (focus.frame == Time::frameCount && focus.resets == Time::resets) return;
  focus.frame = Time::frameCount;
  focus.resets = Time::resets;

  const InputLayer& owner = InputLayer::owner();
  if (&owner != focus.owner || UIPointer::current().pressedThisFrame) focus.button = nullptr;
  focus.owner = &owner;
  if (&owner == &InputLayer::screen() && InputLayer::screenDrives()) {
    focus.button = nullptr;
    return;
  }
  if (!focus.button) {
    // Nothing is focused: the buttons are looked up only when a step asks for them, and the
    // first step only shows the focus, on the first button in reading order.
    const bool tab = AnyDown(focus.settings.next, false);
    Direction direction = Direction::Down;
    // WalkDirection comes before the Tab test so that the stick's centred state is updated even in
    // a frame where Tab is down.
    if (!WalkDirection(focus, direction) && !tab) return;
    const std::vector<Candidate> candidates = Reachable();
    if (!candidates.empty()) focus.button = candidates.front().button;
    return;
  }
  const std::vector<Candidate> candidates = Reachable();
  auto at = std::find_if(candidates.begin(), candidates.end(),
                         [&focus](const Candidate& c) { return c.button == focus.button; });
  // The button was hidden, disabled or cut off from the input since the last frame. From here on
  // the focus counts as not shown, so a walk step in this same frame shows it on the first button.
  if (at == candidates.end()) focus.button = nullptr;

  if (focus.button && AnyDown(focus.settings.press, false)) {
    PressLikeAClick(*focus.button);
    // The handlers may have changed the screen, so the candidates gathered above are not used
    // after a press.
    return;
  }
  const bool tab = AnyDown(focus.settings.next, false);
  Direction direction = Direction::Down;
  if (!WalkDirection(focus, direction) && !tab) return;
  if (candidates.empty()) return;
  // The first step only shows the focus, on the first button in reading order.
  if (!focus.button) {
    focus.button = candidates.front().button;
    return;
  }
  // `at` points at a real entry here: a failed search cleared the focus, and that case has
  // returned above.
  const int from = static_cast<int>(at - candidates.begin());
  const int count = static_cast<int>(candidates.size());
  if (tab) {
    const bool back = Input::GetKey("left shift") || Input::GetKey("right shift");
    // Adding count - 1 steps back without a negative remainder. With 5 buttons, index 0 goes back
    // to 4 and index 4 goes forward to 0.
    MoveTo(focus, candidates[(from + (back ? count - 1 : 1)) % count].button);
    return;
  }
  std::vector<Rect> boxes;
  for (const Candidate& c : candidates) boxes.push_back(c.box);
  // Step gives `from` when nothing lies that way, and the focus then stays where it is.
  MoveTo(focus, candidates[Step(boxes, from, direction)].button);
}

UIButton* FocusNavigator::focused() {
  return State().button;
}

// The key is normalised before the comparison, so the names in the settings have to be in
// normalised form. Tab and the free arrows are not taken; the layer goes on reading them.
bool FocusNavigator::Takes(std::string_view key, const InputLayer& layer) {
  const Focus& focus = State();
  if (!focus.button || focus.owner != &layer) return false;
  const std::string name = Input::NormalizeKeyName(key);
  const FocusSettings& s = focus.settings;
  for (const auto* keys : {&s.press, &s.up, &s.down, &s.left, &s.right}) {
    if (std::find(keys->begin(), keys->end(), name) != keys->end()) return true;
  }
  return false;
}

void FocusNavigator::DrawFrame(const UIRoot& root, UIDrawList& list) {
  const Focus& focus = State();
  UIButton* button = focus.button;
  if (!button || !button->isActiveAndEnabled()) return;
  // The nearest root is compared, so with nested roots the frame is drawn once, by the root that
  // places the button.
  if (button->gameObject().GetComponentInParent<UIRoot>() != &root) return;
  const float scale = root.pixelsPerUnit();
  const float pad = focus.settings.framePadding * scale;
  // A thin frame at a small scale keeps at least one pixel.
  const float width = std::max(1.0f, focus.settings.frameWidth * scale);
  Rect box = ScreenBox(root, *button);
  box = {box.x - pad, box.y - pad, box.width + 2 * pad, box.height + 2 * pad};
  const Color color = focus.settings.frameColor;
  const Rect uv = {0, 0, 1, 1};
  // The four strips lie inside the grown box. At scale 2 the default padding is 12 px and the
  // width 10 px, which leaves a 2 px gap round the hit area.
  list.AddRect({box.x, box.y, box.width, width}, uv, color, nullptr);
  list.AddRect({box.x, box.yMax() - width, box.width, width}, uv, color, nullptr);
  list.AddRect({box.x, box.y, width, box.height}, uv, color, nullptr);
  list.AddRect({box.xMax() - width, box.y, width, box.height}, uv, color, nullptr);
}

// DrawFrame dereferences the stored pointer, so this has to run while the button still exists.
// Other buttons leave the focus alone.
void FocusNavigator::Forget(const UIButton& button) {
  if (State().button == &button) State().button = nullptr;
}

FocusSettings& FocusNavigator::settings() {
  return State().settings;
}

void FocusNavigator::Reset() {
  Focus& focus = State();
  // The settings live in the same struct as the state, so they are saved across the wipe. The
  // frame mark returns to -1, which lets Update run again in the current frame.
  const FocusSettings kept = focus.settings;
  focus = Focus{};
  focus.settings = kept;
}

}  // namespace engine
