/*
 * Keeps one decoded picture as packed 16-bit rows and lends it out as a view to be scaled or
 * previewed; without pixels, both draws do nothing.
 */
#include "media/decoded_still.h"

#include "media/picture_scaling.h"

void DecodedStill::allocate(uint32_t width, uint32_t height, Pixel16 fill) {
  m_width = width;
  m_height = height;
  m_pixels.assign(static_cast<size_t>(width) * height, fill);
}

void DecodedStill::clear() {
  m_pixels.clear();
  // Clearing alone would keep the capacity allocated.
  m_pixels.shrink_to_fit();
  m_width = 0;
  m_height = 0;
}

PixelBuffer DecodedStill::view() const {
  return packedView(m_pixels, m_width, m_height);
}

void DecodedStill::drawInto(const PixelBuffer& target) const {
  if (!m_pixels.empty()) pixels::scale(target, view(), m_scaleColumns);
}

void DecodedStill::drawPreview(uint8_t* dib) const {
  if (!m_pixels.empty()) drawPreviewBitmap(dib, view());
}
