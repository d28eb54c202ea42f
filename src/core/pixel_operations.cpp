#include "core/pixel_operations.h"

#include <algorithm>
#include <cstring>

namespace pixels {
namespace {

bool usable(const PixelBuffer& image) {
  return image.pixels && image.width > 0 && image.height > 0;
}

// Four pixels at a time: shifting a 64-bit word right moves each pixel's lowest bit into the
// top bit of the pixel to its right, which the mask clears along with the channels' borrowed bits.
void darkenRow(Pixel16* row, int count) {
  constexpr uint64_t kMask4 = 0x0001000100010001ull * halfBrightMask;
  int x = 0;
  for (; x + 4 <= count; x += 4) {
    uint64_t four;
    std::memcpy(&four, row + x, sizeof four);
    four = (four >> 1) & kMask4;
    std::memcpy(row + x, &four, sizeof four);
  }
  for (; x < count; ++x)
    row[x] = darkenPixel(row[x]);
}

}  // namespace

void fill(PixelBuffer& image, Pixel16 value) {
  if (!usable(image)) return;
  // One row is filled, the others are copies of it: copying runs at memory speed.
  std::fill_n(image.row16(0), image.width, value);
  const size_t bytes = static_cast<size_t>(image.width) * sizeof(Pixel16);
  for (int y = 1; y < image.height; ++y)
    std::memcpy(image.row16(y), image.row16(0), bytes);
}

void copy(PixelBuffer& destination, int x, int y, const PixelBuffer& source) {
  if (!usable(destination) || !usable(source)) return;
  // Worked out in 64 bits: a place far off the board must not wrap around into it.
  const int64_t left = std::max<int64_t>(0, -int64_t{x});
  const int64_t top = std::max<int64_t>(0, -int64_t{y});
  const int64_t right = std::min<int64_t>(source.width, int64_t{destination.width} - x);
  const int64_t bottom = std::min<int64_t>(source.height, int64_t{destination.height} - y);
  if (left >= right || top >= bottom) return;
  const size_t bytes = static_cast<size_t>(right - left) * sizeof(Pixel16);
  for (int64_t row = top; row < bottom; ++row) {
    std::memcpy(destination.row16(static_cast<int>(y + row)) + x + left,
                source.row16(static_cast<int>(row)) + left, bytes);
  }
}

void darken(PixelBuffer& image, int x1, int y1, int x2, int y2) {
  if (!usable(image)) return;
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  if (x1 >= image.width || x2 < 0 || y1 >= image.height || y2 < 0) return;
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, image.width - 1);
  y2 = std::min(y2, image.height - 1);
  for (int y = y1; y <= y2; ++y)
    darkenRow(image.row16(y) + x1, x2 - x1 + 1);
}

void tile(PixelBuffer& destination, const PixelBuffer& source) {
  if (!usable(destination) || !usable(source)) return;
  const size_t sourceBytes = static_cast<size_t>(source.width) * sizeof(Pixel16);
  for (int y = 0; y < destination.height; ++y) {
    const Pixel16* from = source.row16(y % source.height);
    Pixel16* to = destination.row16(y);
    int x = 0;
    for (; x + source.width <= destination.width; x += source.width)
      std::memcpy(to + x, from, sourceBytes);
    std::memcpy(to + x, from, static_cast<size_t>(destination.width - x) * sizeof(Pixel16));
  }
}

void scale(const PixelBuffer& destination, const PixelBuffer& source, ScaleColumns& columns) {
  if (!usable(destination) || !usable(source)) return;
  const int dw = destination.width;
  const int dh = destination.height;
  const int sw = source.width;
  const int sh = source.height;
  if (sw == dw) {
    for (int y = 0; y < dh; ++y)
      std::memcpy(destination.row16(y), source.row16(static_cast<int>(int64_t{y} * sh / dh)),
                  static_cast<size_t>(dw) * sizeof(Pixel16));
    return;
  }
  if (sw != columns.sourceWidth || dw != columns.destinationWidth) {
    if (columns.table.size() < static_cast<size_t>(dw)) columns.table.resize(dw);
    for (int x = 0; x < dw; ++x)
      columns.table[x] = static_cast<uint32_t>(int64_t{x} * sw / dw);
    columns.sourceWidth = sw;
    columns.destinationWidth = dw;
  }
  const uint32_t* column = columns.table.data();
  int previous = -1;
  for (int y = 0; y < dh; ++y) {
    const int sourceRow = static_cast<int>(int64_t{y} * sh / dh);
    Pixel16* to = destination.row16(y);
    // Enlarging repeats source rows: the row just made is copied instead of gathered again.
    if (sourceRow == previous) {
      std::memcpy(to, destination.row16(y - 1), static_cast<size_t>(dw) * sizeof(Pixel16));
      continue;
    }
    previous = sourceRow;
    const Pixel16* from = source.row16(sourceRow);
    for (int x = 0; x < dw; ++x)
      to[x] = from[column[x]];
  }
}

}  // namespace pixels
