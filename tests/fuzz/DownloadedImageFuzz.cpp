// Seeds: assets/server/icons
// A downloaded promotion icon: its header read, then decoded into a texture under the limits
// the promotion puts on icons.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/ImageDecoder.h"
#include "engine/render/Texture2D.h"
#include "game/promotion/CrossPromotionSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> bytes(data, data + size);
  engine::ReadImageHeader(bytes);
  engine::Texture2D texture(100, 100, engine::TextureFormat::RGB24, false);
  std::string error;
  engine::DecodeImage(bytes, taxi::CrossPromotionSettings().iconImage, texture, error);
  return 0;
}
