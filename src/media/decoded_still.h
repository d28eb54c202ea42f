#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/pixel.h"
#include "core/pixel_buffer.h"

// The pixels of a still picture, decoded once into 16 bits, rows from the top and each exactly
// the picture's width; afterwards only stretched into the picture buffer or the preview.
class DecodedStill {
 public:
  // Makes room for a picture of the given size, every pixel the fill.
  void allocate(uint32_t width, uint32_t height, Pixel16 fill);
  void clear();

  bool empty() const { return m_pixels.empty(); }
  uint32_t width() const { return m_width; }
  uint32_t height() const { return m_height; }
  const Pixel16* pixels() const { return m_pixels.empty() ? nullptr : m_pixels.data(); }
  Pixel16* row(uint32_t y) { return m_pixels.data() + static_cast<size_t>(y) * m_width; }
  PixelBuffer view() const;

  void drawInto(const PixelBuffer& target) const;
  void drawPreview(uint8_t* dib) const;

 private:
  uint32_t m_width = 0;
  uint32_t m_height = 0;
  std::vector<Pixel16> m_pixels;
};
