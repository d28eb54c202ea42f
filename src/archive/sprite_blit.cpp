/*
 * Clips a sprite's rectangle to a 16-bit target and copies its 8-bit pixels there through a
 * palette. clipToTarget comes first: its result gives the loops both the target position and the
 * matching source start, so they do no bounds checks of their own. The three loops differ only in
 * which pixels they leave untouched.
 */
#include "archive/sprite_blit.h"

#include <algorithm>

bool clipToTarget(const PixelBuffer& target, int64_t left, int64_t top, int64_t width, int64_t height,
                  ClippedRect* out) {
  if (!target.pixels || target.bitsPerPixel != 16 || width <= 0 || height <= 0) return false;
  int64_t right = left + width;  // exclusive
  int64_t bottom = top + height;
  int64_t x0 = std::max<int64_t>(left, 0);
  int64_t y0 = std::max<int64_t>(top, 0);
  int64_t x1 = std::min<int64_t>(right, target.width);
  int64_t y1 = std::min<int64_t>(bottom, target.height);
  if (x0 >= x1 || y0 >= y1) return false;
  out->x = static_cast<int32_t>(x0);
  out->y = static_cast<int32_t>(y0);
  out->width = static_cast<int32_t>(x1 - x0);
  out->height = static_cast<int32_t>(y1 - y0);
  // What was cut off on the left and top is skipped in the source too. A sprite 10 wide at left -3
  // on a target 8 wide gives x 0, width 7 and sourceX 3.
  out->sourceX = static_cast<int32_t>(x0 - left);
  out->sourceY = static_cast<int32_t>(y0 - top);
  return true;
}

void blitOpaque(const PixelBuffer& target, const ClippedRect& r, const uint8_t* pixels, int32_t rowBytes,
                const Pixel16* palette) {
  const uint8_t* source = pixels + static_cast<intptr_t>(r.sourceY) * rowBytes + r.sourceX;
  for (int32_t y = 0; y < r.height; ++y) {
    Pixel16* out = target.row16(r.y + y) + r.x;
    for (int32_t x = 0; x < r.width; ++x)
      out[x] = palette[source[x]];
    source += rowBytes;
  }
}

void blitTransparent(const PixelBuffer& target, const ClippedRect& r, const uint8_t* pixels, int32_t rowBytes,
                     const Pixel16* palette) {
  const uint8_t* source = pixels + static_cast<intptr_t>(r.sourceY) * rowBytes + r.sourceX;
  for (int32_t y = 0; y < r.height; ++y) {
    Pixel16* out = target.row16(r.y + y) + r.x;
    for (int32_t x = 0; x < r.width; ++x) {
      Pixel16 p = palette[source[x]];
      // The colour is tested, not the index, so several indices can be transparent.
      if (p != 0) out[x] = p;
    }
    source += rowBytes;
  }
}

void blitMasked(const PixelBuffer& target, const ClippedRect& r, const uint8_t* pixels, int32_t rowBytes,
                const Pixel16* palette, const uint8_t* mask, uint32_t maskRowBytes, int32_t maskX,
                int32_t maskY) {
  const uint8_t* source = pixels + static_cast<intptr_t>(r.sourceY) * rowBytes + r.sourceX;
  const uint8_t* maskRow = mask + static_cast<intptr_t>(maskY + r.sourceY) * maskRowBytes;
  const int32_t firstBit = maskX + r.sourceX;
  for (int32_t y = 0; y < r.height; ++y) {
    Pixel16* out = target.row16(r.y + y) + r.x;
    for (int32_t x = 0; x < r.width; ++x) {
      int32_t bit = firstBit + x;
      // Bit 10 of a row is in byte 1, shifted down by 5. A set bit keeps the target's pixel.
      if (((maskRow[bit >> 3] >> (7 - (bit & 7))) & 1) == 0) out[x] = palette[source[x]];
    }
    source += rowBytes;
    maskRow += maskRowBytes;
  }
}
