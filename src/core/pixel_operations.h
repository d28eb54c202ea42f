#pragma once

#include <cstdint>
#include <vector>

#include "core/pixel.h"
#include "core/pixel_buffer.h"

// The operations a frame is composed with, on 16-bit buffers of any pitch and any memory. Each
// one cuts its work at the destination's edges: a size that does not fit never writes outside
// a buffer, and a buffer without pixels is left alone.
namespace pixels {

void fill(PixelBuffer& image, Pixel16 value);
// Places the whole source with its top-left corner at (x, y).
void copy(PixelBuffer& destination, int x, int y, const PixelBuffer& source);
// Halves the brightness of the inclusive rectangle; corners in any order.
void darken(PixelBuffer& image, int x1, int y1, int x2, int y2);
// Repeats the source from the destination's top-left corner.
void tile(PixelBuffer& destination, const PixelBuffer& source);
// The column table a caller keeps from one scale to the next: grown to the widest destination
// seen, so that scaling every tick allocates nothing, and worked out again only when the widths
// change.
struct ScaleColumns {
  std::vector<uint32_t> table;
  int sourceWidth = 0;
  int destinationWidth = 0;
};
// Nearest-neighbour resize of the whole source onto the whole destination, of any size:
// destination pixel (x, y) takes source pixel (x * sw / dw, y * sh / dh). Empty buffers are
// left alone.
void scale(const PixelBuffer& destination, const PixelBuffer& source, ScaleColumns& columns);

}  // namespace pixels
