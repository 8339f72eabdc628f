#pragma once

#include <memory>
#include <string_view>

#include "engine/core/Color.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/GUISkin.h"
#include "engine/ui/Rect.h"
#include "engine/ui/UIDrawList.h"

namespace engine {

class InputLayer;

// The immediate-mode GUI for Behaviour::OnGUI: each call draws one element this frame, in
// screen px from the top-left corner. Drawing is recorded between BeginFrame and EndFrame
// (the renderer brackets the OnGUI pass with them); buttons answer the pointer either way.
class GUI {
 public:
  // Tints everything drawn after it is set.
  static inline Color color = Color::white();
  // While set, what is drawn goes above everything else of this frame's GUI (full-screen
  // pop-ups that other behaviours' OnGUI must not paint over).
  static inline bool onTop = false;
  static GUISkin& skin();

  static void Box(const Rect& rect, std::string_view text = {});
  static void Box(const Rect& rect, std::string_view text, const GUIStyle& style);
  static void Label(const Rect& rect, std::string_view text);
  static void Label(const Rect& rect, std::string_view text, const GUIStyle& style);
  // A missing texture draws nothing.
  static void DrawTexture(const Rect& rect, const std::shared_ptr<Texture2D>& texture);
  // True in the frame the pointer is released over the button after being pressed on it, in
  // a press that began while `layer` owned the input and did not become a drag.
  static bool Button(const Rect& rect, const std::shared_ptr<Texture2D>& texture,
                     const InputLayer& layer);
  static bool Button(const Rect& rect, std::string_view text, const InputLayer& layer);

  static void BeginFrame();
  static void EndFrame();
  static bool recording();
  static const UIDrawList& drawList();

 private:
  static void DrawStyled(const Rect& rect, std::string_view text, const GUIStyle& style);
  static bool Clicked(const Rect& rect, const InputLayer& layer);
};

}  // namespace engine
