/*
 * Lets game code draw through GameDisplay without including the platform's display header, since
 * the class is only declared here.
 */
#pragma once

#include "game/game_display.h"

class Display;

// The game's frame buffer and pixel operations on the platform display.
class AppDisplay final : public GameDisplay {
 public:
  // Only a reference is kept, so the display has to outlive this object.
  explicit AppDisplay(Display& display) : m_display(display) {}

  PixelBuffer* frameBuffer() override;
  bool present() override;
  void fillImage(PixelBuffer& image, Pixel16 value) override;
  void copyImage(PixelBuffer& destination, int x, int y, const PixelBuffer& source) override;
  void darkenRect(int x1, int y1, int x2, int y2) override;
  void tileImage(PixelBuffer& destination, const PixelBuffer& source) override;
  void scaleImage(PixelBuffer& destination, const PixelBuffer& source) override;

 private:
  Display& m_display;
};
