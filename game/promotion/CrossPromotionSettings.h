#pragma once

#include <cstddef>

#include "engine/render/ImageDecoder.h"
#include "engine/services/Http.h"

namespace taxi {

// Bounds on what the promotion server may send.
struct CrossPromotionSettings {
  // The list of promoted games: a short text.
  engine::HttpRequestSettings list = {10, 20, 64 * 1024, 3};  // s, s, bytes, redirects
  // One icon download; its body limit is the icon's file limit below.
  engine::HttpRequestSettings icon = {10, 30, 512 * 1024, 3};  // s, s, bytes, redirects
  // Each icon is checked against these before it is decoded.
  engine::ImageLimits iconImage = {512 * 1024, 512, 512};  // bytes, px, px
};

}  // namespace taxi
