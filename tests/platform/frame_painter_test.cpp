/*
 * Compares the frame painter's results with Qt's own for the same input. widenRow is checked
 * against QImage's conversion from 16 to 32 bits, for every pixel value and for short runs at
 * several offsets. paintFrame is checked against a clipped drawImage on surfaces of different
 * formats and transforms, with whole images compared so that stray pixels outside the region count
 * too.
 */
#include "platform/frame_painter.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QTransform>
#include <cstdint>
#include <vector>

namespace {

// A 16-bit frame whose every pixel differs from its neighbours in every channel.
QImage patternFrame(int width, int height) {
  QImage frame(width, height, QImage::Format_RGB16);
  for (int y = 0; y < height; ++y) {
    // Rows are reached through scanLine because QImage pads them to four bytes: 61 pixels take 122
    // bytes in a row of 124.
    auto* row = reinterpret_cast<uint16_t*>(frame.scanLine(y));
    for (int x = 0; x < width; ++x)
      row[x] = static_cast<uint16_t>(x * 2053 + y * 977 + 11);
  }
  return frame;
}

}  // namespace

TEST(FramePainter, WidenRowMatchesQtForEveryValueAndEveryTailLength) {
  std::vector<uint16_t> all(65536);
  for (int i = 0; i < 65536; ++i)
    all[i] = static_cast<uint16_t>(i);
  // The image borrows the vector's memory, 256 pixels or 512 bytes per line, so value i sits at
  // column i % 256 of row i / 256: 40000 is at (64, 156).
  const QImage source(reinterpret_cast<const uchar*>(all.data()), 256, 256, 512, QImage::Format_RGB16);
  const QImage expected = source.convertToFormat(QImage::Format_RGB32);
  std::vector<uint32_t> wide(65536 + 1);
  widenRow(all.data(), 65536, wide.data());
  for (int i = 0; i < 65536; ++i)
    ASSERT_EQ(wide[i], expected.pixel(i % 256, i / 256)) << "pixel value " << i;

  // Short and unaligned rows end exactly at their count.
  for (int start : {0, 1, 3}) {
    for (int count = 0; count <= 40; ++count) {
      std::fill(wide.begin(), wide.end(), 0x12345678u);
      widenRow(all.data() + 40000 + start, count, wide.data() + start);
      // Eight elements past the end are checked too, so a store running over the count shows up; a
      // count of 0 must leave the filler untouched.
      for (int i = 0; i < start + count + 8; ++i) {
        const bool inside = i >= start && i < start + count;
        const uint32_t want = inside ? expected.pixel((40000 + i) % 256, (40000 + i) / 256) : 0x12345678u;
        ASSERT_EQ(wide[i], want) << "start " << start << " count " << count << " at " << i;
      }
    }
  }
}

// The frame painted through paintFrame must look exactly as Qt's own drawImage clipped to the
// region paints it, outside the region included, whichever way the painter reaches its surface.
TEST(FramePainter, PaintsWhatQtPaintsInsideTheRegionOnly) {
  struct Case {
    const char* name;
    QImage::Format surface;
    QTransform transform;
  };
  const Case cases[] = {
      {"plain", QImage::Format_RGB32, QTransform()},
      {"premultiplied, shifted", QImage::Format_ARGB32_Premultiplied, QTransform::fromTranslate(7, 5)},
      {"shifted off the top left", QImage::Format_ARGB32, QTransform::fromTranslate(-9, -4)},
      {"16-bit surface", QImage::Format_RGB16, QTransform::fromTranslate(3, 2)},
      {"half-pixel shift", QImage::Format_RGB32, QTransform::fromTranslate(0.5, 0)},
      {"scaled", QImage::Format_RGB32, QTransform::fromScale(2, 2)},
  };
  const QImage frame = patternFrame(61, 37);
  QRegion region(2, 1, 30, 20);
  region += QRect(40, 10, 40, 40);  // runs past the frame
  region += QRect(0, 33, 61, 4);
  for (const Case& c : cases) {
    QImage painted(50, 45, c.surface);
    painted.fill(QColor(10, 200, 30));
    QImage expected = painted;
    {
      QPainter painter(&painted);
      painter.setTransform(c.transform);
      paintFrame(painter, frame, region);
    }
    {
      QPainter painter(&expected);
      painter.setTransform(c.transform);
      // The clip is set after the transform and so is taken in the frame's coordinates, the same
      // in which paintFrame gets its region.
      painter.setClipRegion(region);
      painter.drawImage(0, 0, frame);
    }
    EXPECT_EQ(painted, expected) << c.name;
  }
}
