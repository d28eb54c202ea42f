#pragma once

#include <cstdint>
#include <vector>

#include "core/pixel.h"
#include "core/pixel_buffer.h"
#include "core/pixel_operations.h"

// Largest side of a preview bitmap: both of its position tables hold this many entries.
constexpr int kMaxScaledSide = 2000;

// The caller-owned preview: a 40-byte bitmap header followed directly by 32-bit pixels.
// Scales the source into it row after row in source order (the top source row first), each
// pixel as pixelToRgb32. A bitmap wider or taller than kMaxScaledSide stays untouched.
void drawPreviewBitmap(uint8_t* dib, const PixelBuffer& source);

// Fills the first 40 bytes of a preview bitmap: header size, width, height, 1 plane, 32 bits.
void writePreviewHeader(uint8_t* dib, int32_t width, int32_t height);

// Pixels stored row after row without padding, width x height of them, as a buffer to scale
// from; an empty buffer when there are none.
PixelBuffer packedView(const std::vector<Pixel16>& pixels, uint32_t width, uint32_t height);
