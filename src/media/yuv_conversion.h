#pragma once

#include <cstdint>

#include "core/pixel.h"
#include "core/pixel_buffer.h"

// A frame of planar 4:2:0 video: full-size luma, and chroma planes of half the width and half
// the height (rounded up), each with its own row step in bytes.
struct YuvPlanes {
  const uint8_t* luma = nullptr;
  const uint8_t* blue = nullptr;  // Cb
  const uint8_t* red = nullptr;   // Cr
  int lumaPitch = 0;
  int bluePitch = 0;
  int redPitch = 0;
};

// The colours of BT.601 video, in the studio range (luma 16..235) or the full one (0..255).
enum class YuvRange { kStudio, kFull };

// Which code converts: the best the processor runs, or the plain one every build has. Both
// give the same pixels.
enum class YuvKernel { kBest, kPortable };

// Whether this processor converts with vector code; the portable code is the reference and
// does the last pixels of each row, and is slower than FFmpeg's scaler on its own.
bool yuv420HasVectorKernel();

// Converts the frame onto destination's width x height pixels of 5-6-5, rounding each channel
// with a 2 x 2 ordered dither so that smooth gradients do not band. Writes nothing beyond each
// row's width, so any destination will do.
void convertYuv420(const YuvPlanes& frame, YuvRange range, const PixelBuffer& destination,
                   YuvKernel kernel = YuvKernel::kBest);
