/*
 * Checks convertYuv420, which turns planar 4:2:0 frames into 16-bit 5-6-5 pixels. Frame owns the
 * three input planes and Pixels owns the output with a guarded margin; a test fills the first,
 * converts into the second and reads the result back. Flat frames pin down exact colours and the
 * average that the dither produces, while random frames compare the best kernel with the portable
 * one bit for bit.
 */
#include "media/yuv_conversion.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <vector>

namespace {

// A frame of width x height with planes padded past their widths, as decoders leave them.
struct Frame {
  int width, height;
  std::vector<uint8_t> luma, blue, red;
  // Holds raw pointers into the three vectors above, so these must not be resized after
  // construction, and a copied Frame would still point at the original's planes.
  YuvPlanes planes;
  Frame(int w, int h, int padding = 5) : width(w), height(h) {
    // Chroma has half the resolution, rounded up so that an odd last column or row keeps its
    // sample: 17 x 5 luma needs 9 x 3 chroma.
    const int cw = (w + 1) / 2, ch = (h + 1) / 2;
    luma.assign(static_cast<size_t>(w + padding) * h, 0);
    blue.assign(static_cast<size_t>(cw + padding) * ch, 128);
    red.assign(static_cast<size_t>(cw + padding) * ch, 128);
    planes = {luma.data(), blue.data(), red.data(), w + padding, cw + padding, cw + padding};
  }
  void fill(uint8_t y, uint8_t cb, uint8_t cr) {
    std::fill(luma.begin(), luma.end(), y);
    std::fill(blue.begin(), blue.end(), cb);
    std::fill(red.begin(), red.end(), cr);
  }
};

// Pixels with a border of sentinels to the right of every row.
struct Pixels {
  static constexpr int kBorder = 24;
  static constexpr Pixel16 kSentinel = 0x5A5A;
  std::vector<Pixel16> storage;
  PixelBuffer buffer;
  Pixels(int w, int h) : storage(static_cast<size_t>(w + kBorder) * h, kSentinel) {
    buffer.pixels = reinterpret_cast<uint8_t*>(storage.data());
    buffer.width = w;
    buffer.height = h;
    // The pitch counts bytes, two per pixel, border included: a width of 34 gives (34 + 24) * 2 =
    // 116.
    buffer.pitch = (w + kBorder) * 2;
  }
  Pixel16 at(int x, int y) const { return buffer.row16(y)[x]; }
  bool bordersUntouched() const {
    for (int y = 0; y < buffer.height; ++y)
      for (int x = buffer.width; x < buffer.width + kBorder; ++x)
        if (buffer.row16(y)[x] != kSentinel) return false;
    return true;
  }
};

TEST(YuvConversion, KnownColoursInBothRanges) {
  struct Case {
    YuvRange range;
    uint8_t y, cb, cr;
    Pixel16 expected;
  };
  for (const Case& c :
       {Case{YuvRange::kStudio, 16, 128, 128, 0x0000}, Case{YuvRange::kStudio, 235, 128, 128, 0xFFFF},
        Case{YuvRange::kStudio, 81, 90, 240, 0xF800}, Case{YuvRange::kStudio, 41, 240, 110, 0x001F},
        Case{YuvRange::kFull, 0, 128, 128, 0x0000}, Case{YuvRange::kFull, 255, 128, 128, 0xFFFF}}) {
    // Flat input must come out flat here: the dither may not move any pixel of these extreme
    // colours off its value, in either kernel.
    for (YuvKernel kernel : {YuvKernel::kBest, YuvKernel::kPortable}) {
      Frame frame(34, 6);
      frame.fill(c.y, c.cb, c.cr);
      Pixels out(34, 6);
      convertYuv420(frame.planes, c.range, out.buffer, kernel);
      for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 34; ++x)
          ASSERT_EQ(out.at(x, y), c.expected)
              << int(c.y) << "," << int(c.cb) << "," << int(c.cr) << " at " << x << "," << y;
    }
  }
}

// Over every grey, each 2 x 2 block of a flat area averages to the grey within a quarter of a
// 5-bit step, and no two of its pixels are more than a step apart: truncating without the
// dither misses by up to a whole step.
TEST(YuvConversion, DitherAveragesToTheColour) {
  for (int grey = 0; grey <= 255; ++grey) {
    Frame frame(2, 2);
    frame.fill(static_cast<uint8_t>(grey), 128, 128);
    Pixels out(2, 2);
    convertYuv420(frame.planes, YuvRange::kFull, out.buffer);
    int red = 0, green = 0, low = 64, high = 0;
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 2; ++x) {
        const int r = out.at(x, y) >> 11, g = (out.at(x, y) >> 5) & 63;
        red += r;
        green += g;
        low = std::min(low, r);
        high = std::max(high, r);
      }
    }
    const double expectedRed = std::min(grey / 8.0, 31.0), expectedGreen = std::min(grey / 4.0, 63.0);
    // Grey 100 expects 12.5 in red, so the four reds must sum to 49, 50 or 51. Above 247 the
    // expectation stops at 31, the highest 5-bit value; the mean can then only fall short, and the
    // tolerance grows to a whole step.
    EXPECT_NEAR(red / 4.0, expectedRed, 0.25 + (grey > 247 ? 0.75 : 0)) << grey;
    EXPECT_NEAR(green / 4.0, expectedGreen, 0.25 + (grey > 251 ? 0.75 : 0)) << grey;
    EXPECT_LE(high - low, 1) << grey;
  }
}

TEST(YuvConversion, VectorAndPortableKernelsAgreeAtEverySize) {
  std::mt19937 random(7);
  for (auto [w, h] : {std::pair{1, 1}, std::pair{2, 2}, std::pair{15, 3}, std::pair{16, 2}, std::pair{17, 5},
                      std::pair{33, 17}, std::pair{64, 48}, std::pair{100, 7}}) {
    Frame frame(w, h, 3);
    // The padding is randomised too, so a kernel that lets bytes past the row end into a pixel
    // differs from one that does not.
    for (auto* plane : {&frame.luma, &frame.blue, &frame.red})
      for (uint8_t& v : *plane)
        v = static_cast<uint8_t>(random());
    for (YuvRange range : {YuvRange::kStudio, YuvRange::kFull}) {
      Pixels best(w, h), portable(w, h);
      convertYuv420(frame.planes, range, best.buffer, YuvKernel::kBest);
      convertYuv420(frame.planes, range, portable.buffer, YuvKernel::kPortable);
      EXPECT_EQ(best.storage, portable.storage) << w << "x" << h;
      // Equal storage would also result if both kernels overran the row alike, so the borders are
      // checked against the sentinel as well.
      EXPECT_TRUE(best.bordersUntouched()) << w << "x" << h;
      EXPECT_TRUE(portable.bordersUntouched()) << w << "x" << h;
    }
  }
}

}  // namespace
