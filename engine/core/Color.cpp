/*
 * Limits t before blending, so the result never overshoots either colour.
 */
#include "engine/core/Color.h"

#include "engine/core/Mathf.h"

namespace engine {

Color Color::Lerp(Color a, Color b, float t) {
  return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

}  // namespace engine
