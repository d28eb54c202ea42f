#pragma once

#include <vector>

#include "core/game_display.h"

// A frame buffer in plain memory, for running the game without a window: presenting does
// nothing, and the pixel operations are the display's own.
class MemoryDisplay final : public GameDisplay {
 public:
  MemoryDisplay(int width, int height);

  PixelBuffer* frameBuffer() override { return &m_frame; }
  bool present() override { return true; }

  // Gives the frame a new size; its pixels become black.
  void resize(int width, int height);

 private:
  std::vector<Pixel16> m_pixels;
  PixelBuffer m_frame;
};
