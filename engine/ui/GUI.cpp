/*
 * Immediate-mode widgets: each call draws at once into the current frame's lists and, for a
 * button, answers whether it was clicked. Drawing counts between BeginFrame and EndFrame and is
 * skipped outside them, while the click test runs in both cases. drawList then hands out the
 * result, with what was drawn under GUI::onTop placed last.
 */
#include "engine/ui/GUI.h"

#include "engine/ui/Font.h"
#include "engine/ui/InputLayer.h"
#include "engine/ui/UIPointer.h"

namespace engine {
namespace {

struct Frame {
  UIDrawList list;
  UIDrawList top;     // drawn while GUI::onTop is set
  // A member because drawList returns a reference to it, which must outlast the call.
  UIDrawList merged;  // list, then top
  bool recording = false;

  // Read at each draw, so the flag can change between two widgets of one frame.
  UIDrawList& target() { return GUI::onTop ? top : list; }
};

Frame& CurrentFrame() {
  static Frame frame;
  return frame;
}

constexpr Rect kWholeTexture{0, 0, 1, 1};

}  // namespace

GUISkin& GUI::skin() {
  static GUISkin skin;
  return skin;
}

void GUI::Box(const Rect& rect, std::string_view text) {
  Box(rect, text, skin().box);
}

void GUI::Box(const Rect& rect, std::string_view text, const GUIStyle& style) {
  DrawStyled(rect, text, style);
}

void GUI::Label(const Rect& rect, std::string_view text) {
  Label(rect, text, skin().label);
}

void GUI::Label(const Rect& rect, std::string_view text, const GUIStyle& style) {
  DrawStyled(rect, text, style);
}

void GUI::DrawTexture(const Rect& rect, const std::shared_ptr<Texture2D>& texture) {
  if (!texture || !recording()) return;
  CurrentFrame().target().AddRect(rect, kWholeTexture, color, texture);
}

bool GUI::Button(const Rect& rect, const std::shared_ptr<Texture2D>& texture,
                 const InputLayer& layer) {
  if (recording()) {
    // A copy, so that the texture and its white tint do not stay in the shared skin.
    GUIStyle style = skin().button;
    if (texture) {
      style.background = texture;
      style.backgroundColor = Color::white();
    }
    DrawStyled(rect, {}, style);
  }
  return Clicked(rect, layer);
}

bool GUI::Button(const Rect& rect, std::string_view text, const InputLayer& layer) {
  DrawStyled(rect, text, skin().button);
  return Clicked(rect, layer);
}

void GUI::BeginFrame() {
  CurrentFrame().list.Clear();
  CurrentFrame().top.Clear();
  CurrentFrame().recording = true;
}

void GUI::EndFrame() {
  CurrentFrame().recording = false;
}

bool GUI::recording() {
  return CurrentFrame().recording;
}

const UIDrawList& GUI::drawList() {
  Frame& frame = CurrentFrame();
  // Without top content the list is returned as it is, which saves the copy. The reference holds
  // the current frame until BeginFrame clears it.
  if (frame.top.positions.empty()) return frame.list;
  frame.merged = frame.list;
  frame.merged.Append(frame.top);
  return frame.merged;
}

void GUI::DrawStyled(const Rect& rect, std::string_view text, const GUIStyle& style) {
  if (!recording()) return;
  UIDrawList& list = CurrentFrame().target();
  Color background = style.backgroundColor * color;
  // A textured background is added even when its colour is fully transparent; a plain one is not.
  if (style.background || background.a > 0) {
    list.AddRect(rect, kWholeTexture, background, style.background);
  }
  if (text.empty()) return;
  Font* font = Font::Default().get();
  if (!font) return;
  // Text is laid out y up from the box's top edge; the matrix turns that into screen px.
  Matrix4x4 toScreen = Matrix4x4::Translate({rect.x, rect.y, 0}) * Matrix4x4::Scale({1, -1, 1});
  Vector2 size = font->Measure(text, style.fontSize);
  float inner = rect.width - 2 * style.padding;
  // Centres the text vertically but keeps the padding at the top. A height of 40 with 20 px text
  // gives -10; text taller than the rect starts at the padding and runs over the bottom.
  float top = -std::max(style.padding, (rect.height - size.y) / 2);
  Rect box{style.padding, top - size.y, inner, size.y};
  font->AddText(list, toScreen, box, text, style.fontSize, 1, style.alignment,
                style.textColor * color);
}

bool GUI::Clicked(const Rect& rect, const InputLayer& layer) {
  const UIPointer& pointer = UIPointer::current();
  // A press without an owner counts as the screen's. The press owner must be the asking layer, so
  // a layer that opens between press and release gets no click from that press.
  const InputLayer* pressOwner = pointer.pressOwner ? pointer.pressOwner : &InputLayer::screen();
  // Press and release must both lie in the rect, without a drag between them.
  return pointer.releasedThisFrame && layer.ownsInput() && pressOwner == &layer &&
         !pointer.dragged() && rect.Contains(pointer.position) &&
         rect.Contains(pointer.pressPosition);
}

}  // namespace engine
