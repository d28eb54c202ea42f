#pragma once

#include <cstdint>
#include <vector>

#include "core/pixel.h"
#include "core/pixel_buffer.h"
#include "core/pixel_operations.h"

// The frame buffer the game composes a frame in, the way that frame reaches the screen, and the
// pixel operations it composes with. A backend supplies the frame buffer and its presentation:
// the platform's Display in a window, MemoryDisplay in plain memory without one. The operations
// are the portable ones of core/pixel_operations.h; test doubles may replace them to see what
// the game draws.
class GameDisplay {
 public:
  virtual ~GameDisplay() = default;
  // Null or without pixels while there is no frame buffer.
  virtual PixelBuffer* frameBuffer() = 0;
  // Shows the frame buffer; false while it cannot be shown.
  virtual bool present() = 0;

  virtual void fillImage(PixelBuffer& image, Pixel16 value);
  // Copies the whole source with its top-left corner at (x, y), cut at the destination's edges.
  virtual void copyImage(PixelBuffer& destination, int x, int y, const PixelBuffer& source);
  // Halves the brightness of an inclusive rectangle of the frame buffer, corners in any order,
  // cut at its edges.
  virtual void darkenRect(int x1, int y1, int x2, int y2);
  virtual void tileImage(PixelBuffer& destination, const PixelBuffer& source);
  // Nearest-neighbour resize of the whole source onto the whole destination, of any size.
  virtual void scaleImage(PixelBuffer& destination, const PixelBuffer& source);

 private:
  pixels::ScaleColumns m_scaleColumns;
};
