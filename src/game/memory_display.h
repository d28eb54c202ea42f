#pragma once

#include <vector>

#include "game/game_display.h"

// A frame buffer in plain memory with the display's pixel operations, for running the game
// without a window. Every operation clips to its destination.
class MemoryDisplay final : public GameDisplay {
 public:
  MemoryDisplay(int width, int height);

  PixelBuffer* frameBuffer() override { return &m_frame; }
  bool present() override { return true; }
  void fillImage(PixelBuffer& image, Pixel16 value) override;
  void copyImage(PixelBuffer& destination, int x, int y, const PixelBuffer& source) override;
  void darkenRect(int x1, int y1, int x2, int y2) override;
  void tileImage(PixelBuffer& destination, const PixelBuffer& source) override;
  void scaleImage(PixelBuffer& destination, const PixelBuffer& source) override;

  // Gives the frame a new size; its pixels become black.
  void resize(int width, int height);

 private:
  std::vector<Pixel16> m_pixels;
  PixelBuffer m_frame;
};
