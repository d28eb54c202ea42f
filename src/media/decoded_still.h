#pragma once

#include "media/picture_scaling.h"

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
  // The column table that stretches the picture onto the target (a cache: drawing stays const).
  mutable pixels::ScaleColumns m_scaleColumns;
  uint32_t m_width = 0;
  uint32_t m_height = 0;
  std::vector<Pixel16> m_pixels;
};

// What a reader of still pictures offers once it has decoded one: the pixels, stretched into
// the picture buffer or the preview, and why the last load or decoding failed.
class DecodedPicture {
 public:
  void drawInto(const PixelBuffer& target) const { m_decoded.drawInto(target); }
  void drawPreview(uint8_t* dib) const { m_decoded.drawPreview(dib); }

  uint32_t width() const { return m_decoded.width(); }
  uint32_t height() const { return m_decoded.height(); }
  // Rows from the top, each exactly width pixels; null when nothing is decoded.
  const Pixel16* pixels() const { return m_decoded.pixels(); }
  PixelBuffer view() const { return m_decoded.view(); }
  // Why the last load or decoding failed; empty after one that succeeded.
  const char* reason() const { return m_reason; }

 protected:
  // Drops the pixels and keeps the reason; returns false, for `return refuse("...")`.
  bool refuse(const char* reason) {
    m_decoded.clear();
    m_reason = reason;
    return false;
  }

  DecodedStill m_decoded;
  const char* m_reason = "";
};
