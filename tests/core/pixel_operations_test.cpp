#include "core/pixel_operations.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/game_display.h"

namespace {

constexpr Pixel16 kPadding = 0xA5A5;

// A 16-bit buffer in plain memory whose rows are padded past their width, the padding filled
// with a marker: an operation that steps rows by width, or writes past a row, shows in it.
struct PaddedBuffer {
  PaddedBuffer(int width, int height) : memory(static_cast<size_t>(width + 3) * height, kPadding) {
    buffer.pixels = reinterpret_cast<uint8_t*>(memory.data());
    buffer.width = width;
    buffer.height = height;
    buffer.pitch = (width + 3) * 2;
  }
  Pixel16 at(int x, int y) const { return buffer.row16(y)[x]; }
  bool paddingIntact() const {
    for (int y = 0; y < buffer.height; ++y) {
      for (int x = buffer.width; x < buffer.width + 3; ++x) {
        if (buffer.row16(y)[x] != kPadding) return false;
      }
    }
    return true;
  }
  std::vector<Pixel16> memory;
  PixelBuffer buffer;
};

// A pixel value unique to its place, so a shifted or sheared row shows.
Pixel16 patternAt(int x, int y) {
  return static_cast<Pixel16>(x * 31 + y * 977 + 5);
}

void fillPattern(PaddedBuffer& b) {
  for (int y = 0; y < b.buffer.height; ++y) {
    for (int x = 0; x < b.buffer.width; ++x)
      b.buffer.row16(y)[x] = patternAt(x, y);
  }
}

// The interface's own operations over one frame buffer, as a backend without overrides has them.
class FrameOnlyDisplay final : public GameDisplay {
 public:
  explicit FrameOnlyDisplay(PixelBuffer& frame) : m_frame(frame) {}
  PixelBuffer* frameBuffer() override { return &m_frame; }
  bool present() override { return true; }

 private:
  PixelBuffer& m_frame;
};

}  // namespace

TEST(PixelOperations, FillAndCopyStepRowsByPitchAndCutAtTheEdges) {
  PaddedBuffer target(9, 6);
  PaddedBuffer source(5, 3);
  fillPattern(source);
  pixels::fill(target.buffer, 0x1234);
  pixels::copy(target.buffer, 3, 2, source.buffer);
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 9; ++x) {
      const bool inside = x >= 3 && x < 8 && y >= 2 && y < 5;
      ASSERT_EQ(target.at(x, y), inside ? patternAt(x - 3, y - 2) : 0x1234) << x << "," << y;
    }
  }
  // A source that does not fit is cut at the edges rather than written past them, also at
  // places so far off that their sums would wrap around in 32 bits.
  struct Case {
    int x, y;
  };
  for (const Case& c :
       {Case{7, -1}, Case{-4, 4}, Case{-2147483647, 0}, Case{2147483647, 2147483647}, Case{0, -2147483647}}) {
    pixels::fill(target.buffer, 0);
    pixels::copy(target.buffer, c.x, c.y, source.buffer);
    for (int y = 0; y < 6; ++y) {
      for (int x = 0; x < 9; ++x) {
        const int64_t sx = int64_t{x} - c.x;
        const int64_t sy = int64_t{y} - c.y;
        const bool inside = sx >= 0 && sx < 5 && sy >= 0 && sy < 3;
        ASSERT_EQ(target.at(x, y), inside ? patternAt(static_cast<int>(sx), static_cast<int>(sy)) : 0)
            << c.x << "," << c.y << " at " << x << "," << y;
      }
    }
    ASSERT_TRUE(target.paddingIntact()) << c.x << "," << c.y;
  }
}

TEST(PixelOperations, DarkenTakesCornersInEitherOrderAndCutsAtTheEdges) {
  PaddedBuffer frame(21, 13);
  FrameOnlyDisplay display(frame.buffer);
  struct Case {
    int x1, y1, x2, y2;
    int left, top, right, bottom;  // the darkened pixels, inclusive; left > right for none
  };
  const Case cases[] = {
      {5, 5, 10, 10, 5, 5, 10, 10}, {10, 10, 5, 5, 5, 5, 10, 10},     {10, 5, 5, 10, 5, 5, 10, 10},
      {-9, -9, -1, 4, 1, 0, 0, -1}, {3, -9, 8, -1, 1, 0, 0, -1},      {21, 0, 30, 5, 1, 0, 0, -1},
      {-5, -5, 2, 3, 0, 0, 2, 3},   {18, 10, 40, 40, 18, 10, 20, 12}, {0, 0, 0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    pixels::fill(frame.buffer, 0xFFFF);
    display.darkenRect(c.x1, c.y1, c.x2, c.y2);
    for (int y = 0; y < 13; ++y) {
      for (int x = 0; x < 21; ++x) {
        const bool inside = x >= c.left && x <= c.right && y >= c.top && y <= c.bottom;
        ASSERT_EQ(frame.at(x, y), inside ? 0x7BEF : 0xFFFF)
            << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2 << " at " << x << "," << y;
      }
    }
    ASSERT_TRUE(frame.paddingIntact());
  }
  // Twice is a quarter in every channel, never a borrow from the neighbouring channel.
  pixels::fill(frame.buffer, 0xFFFF);
  pixels::darken(frame.buffer, 0, 0, 20, 12);
  pixels::darken(frame.buffer, 0, 0, 20, 12);
  EXPECT_EQ(frame.at(4, 4), (31 >> 2) << 11 | (63 >> 2) << 5 | (31 >> 2));
}

TEST(PixelOperations, TileRepeatsTheSourceFromTheTopLeft) {
  struct Case {
    int sw, sh, dw, dh;
  };
  for (const Case& c : {Case{100, 100, 800, 600}, Case{7, 5, 23, 11}, Case{30, 4, 9, 3}}) {
    PaddedBuffer source(c.sw, c.sh);
    PaddedBuffer target(c.dw, c.dh);
    fillPattern(source);
    pixels::tile(target.buffer, source.buffer);
    for (int y = 0; y < c.dh; ++y) {
      for (int x = 0; x < c.dw; ++x) {
        ASSERT_EQ(target.at(x, y), patternAt(x % c.sw, y % c.sh))
            << c.sw << "x" << c.sh << " at " << x << "," << y;
      }
    }
    ASSERT_TRUE(target.paddingIntact());
  }
}

TEST(PixelOperations, ScaleTakesTheTruncatedSourcePositionForAnySize) {
  struct Case {
    int sw, sh, dw, dh;
  };
  // One display scales them all in turn: its kept column table must grow for 3840 columns and
  // still serve the narrower ones after it.
  PaddedBuffer unused(1, 1);
  FrameOnlyDisplay display(unused.buffer);
  for (const Case& c : {Case{800, 600, 200, 150}, Case{3, 2, 7, 5}, Case{640, 3, 3840, 4},
                        Case{5, 2500, 2, 2100}, Case{9, 9, 9, 9}}) {
    PaddedBuffer source(c.sw, c.sh);
    PaddedBuffer target(c.dw, c.dh);
    fillPattern(source);
    display.scaleImage(target.buffer, source.buffer);
    for (int y = 0; y < c.dh; ++y) {
      for (int x = 0; x < c.dw; ++x) {
        ASSERT_EQ(target.at(x, y), patternAt(x * c.sw / c.dw, y * c.sh / c.dh))
            << c.sw << "x" << c.sh << "->" << c.dw << "x" << c.dh << " at " << x << "," << y;
      }
    }
    ASSERT_TRUE(target.paddingIntact());
  }
  // 800 x 600 to 200 x 150 takes every fourth pixel of every fourth row from (0, 0).
  PaddedBuffer source(800, 600);
  PaddedBuffer target(200, 150);
  fillPattern(source);
  display.scaleImage(target.buffer, source.buffer);
  EXPECT_EQ(target.at(0, 0), patternAt(0, 0));
  EXPECT_EQ(target.at(1, 1), patternAt(4, 4));
  EXPECT_EQ(target.at(199, 149), patternAt(796, 596));
}

TEST(PixelOperations, BuffersWithoutPixelsAreLeftAlone) {
  PaddedBuffer image(4, 3);
  fillPattern(image);
  PixelBuffer empty;
  pixels::ScaleColumns columns;
  pixels::copy(image.buffer, 0, 0, empty);
  pixels::tile(image.buffer, empty);
  pixels::scale(image.buffer, empty, columns);
  pixels::fill(empty, 0);
  pixels::darken(empty, 0, 0, 3, 3);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 4; ++x)
      ASSERT_EQ(image.at(x, y), patternAt(x, y));
  }
}
