/*
 * Edits a single-line UTF-8 text value and mirrors it, or the placeholder, on a label. SetValue,
 * Insert and Backspace change value_ and end in Show, which keeps the label in step. One static
 * pointer holds the selected field for all instances, so selecting one field replaces the previous
 * one.
 */
#include "engine/ui/UIInput.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflector.h"
#include "engine/ui/Font.h"
#include "engine/ui/UILabel.h"

namespace engine {

TAXI_REGISTER_COMPONENT(UIInput);

namespace {

UIInput*& Selected() {
  static UIInput* selected = nullptr;
  return selected;
}

}  // namespace

UIInput* UIInput::selection() {
  return Selected();
}

void UIInput::SetValue(std::string value) {
  // Going through Insert gives a value set by code the same limit and filtering as typed text.
  value_.clear();
  Insert(value);
}

void UIInput::Insert(std::string_view text) {
  for (char32_t c : Font::Decode(text)) {
    // The limit counts characters, not bytes: "é" takes two bytes but uses up one.
    if (characterLimit > 0 && static_cast<int>(Font::Decode(value_).size()) >= characterLimit) {
      break;
    }
    if (c < 32) continue;  // line breaks and control keys are not text
    // Back to UTF-8.
    if (c < 0x80) {
      value_ += static_cast<char>(c);
    } else if (c < 0x800) {
      // Two-byte form: U+00E9 becomes C3 A9, the lead byte carrying the top bits and the next byte
      // the low six.
      value_ += static_cast<char>(0xC0 | (c >> 6));
      value_ += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      value_ += static_cast<char>(0xE0 | (c >> 12));
      value_ += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      value_ += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      value_ += static_cast<char>(0xF0 | (c >> 18));
      value_ += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      value_ += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      value_ += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  Show();
}

void UIInput::Backspace() {
  // Drop the whole last UTF-8 character, not just its last byte.
  while (!value_.empty()) {
    auto byte = static_cast<unsigned char>(value_.back());
    value_.pop_back();
    // Continuation bytes have the form 10xxxxxx, so the loop runs until it has removed a lead
    // byte. For C3 A9 it pops A9, goes on, pops C3 and stops.
    if ((byte & 0xC0) != 0x80) break;
  }
  Show();
}

void UIInput::Submit() {
  for (const HandlerBinding& call : onSubmit) call.Invoke();
}

void UIInput::Select() {
  Selected() = this;
}

void UIInput::Deselect() {
  // Another field may hold the selection by now, and it must keep it.
  if (Selected() == this) Selected() = nullptr;
}

void UIInput::Show() {
  if (UILabel* label = gameObject().GetComponentInChildren<UILabel>(true)) {
    label->SetText(value_.empty() ? placeholder : value_);
  }
}

void UIInput::Reflect(Reflector& r) {
  r.Field("value", value_);
  r.Field("characterLimit", characterLimit);
  r.Field("placeholder", placeholder);
  r.Field("onSubmit", onSubmit);
}

void UIInput::Awake() {
  // Reflect binds value_ without touching the label, so the text is first shown here.
  Show();
}

void UIInput::OnDisable() {
  Deselect();
}

void UIInput::OnDestroy() {
  // The static pointer must not outlive the field it points to.
  Deselect();
}

}  // namespace engine
