/*
 * Exercises Display from buffer creation to presentation, with a recording target in place of a
 * window. A test calls init with the target, writes into the frame buffer and calls present, then
 * inspects the image the target was handed: the 16-bit buffer itself on a deep screen, or a
 * converted 8-bit image with a palette at depth 8. Other tests cover the palette arithmetic, image
 * pitches, resizing and drawing with a borrowed painter. Presenting depends on a successful init,
 * and a resize can invalidate pixels the target still holds.
 */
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
    // QImage assignment shares the pixel data instead of copying it, which lets a test compare
    // addresses with the frame buffer. It also means that the image has to be dropped, through
    // forgetFrame, before that memory is freed.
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
  // Index 157 is red 2 of 3, green 3 of 7 and blue 5 of 7, each stretched to 255: 2 * 255 / 3 =
  // 170, 3 * 255 / 7 = 109 and 5 * 255 / 7 = 182, fractions dropped.
  EXPECT_EQ(display.paletteEntries()[2 * 64 + 3 * 8 + 5], qRgb(170, 109, 182));
}

TEST(Display, ImagesHaveThePitchOfFourPixelGroups) {
  Display display;
  for (int width = 1; width <= 9; ++width) {
    PixelBuffer* image = display.createImage(width, 3);
    ASSERT_NE(image, nullptr);
    // Rows are rounded up to groups of four two-byte pixels: width 5 gives (5 + 3) / 4 * 8 = 16
    // bytes.
    EXPECT_EQ(image->pitch, (width + 3) / 4 * 8) << width;
    EXPECT_EQ(image->bitsPerPixel, 16);
    EXPECT_EQ(image->width, width);
    display.destroyImage(image);
  }
  EXPECT_EQ(display.createImage(0, 10), nullptr);
  EXPECT_EQ(display.createImage(10, -1), nullptr);
  // These dimensions need 3.2 billion bytes, more than a signed 32-bit int can hold, and must give
  // null rather than a buffer of a wrapped size.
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
    // The indexed rows have one byte per pixel and their own padding: for width 5 the source pitch
    // is 16 bytes and this one 8, so the conversion has to step the two separately.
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
  // 256 x 256 pixels hold each 16-bit value exactly once, with the row as the high byte and the
  // column as the low byte.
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
  // The count is taken after init, so that the checks below see only what the resizes add to it.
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

  // An empty size is no error to report but a state: the display stops being ready, and present
  // fails.
  display.resize(&target, 0, 17);
  EXPECT_FALSE(display.ready());
  EXPECT_FALSE(display.present());
}

TEST(Display, BorrowedPainterDrawsIntoTheBuffer) {
  Display display;
  PixelBuffer* image = display.createImage(7, 4);
  display.fillImage(*image, 0);
  QPainter* painter = display.borrowPainter(image);
  ASSERT_NE(painter, nullptr);
  EXPECT_EQ(image->deviceContext, painter);
  painter->fillRect(QRect(2, 1, 4, 2), QColor(255, 0, 0));
  // The painter goes back before the pixels are read, which ends its use of the buffer and clears
  // deviceContext.
  display.returnPainter(image);
  EXPECT_EQ(image->deviceContext, nullptr);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 7; ++x) {
      const bool inside = x >= 2 && x < 6 && y >= 1 && y < 3;
      ASSERT_EQ(at(image, x, y), inside ? 0xF800 : 0) << x << "," << y;
    }
  }
}
