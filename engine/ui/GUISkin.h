#pragma once

#include "engine/ui/GUIStyle.h"

namespace engine {

// The styles GUI calls use when they are not given one.
struct GUISkin {
  GUIStyle box{nullptr, {0, 0, 0, 0.6f}, Color::white(), 20, TextAlignment::Center, 4};
  GUIStyle button{nullptr, {0.3f, 0.3f, 0.3f, 0.9f}, Color::white(), 20, TextAlignment::Center, 4};
  GUIStyle label{nullptr, Color::clear(), Color::white(), 20, TextAlignment::Left, 0};
};

}  // namespace engine
