#include "media/picture_scaling.h"

#include <gtest/gtest.h>

#include "media_fixtures.h"

namespace {

// Every destination pixel takes the source pixel its row and column reduce to, whatever the
// sizes: shrinking, enlarging, the same width, and pictures grown wider and taller than 2000
// pixels, as a picture on a large screen's board is.
TEST(PictureScaling, EveryDestinationPixelTakesItsNearestSourcePixel) {
  struct Case {
    int sw, sh, dw, dh;
  };
  const Case cases[] = {
      {16, 12, 5, 3}, {5, 3, 17, 11}, {8, 4, 8, 9}, {640, 480, 2403, 5}, {7, 2300, 9, 2301}};
  // One column table for every case, as a picture keeps its own while its sizes change.
  pixels::ScaleColumns columns;
  for (const Case& c : cases) {
    OwnedBuffer source(c.sw, c.sh);
    for (int y = 0; y < c.sh; ++y)
      for (int x = 0; x < c.sw; ++x)
        source.buffer.row16(y)[x] = static_cast<Pixel16>(1 + x + y * c.sw);
    OwnedBuffer destination(c.dw, c.dh, 0);
    pixels::scale(destination.buffer, source.buffer, columns);
    int wrong = 0;
    for (int y = 0; y < c.dh; ++y) {
      for (int x = 0; x < c.dw; ++x) {
        const int sx = static_cast<int>(static_cast<int64_t>(x) * c.sw / c.dw);
        const int sy = static_cast<int>(static_cast<int64_t>(y) * c.sh / c.dh);
        wrong += destination.at(x, y) != source.at(sx, sy);
      }
    }
    EXPECT_EQ(wrong, 0) << c.sw << " x " << c.sh << " onto " << c.dw << " x " << c.dh;
  }
}

}  // namespace
