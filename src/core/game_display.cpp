/*
 * Forwards the default drawing operations to the pixels functions, adding the frame buffer for
 * darkening and a kept column table for scaling.
 */
#include "core/game_display.h"

#include "core/pixel_operations.h"

void GameDisplay::fillImage(PixelBuffer& image, Pixel16 value) {
  pixels::fill(image, value);
}

void GameDisplay::copyImage(PixelBuffer& destination, int x, int y, const PixelBuffer& source) {
  pixels::copy(destination, x, y, source);
}

void GameDisplay::darkenRect(int x1, int y1, int x2, int y2) {
  if (PixelBuffer* frame = frameBuffer()) pixels::darken(*frame, x1, y1, x2, y2);
}

void GameDisplay::tileImage(PixelBuffer& destination, const PixelBuffer& source) {
  pixels::tile(destination, source);
}

void GameDisplay::scaleImage(PixelBuffer& destination, const PixelBuffer& source) {
  // Scaling alternately between different widths rebuilds the shared table each time.
  pixels::scale(destination, source, m_scaleColumns);
}
