/*
 * Passes the game's drawing calls on to the platform display. The game's interface names images by
 * reference and the display takes pointers, so the image calls hand over addresses. No pixels or
 * state are kept here, and the frame buffer and the result of presenting come straight from the
 * display.
 */
#include "app/app_display.h"

#include "platform/display.h"

PixelBuffer* AppDisplay::frameBuffer() {
  return m_display.frameBuffer();
}

bool AppDisplay::present() {
  return m_display.present();
}

void AppDisplay::fillImage(PixelBuffer& image, Pixel16 value) {
  m_display.fillImage(&image, value);
}

void AppDisplay::copyImage(PixelBuffer& destination, int x, int y, const PixelBuffer& source) {
  m_display.copyImage(&destination, x, y, &source);
}

void AppDisplay::darkenRect(int x1, int y1, int x2, int y2) {
  m_display.darkenRect(x1, y1, x2, y2);
}

void AppDisplay::tileImage(PixelBuffer& destination, const PixelBuffer& source) {
  m_display.tileImage(&destination, &source);
}

void AppDisplay::scaleImage(PixelBuffer& destination, const PixelBuffer& source) {
  m_display.scaleImage(&destination, &source);
}
