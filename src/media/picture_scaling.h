#pragma once

#include <cstdint>
#include <vector>

#include "core/pixel.h"
#include "core/pixel_buffer.h"

// Largest side of a preview bitmap: both of its position tables hold this many entries.
constexpr int kMaxScaledSide = 2000;

// Nearest-neighbour resize of the whole 16-bit source onto the whole 16-bit destination, of
// any size: destination pixel (x, y) takes source pixel (x * sw / dw, y * sh / dh). Empty
// buffers are left alone. A picture may grow as wide as the board, past any fixed table: the
// scaler keeps its column table, grown with the widest destination it has seen, so that
// stretching a frame every tick allocates nothing; it is worked out again only when the widths
// change. Each picture keeps its own scaler.
class PixelScaler {
 public:
  void scale(const PixelBuffer& destination, const PixelBuffer& source);

 private:
  std::vector<int32_t> m_columns;
  int m_sourceWidth = 0;
  int m_destinationWidth = 0;
};

// The caller-owned preview: a 40-byte bitmap header followed directly by 32-bit pixels.
// Scales the source into it row after row in source order (the top source row first), each
// pixel as pixelToRgb32. A bitmap wider or taller than kMaxScaledSide stays untouched.
void drawPreviewBitmap(uint8_t* dib, const PixelBuffer& source);

// Fills the first 40 bytes of a preview bitmap: header size, width, height, 1 plane, 32 bits.
void writePreviewHeader(uint8_t* dib, int32_t width, int32_t height);

// Pixels stored row after row without padding, width x height of them, as a buffer to scale
// from; an empty buffer when there are none.
PixelBuffer packedView(const std::vector<Pixel16>& pixels, uint32_t width, uint32_t height);
