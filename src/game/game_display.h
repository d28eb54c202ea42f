#pragma once

#include <cstdint>

#include "puzzle/pixel.h"
#include "puzzle/pixel_buffer.h"

// The frame buffer and the pixel operations the game composes a frame with.
class GameDisplay {
 public:
  virtual ~GameDisplay() = default;
  virtual PixelBuffer* frameBuffer() = 0;
  virtual bool present() = 0;
  virtual void fillImage(PixelBuffer& image, Pixel16 value) = 0;
  // Copies the whole source with its top-left corner at (x, y); the source must fit.
  virtual void copyImage(PixelBuffer& destination, int x, int y, const PixelBuffer& source) = 0;
  // Halves the brightness of an inclusive rectangle of the frame buffer, clipped.
  virtual void darkenRect(int x1, int y1, int x2, int y2) = 0;
  virtual void tileImage(PixelBuffer& destination, const PixelBuffer& source) = 0;
  virtual void scaleImage(PixelBuffer& destination, const PixelBuffer& source) = 0;
};
