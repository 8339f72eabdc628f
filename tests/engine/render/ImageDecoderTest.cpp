#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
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

// A PNG whose chunks do not fit the file is refused before libpng reads it: libpng reads a
// chunk for as long as its length field claims.
TEST(ImageDecoderTest, PngChunksThatRunPastTheEndAreRefused) {
  std::ifstream file(std::string(TAXI_SOURCE_DIR) + "/assets/server/icons/city_racer.png",
                     std::ios::binary);
  const std::vector<uint8_t> icon((std::istreambuf_iterator<char>(file)),
                                  std::istreambuf_iterator<char>());
  Texture2D texture(2, 2);
  std::string error;
  ASSERT_TRUE(DecodeImage(icon, ImageLimits{}, texture, error)) << error;
  ASSERT_EQ(texture.width(), 64);
  const size_t firstAfterHeader = 8 + 12 + 13;  // signature, IHDR chunk
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  std::vector<uint8_t> longData = icon;
  longData[firstAfterHeader] = 0x20;  // the next chunk claims 512 MB more
  const Case cases[] = {
      {"a chunk claims more bytes than the file has", longData},
      {"no IEND chunk", std::vector<uint8_t>(icon.begin(), icon.end() - 12)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Texture2D untouched(2, 2);
    EXPECT_FALSE(DecodeImage(c.bytes, ImageLimits{}, untouched, error));
    EXPECT_EQ(error, "cannot decode the image: a PNG chunk runs past the end of the file");
    EXPECT_EQ(untouched.width(), 2);
  }
}

}  // namespace
}  // namespace engine
