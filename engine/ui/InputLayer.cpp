/*
 * Keeps one stack of shown layers and works out from it which layer gets the keys, the pointer
 * buttons and back. Those reads pass through owner(), which gives the top of the stack or, in a
 * frame during which the stack has changed, the owner saved by Changing(). Show and Hide therefore
 * call Changing() before they touch the stack. Key reads are also noted in Receives, which is what
 * ReadThisFrame looks up.
 */
#include "engine/ui/InputLayer.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/UIInput.h"

namespace engine {
namespace {

struct Layers {
  std::vector<const InputLayer*> shown;  // bottom to top
  // The owner of the frame in which the stack last changed, as it was when that frame began.
  const InputLayer* frameOwner = nullptr;
  // A frame is told by its number together with the reset count, so an equal frame number on the
  // other side of a reset does not match.
  int changedFrame = -1;
  int changedAfterResets = -1;  // Time::resets then
  // The keys the owner read in the frame `readFrame` (after `readAfterResets` resets).
  std::vector<std::string> readKeys;
  int readFrame = -1;
  int readAfterResets = -1;
  bool screenDrives = false;

  bool changedThisFrame() const {
    return Time::inFrame && changedFrame == Time::frameCount && changedAfterResets == Time::resets;
  }
};

// Never destroyed: layers held by run-long objects leave it at exit.
Layers& State() {
  static auto* layers = new Layers;
  return *layers;
}

// The screen's layer is never put on the stack; it is what an empty stack falls back to.
const InputLayer& Top() {
  const Layers& layers = State();
  return layers.shown.empty() ? InputLayer::screen() : *layers.shown.back();
}

// Called before every change: a running frame keeps the owner it began with; between frames
// a change holds from the next frame on.
void Changing() {
  Layers& layers = State();
  // Only the first change in a frame saves the owner. If A is on top and a frame hides A, then
  // shows B, the first call saves A and the second returns here, so A stays the owner until the
  // frame ends.
  if (!Time::inFrame || layers.changedThisFrame()) return;
  layers.frameOwner = &Top();
  layers.changedFrame = Time::frameCount;
  layers.changedAfterResets = Time::resets;
}

void Remove(const InputLayer* layer) {
  auto& shown = State().shown;
  shown.erase(std::remove(shown.begin(), shown.end(), layer), shown.end());
}

}  // namespace

InputLayer::~InputLayer() {
  // Hide comes before the check below because it may itself save this layer as the frame's owner,
  // which would leave a dangling pointer.
  Hide();
  // A frame whose owner is gone keeps an owner that reaches nothing.
  Layers& layers = State();
  if (layers.frameOwner == this) {
    static const auto* gone = new InputLayer;
    layers.frameOwner = gone;
  }
}

void InputLayer::Show() {
  if (isScreen_ || shown()) return;
  Changing();
  auto& shown = State().shown;
  // The place is before the first layer of a higher order: with orders 0, 5, 9 shown, another 5
  // goes between 5 and 9.
  auto above = std::find_if(shown.begin(), shown.end(),
                            [this](const InputLayer* layer) { return layer->order_ > order_; });
  shown.insert(above, this);
}

void InputLayer::Hide() {
  if (!shown()) return;
  Changing();
  Remove(this);
}

bool InputLayer::shown() const {
  const auto& shown = State().shown;
  return std::find(shown.begin(), shown.end(), this) != shown.end();
}

bool InputLayer::ownsInput() const {
  return &owner() == this;
}

const InputLayer& InputLayer::screen() {
  static const auto* layer = new InputLayer(ScreenTag{});
  return *layer;
}

const InputLayer& InputLayer::owner() {
  const Layers& layers = State();
  return layers.changedThisFrame() ? *layers.frameOwner : Top();
}

bool InputLayer::Reaches(const GameObject& object) {
  const InputLayer& layer = owner();
  if (layer.isScreen_) return true;
  return layer.area_ && object.transform().IsChildOf(layer.area_->transform());
}

bool InputLayer::OwnerWithin(const GameObject& root) {
  const InputLayer& layer = owner();
  if (layer.isScreen_) return true;
  // The reverse of the test in Reaches: here the owner's area must lie under the given object. A
  // layer without an area fails both.
  return layer.area_ && layer.area_->transform().IsChildOf(root.transform());
}

bool InputLayer::IsTypingKey(std::string_view name) {
  const std::string key = Input::NormalizeKeyName(name);
  return key.size() == 1 || key == "space" || key == "return" || key == "backspace" ||
         key == "keypad enter";
}

void InputLayer::Reset() {
  // Replaces the whole state, so the read keys and the screen-drives flag go too; the layer
  // objects live on and can be shown again.
  State() = Layers{};
  FocusNavigator::Reset();
}

bool InputLayer::ReadThisFrame(std::string_view key) {
  const Layers& layers = State();
  // The list is emptied only by the next frame's first read, so until then it may hold an older
  // frame's keys.
  if (layers.readFrame != Time::frameCount || layers.readAfterResets != Time::resets) return false;
  const std::string name = Input::NormalizeKeyName(key);
  return std::find(layers.readKeys.begin(), layers.readKeys.end(), name) != layers.readKeys.end();
}

void InputLayer::SetScreenDrives(bool drives) {
  State().screenDrives = drives;
}

bool InputLayer::screenDrives() {
  return State().screenDrives;
}

bool InputLayer::Receives(std::string_view key) const {
  if (!ownsInput()) return false;
  Layers& layers = State();
  if (layers.readFrame != Time::frameCount || layers.readAfterResets != Time::resets) {
    layers.readKeys.clear();
    layers.readFrame = Time::frameCount;
    layers.readAfterResets = Time::resets;
  }
  // Noted before the focus and text field tests, and whether or not the key is down, so a key
  // withheld below still counts as read.
  layers.readKeys.push_back(Input::NormalizeKeyName(key));
  if (FocusNavigator::Takes(key, *this)) return false;
  const UIInput* field = UIInput::selection();
  return !(field && Reaches(field->gameObject()) && IsTypingKey(key));
}

bool InputLayer::GetKey(std::string_view name) const {
  return Receives(name) && Input::GetKey(name);
}

bool InputLayer::GetKeyDown(std::string_view name) const {
  return Receives(name) && Input::GetKeyDown(name);
}

bool InputLayer::AnyKeyDown(const std::vector<std::string>& names) const {
  for (const std::string& name : names) {
    // Stops at the first key that went down; the names after it are not noted as read.
    if (GetKeyDown(name)) return true;
  }
  return false;
}

bool InputLayer::backPressed() const {
  if (!ownsInput()) return false;
  // Asked of Input directly, so B is neither noted as read nor withheld by a focus or a text
  // field.
  const bool bIsBack = !(isScreen_ && State().screenDrives);
  return Input::backPressed() || (bIsBack && Input::GetKeyDown("gamepad b"));
}

bool InputLayer::confirmPressed() const {
  return GetKeyDown("return") || GetKeyDown("gamepad a");
}

bool InputLayer::pointerDown() const {
  return ownsInput() && Input::pointerDown();
}

bool InputLayer::pointerUp() const {
  return ownsInput() && Input::pointerUp();
}

bool InputLayer::pointerHeld() const {
  return ownsInput() && Input::pointerHeld();
}

Vector2 InputLayer::pointerPosition() const {
  // Not tied to ownership: a layer that has lost the input still gets the position.
  return Input::pointerPosition();
}

}  // namespace engine
