#pragma once

#include <cstdint>

#include "core/pixel.h"
#include "core/pixel_buffer.h"

// A sprite rectangle clipped to its target: where it lands and where its source starts.
struct ClippedRect {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t sourceX = 0;
  int32_t sourceY = 0;
};

// Clips a width x height rectangle whose top-left is (left, top) to a 16-bit target; false when
// nothing of it lies on the target (or the target is not a 16-bit buffer). Computed in 64 bits:
// archive geometry can be anything.
bool clipToTarget(const PixelBuffer& target, int64_t left, int64_t top, int64_t width, int64_t height,
                  ClippedRect* out);

// The pixel loops. `pixels` is the source's top-left, `rowBytes` its row length; the clipped
// rectangle's source offsets are applied here.
void blitOpaque(const PixelBuffer& target, const ClippedRect& r, const uint8_t* pixels, int32_t rowBytes,
                const Pixel16* palette);
// Writes only pixels whose palette value is not 0.
void blitTransparent(const PixelBuffer& target, const ClippedRect& r, const uint8_t* pixels, int32_t rowBytes,
                     const Pixel16* palette);
// Writes only pixels whose mask bit is 0 (bits most significant first); the mask's position of
// the rectangle's source top-left is (maskX, maskY) before the clipped offsets.
void blitMasked(const PixelBuffer& target, const ClippedRect& r, const uint8_t* pixels, int32_t rowBytes,
                const Pixel16* palette, const uint8_t* mask, uint32_t maskRowBytes, int32_t maskX,
                int32_t maskY);
