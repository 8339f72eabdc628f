#pragma once

#include <memory>

#include "engine/core/Color.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Font.h"

namespace engine {

// How an immediate-mode GUI element looks: a background picture or colour and its text.
struct GUIStyle {
  std::shared_ptr<Texture2D> background;  // null: a plain rectangle of backgroundColor
  Color backgroundColor = Color::clear();
  Color textColor = Color::white();
  int fontSize = 20;  // px
  TextAlignment alignment = TextAlignment::Center;
  float padding = 4;  // px between the edge and the text
};

}  // namespace engine
