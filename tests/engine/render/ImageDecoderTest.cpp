#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/ImageDecoder.h"
#include "engine/render/Texture2D.h"

namespace engine {
namespace {

// A picture is decoded only as the format its header shows: an SVG of the claimed size behind
// a JPEG header must not reach the SVG reader. The header is a start of image, a marker
// without a length (which SDL_image's own sniffing does not take for a JPEG) and a
// start-of-frame claiming 257 x 257 px, with no zero byte (SDL_image looks for "<svg" as text).
TEST(ImageDecoderTest, AnSvgBehindAJpegHeaderIsRefused) {
  const std::string text =
      "\xFF\xD8\xFF\x01\xFF\xC0\x11\x11\x08\x01\x01\x01\x01\x03"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"257\" height=\"257\">"
      "<rect width=\"257\" height=\"257\" fill=\"red\"/></svg>";
  const std::vector<uint8_t> bytes(text.begin(), text.end());
  ASSERT_TRUE(ReadImageHeader(bytes));
  Texture2D texture(2, 2);
  std::string error;
  EXPECT_FALSE(DecodeImage(bytes, ImageLimits{}, texture, error));
  EXPECT_EQ(texture.width(), 2);
}

}  // namespace
}  // namespace engine
