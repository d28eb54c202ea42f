/*
 * Checks the decoding of JPEG data to 16-bit pixels by encoding known samples with libjpeg in
 * memory and comparing what comes back. The cases cover the colour models, a file cut in half, one
 * pixel stretched over a large buffer, and input that must be refused. Only the cut file goes
 * through the disk, since it tests loading by path.
 */
#include "media/jpeg_picture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include <jpeglib.h>

#include "media_fixtures.h"

namespace {

struct JpegFixture {
  int width;
  int height;
  int components;
  J_COLOR_SPACE space;
  bool adobeMarker;
  // JCS_UNKNOWN leaves the choice to jpeg_set_defaults, which stores RGB input as YCbCr and keeps
  // CMYK as it is.
  J_COLOR_SPACE stored = JCS_UNKNOWN;  // the space written, when it differs from the input's
};

// Encodes samples with libjpeg at full quality.
std::vector<uint8_t> encode(const JpegFixture& fixture, const std::vector<uint8_t>& samples) {
  jpeg_compress_struct c;
  jpeg_error_mgr errors;
  // Set before jpeg_create_compress, which already reports its own errors through this handler.
  c.err = jpeg_std_error(&errors);
  jpeg_create_compress(&c);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  // With a null pointer and size 0, libjpeg allocates the output and grows it as needed. Both
  // values are final only after jpeg_finish_compress, and the memory is the caller's to free.
  jpeg_mem_dest(&c, &out, &size);
  c.image_width = static_cast<JDIMENSION>(fixture.width);
  c.image_height = static_cast<JDIMENSION>(fixture.height);
  c.input_components = fixture.components;
  c.in_color_space = fixture.space;
  // Derives the settings from in_color_space, so it has to follow the input fields and come before
  // every override below.
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 100, TRUE);
  if (fixture.stored != JCS_UNKNOWN) jpeg_set_colorspace(&c, fixture.stored);
  // jpeg_set_defaults and jpeg_set_colorspace both set this flag themselves, so the fixture's
  // choice must come last.
  c.write_Adobe_marker = fixture.adobeMarker ? TRUE : FALSE;
  jpeg_start_compress(&c, TRUE);
  while (c.next_scanline < c.image_height) {
    // jpeg_write_scanlines advances next_scanline, which therefore serves as both row index and
    // loop condition.
    JSAMPROW row =
        const_cast<JSAMPROW>(samples.data() + c.next_scanline * fixture.width * fixture.components);
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  std::vector<uint8_t> bytes(out, out + size);
  jpeg_destroy_compress(&c);
  free(out);
  return bytes;
}

std::vector<uint8_t> filled(int count, std::vector<uint8_t> sample) {
  std::vector<uint8_t> out;
  for (int i = 0; i < count; ++i)
    out.insert(out.end(), sample.begin(), sample.end());
  return out;
}

TEST(JpegPicture, DecodesEachColourModelToTheRightChannels) {
  struct Case {
    const char* name;
    JpegFixture fixture;
    std::vector<uint8_t> sample;
    Pixel16 expected;
  };
  // Expected values are RGB565: gray 128 gives 128 >> 3 = 16 for red and blue and 128 >> 2 = 32
  // for green, packed as 0x8410.
  const std::vector<Case> cases = {
      {"gray 255", {16, 8, 1, JCS_GRAYSCALE, false}, {255}, 0xFFFF},
      {"gray 128", {16, 8, 1, JCS_GRAYSCALE, false}, {128}, 0x8410},
      {"red", {16, 8, 3, JCS_RGB, false}, {255, 0, 0}, 0xF800},
      {"blue", {16, 8, 3, JCS_RGB, false}, {0, 0, 255}, 0x001F},
      // Adobe files store the inks inverted: full cyan, magenta and yellow ink is 0.
      {"adobe cmyk red", {16, 8, 4, JCS_CMYK, true}, {255, 0, 0, 255}, 0xF800},
      {"plain cmyk red", {16, 8, 4, JCS_CMYK, false}, {0, 255, 255, 0}, 0xF800},
      {"adobe ycck green", {16, 8, 4, JCS_CMYK, true, JCS_YCCK}, {0, 255, 0, 255}, 0x07E0},
  };
  for (const Case& c : cases) {
    JpegFixture fixture = c.fixture;
    std::vector<uint8_t> samples = filled(fixture.width * fixture.height, c.sample);
    const std::vector<uint8_t> bytes = encode(fixture, samples);
    JpegPicture picture;
    ASSERT_TRUE(picture.decode(bytes.data(), bytes.size())) << c.name;
    ASSERT_EQ(picture.width(), 16u);
    ASSERT_EQ(picture.height(), 8u);
    const Pixel16 p = picture.pixels()[5 * 16 + 7];
    // Full-quality JPEG still moves a channel by a step or two.
    EXPECT_NEAR(p >> 11, c.expected >> 11, 1) << c.name;
    // Green has six bits, so its step is half as large as a red or blue one and two steps are
    // allowed.
    EXPECT_NEAR((p >> 5) & 63, (c.expected >> 5) & 63, 2) << c.name;
    EXPECT_NEAR(p & 31, c.expected & 31, 1) << c.name;
  }
}

TEST(JpegPicture, FileCutShortKeepsItsFullSize) {
  std::vector<uint8_t> samples;
  for (int i = 0; i < 64 * 48; ++i)
    samples.insert(samples.end(), {static_cast<uint8_t>(i), 90, 200});
  std::vector<uint8_t> bytes = encode({64, 48, 3, JCS_RGB, false}, samples);
  // The header with the dimensions precedes the pixel data, so the first half still tells the full
  // size.
  bytes.resize(bytes.size() / 2);
  const std::string path = fixtureDir() + "/cut.jpg";
  writeFileBytes(path, bytes);
  JpegPicture picture;
  ASSERT_TRUE(picture.load(path.c_str()));
  EXPECT_EQ(picture.width(), 64u);
  EXPECT_EQ(picture.height(), 48u);
  EXPECT_STREQ(picture.path(), path.c_str());
}

TEST(JpegPicture, OnePixelFillsAWholePictureBuffer) {
  const std::vector<uint8_t> bytes = encode({1, 1, 3, JCS_RGB, false}, {0, 0, 255});
  JpegPicture picture;
  ASSERT_TRUE(picture.decode(bytes.data(), bytes.size()));
  OwnedBuffer target(640, 480, 0);
  picture.drawInto(target.buffer);
  // The decoded pixel is the reference for the fill, as encoding may have shifted the blue
  // slightly.
  const Pixel16 colour = picture.pixels()[0];
  EXPECT_GE(colour & 31, 30);
  for (Pixel16 p : target.storage)
    ASSERT_EQ(p, colour);
}

TEST(JpegPicture, RefusesWhatIsNoJpeg) {
  std::vector<uint8_t> good = encode({8, 8, 1, JCS_GRAYSCALE, false}, std::vector<uint8_t>(64, 7));
  JpegPicture picture;
  // Starting from a good picture shows that a failed decode also drops the earlier size and
  // pixels.
  ASSERT_TRUE(picture.decode(good.data(), good.size()));
  EXPECT_STREQ(picture.reason(), "");
  struct Case {
    std::vector<uint8_t> bytes;
    const char* reason;
  };
  // The last entry's 20 bytes are the 2-byte start marker and the 18-byte JFIF segment, so the
  // data ends before any dimensions.
  const std::vector<Case> bad = {
      {{}, "the JPEG data is broken"},
      {{0xFF}, "the JPEG data is broken"},
      {{0xFF, 0xD8}, "the JPEG data is broken"},
      {{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0}, "the JPEG data is broken"},
      {std::vector<uint8_t>(good.begin(), good.begin() + 20), "the JPEG data is broken"},
  };
  for (const auto& [bytes, reason] : bad) {
    EXPECT_FALSE(picture.decode(bytes.data(), bytes.size())) << bytes.size();
    EXPECT_STREQ(picture.reason(), reason) << bytes.size();
    EXPECT_EQ(picture.width(), 0u);
    EXPECT_EQ(picture.pixels(), nullptr);
  }
  EXPECT_FALSE(picture.load("/nonexistent/photo.jpg"));
  EXPECT_STREQ(picture.reason(), "unreadable or too large a file");
  // After the failed load there is no picture to draw, so the fill value must survive.
  OwnedBuffer untouched(4, 4, 0x1234);
  picture.drawInto(untouched.buffer);
  EXPECT_EQ(untouched.at(3, 3), 0x1234);
}

}  // namespace
