#include "platform/display.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <vector>

namespace {

// A window that keeps what it was shown.
class RecordingTarget : public PresentTarget {
 public:
  explicit RecordingTarget(int depth) : m_depth(depth) {}
  int screenDepth() const override { return m_depth; }
  void showFrame(const QImage& frame) override {
    shown = frame;
    ++frames;
  }
  void forgetFrame() override {
    shown = QImage();
    ++forgotten;
  }
  QImage shown;
  int frames = 0;
  int forgotten = 0;

 private:
  int m_depth;
};

// A pixel value unique to its place, so a shifted or sheared row shows.
Pixel16 patternAt(int x, int y) {
  return static_cast<Pixel16>(x * 31 + y * 977 + 5);
}

void fillPattern(PixelBuffer* b) {
  for (int y = 0; y < b->height; ++y) {
    for (int x = 0; x < b->width; ++x)
      b->row16(y)[x] = patternAt(x, y);
  }
}

Pixel16 at(const PixelBuffer* b, int x, int y) {
  return b->row16(y)[x];
}

}  // namespace

TEST(Display, PaletteMapsTopBitsOfEachChannel) {
  Display display;
  EXPECT_EQ(Display::paletteIndex(0xFFFF), 255);
  EXPECT_EQ(Display::paletteIndex(0x0000), 0);
  EXPECT_EQ(Display::paletteIndex(0xF800), 3 * 64);  // pure red
  EXPECT_EQ(Display::paletteIndex(0x07E0), 7 * 8);   // pure green
  EXPECT_EQ(Display::paletteIndex(0x001F), 7);       // pure blue
  EXPECT_EQ(display.paletteEntries()[255], qRgb(255, 255, 255));
  EXPECT_EQ(display.paletteEntries()[0], qRgb(0, 0, 0));
  EXPECT_EQ(display.paletteEntries()[2 * 64 + 3 * 8 + 5], qRgb(170, 109, 182));
}

TEST(Display, ImagesHaveThePitchOfFourPixelGroups) {
  Display display;
  for (int width = 1; width <= 9; ++width) {
    PixelBuffer* image = display.createImage(width, 3);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->pitch, (width + 3) / 4 * 8) << width;
    EXPECT_EQ(image->bitsPerPixel, 16);
    EXPECT_EQ(image->width, width);
    display.destroyImage(image);
  }
  EXPECT_EQ(display.createImage(0, 10), nullptr);
  EXPECT_EQ(display.createImage(10, -1), nullptr);
  EXPECT_EQ(display.createImage(40000, 40000), nullptr);
}

TEST(Display, PresentNeedsInit) {
  Display display;
  EXPECT_FALSE(display.present());
  EXPECT_FALSE(display.init(nullptr, 800, 600));
  RecordingTarget target(32);
  EXPECT_FALSE(display.init(&target, 0, 600));
  EXPECT_FALSE(display.present());
  EXPECT_EQ(target.frames, 0);
}

TEST(Display, DirectPresentShowsTheFrameBufferItself) {
  RecordingTarget target(16);
  Display display;
  ASSERT_TRUE(display.init(&target, 7, 3));
  PixelBuffer* frame = display.frameBuffer();
  fillPattern(frame);
  ASSERT_TRUE(display.present());
  EXPECT_FALSE(display.presentsIndexed());
  ASSERT_EQ(target.shown.format(), QImage::Format_RGB16);
  EXPECT_EQ(target.shown.constBits(), frame->pixels);  // no copy in our code
  EXPECT_EQ(target.shown.bytesPerLine(), frame->pitch);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 7; ++x) {
      EXPECT_EQ(reinterpret_cast<const Pixel16*>(target.shown.constScanLine(y))[x], patternAt(x, y));
    }
  }
}

TEST(Display, EightBitPresentConvertsEveryRowAtItsOwnPitch) {
  for (int width : {5, 7, 8, 13, 16, 37}) {
    RecordingTarget target(8);
    Display display;
    ASSERT_TRUE(display.init(&target, width, 4));
    PixelBuffer* frame = display.frameBuffer();
    fillPattern(frame);
    frame->row16(0)[0] = 0xFFFF;
    frame->row16(3)[width - 1] = 0x0000;
    ASSERT_TRUE(display.present());
    EXPECT_TRUE(display.presentsIndexed());
    ASSERT_EQ(target.shown.format(), QImage::Format_Indexed8);
    EXPECT_EQ(target.shown.bytesPerLine(), (width + 3) / 4 * 4);
    EXPECT_EQ(target.shown.colorTable().size(), 256);
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < width; ++x) {
        ASSERT_EQ(target.shown.constScanLine(y)[x], Display::paletteIndex(at(frame, x, y)))
            << width << " " << x << "," << y;
      }
    }
    EXPECT_EQ(target.shown.constScanLine(0)[0], 255);
    EXPECT_EQ(target.shown.constScanLine(3)[width - 1], 0);
    EXPECT_EQ(target.shown.pixel(0, 0), qRgb(255, 255, 255));
  }
}

TEST(Display, EightBitPresentGivesEveryPixelValueItsPaletteIndex) {
  RecordingTarget target(8);
  Display display;
  ASSERT_TRUE(display.init(&target, 256, 256));
  PixelBuffer* frame = display.frameBuffer();
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x)
      frame->row16(y)[x] = static_cast<Pixel16>(y * 256 + x);
  ASSERT_TRUE(display.present());
  for (int y = 0; y < 256; ++y) {
    for (int x = 0; x < 256; ++x)
      ASSERT_EQ(target.shown.constScanLine(y)[x], Display::paletteIndex(static_cast<Pixel16>(y * 256 + x)));
  }
}

TEST(Display, ResizeRecreatesOnlyOnAChange) {
  RecordingTarget target(32);
  Display display;
  ASSERT_TRUE(display.init(&target, 20, 10));
  uint8_t* pixels = display.frameBuffer()->pixels;
  const int forgotten = target.forgotten;
  display.resize(&target, 20, 10);
  EXPECT_EQ(display.frameBuffer()->pixels, pixels);
  EXPECT_EQ(target.forgotten, forgotten);

  display.resize(&target, 33, 17);
  EXPECT_TRUE(display.ready());
  EXPECT_EQ(display.frameBuffer()->width, 33);
  EXPECT_EQ(display.frameBuffer()->pitch, 72);
  EXPECT_GT(target.forgotten, forgotten);  // the old pixels were let go before they were freed
  ASSERT_TRUE(display.present());
  EXPECT_EQ(target.shown.width(), 33);

  display.resize(&target, 0, 17);
  EXPECT_FALSE(display.ready());
  EXPECT_FALSE(display.present());
}

TEST(Display, FillAndCopyStepRowsByPitch) {
  Display display;
  PixelBuffer* target = display.createImage(9, 6);
  PixelBuffer* source = display.createImage(5, 3);
  display.fillImage(target, 0x1234);
  fillPattern(source);
  display.copyImage(target, 3, 2, source);
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 9; ++x) {
      const bool inside = x >= 3 && x < 8 && y >= 2 && y < 5;
      ASSERT_EQ(at(target, x, y), inside ? patternAt(x - 3, y - 2) : 0x1234) << x << "," << y;
    }
  }
  // A source that does not fit is cut at the edges rather than written past them.
  display.fillImage(target, 0);
  display.copyImage(target, 7, -1, source);
  EXPECT_EQ(at(target, 7, 0), patternAt(0, 1));
  EXPECT_EQ(at(target, 8, 1), patternAt(1, 2));
  EXPECT_EQ(at(target, 6, 0), 0);
  EXPECT_EQ(at(target, 7, 2), 0);
}

TEST(Display, DarkenRectTakesCornersInEitherOrderAndCutsAtTheEdges) {
  RecordingTarget window(32);
  Display display;
  ASSERT_TRUE(display.init(&window, 21, 13));
  PixelBuffer* frame = display.frameBuffer();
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
    display.fillImage(frame, 0xFFFF);
    display.darkenRect(c.x1, c.y1, c.x2, c.y2);
    for (int y = 0; y < 13; ++y) {
      for (int x = 0; x < 21; ++x) {
        const bool inside = x >= c.left && x <= c.right && y >= c.top && y <= c.bottom;
        ASSERT_EQ(at(frame, x, y), inside ? 0x7BEF : 0xFFFF)
            << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2 << " at " << x << "," << y;
      }
    }
  }
  // Twice is a quarter in every channel, never a borrow from the neighbouring channel.
  display.fillImage(frame, 0xFFFF);
  display.darkenRect(0, 0, 20, 12);
  display.darkenRect(0, 0, 20, 12);
  EXPECT_EQ(at(frame, 4, 4), (31 >> 2) << 11 | (63 >> 2) << 5 | (31 >> 2));
}

TEST(Display, TileRepeatsTheSourceFromTheTopLeft) {
  struct Case {
    int sw, sh, dw, dh;
  };
  for (const Case& c : {Case{100, 100, 800, 600}, Case{7, 5, 23, 11}, Case{30, 4, 9, 3}}) {
    Display display;
    PixelBuffer* source = display.createImage(c.sw, c.sh);
    PixelBuffer* target = display.createImage(c.dw, c.dh);
    fillPattern(source);
    display.tileImage(target, source);
    for (int y = 0; y < c.dh; ++y) {
      for (int x = 0; x < c.dw; ++x) {
        ASSERT_EQ(at(target, x, y), patternAt(x % c.sw, y % c.sh))
            << c.sw << "x" << c.sh << " at " << x << "," << y;
      }
    }
  }
}

TEST(Display, ScaleTakesTheTruncatedSourcePositionForAnySize) {
  struct Case {
    int sw, sh, dw, dh;
  };
  // 3840 columns would have overrun tables of 2000 entries.
  for (const Case& c : {Case{800, 600, 200, 150}, Case{3, 2, 7, 5}, Case{640, 3, 3840, 4},
                        Case{5, 2500, 2, 2100}, Case{9, 9, 9, 9}}) {
    Display display;
    PixelBuffer* source = display.createImage(c.sw, c.sh);
    PixelBuffer* target = display.createImage(c.dw, c.dh);
    ASSERT_NE(target, nullptr);
    fillPattern(source);
    display.scaleImage(target, source);
    for (int y = 0; y < c.dh; ++y) {
      for (int x = 0; x < c.dw; ++x) {
        ASSERT_EQ(at(target, x, y), patternAt(x * c.sw / c.dw, y * c.sh / c.dh))
            << c.sw << "x" << c.sh << "->" << c.dw << "x" << c.dh << " at " << x << "," << y;
      }
    }
  }
  // 800 x 600 to 200 x 150 takes every fourth pixel of every fourth row from (0, 0).
  Display display;
  PixelBuffer* source = display.createImage(800, 600);
  PixelBuffer* target = display.createImage(200, 150);
  fillPattern(source);
  display.scaleImage(target, source);
  EXPECT_EQ(at(target, 0, 0), patternAt(0, 0));
  EXPECT_EQ(at(target, 1, 1), patternAt(4, 4));
  EXPECT_EQ(at(target, 199, 149), patternAt(796, 596));
}

TEST(Display, BorrowedPainterDrawsIntoTheBuffer) {
  Display display;
  PixelBuffer* image = display.createImage(7, 4);
  display.fillImage(image, 0);
  QPainter* painter = display.borrowPainter(image);
  ASSERT_NE(painter, nullptr);
  EXPECT_EQ(image->deviceContext, painter);
  painter->fillRect(QRect(2, 1, 4, 2), QColor(255, 0, 0));
  display.returnPainter(image);
  EXPECT_EQ(image->deviceContext, nullptr);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 7; ++x) {
      const bool inside = x >= 2 && x < 6 && y >= 1 && y < 3;
      ASSERT_EQ(at(image, x, y), inside ? 0xF800 : 0) << x << "," << y;
    }
  }
}
