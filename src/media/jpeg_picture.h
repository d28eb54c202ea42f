#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "puzzle/pixel.h"
#include "puzzle/pixel_buffer.h"

// A JPEG picture, decoded once into 16-bit pixels and afterwards only copied.
class JpegPicture {
 public:
  JpegPicture() = default;
  ~JpegPicture() { clear(); }

  // Reads the whole file and decodes it; false (and no pixels) on any failure.
  bool load(const char* path);
  // Decodes JPEG bytes held in memory.
  bool decode(const uint8_t* data, size_t size);
  void drawInto(const PixelBuffer& target) const;
  void drawPreview(uint8_t* dib) const;

  uint32_t width() const { return m_width; }
  uint32_t height() const { return m_height; }
  // The last load failed because the picture is larger than the game cuts.
  bool tooLarge() const { return m_tooLarge; }
  const char* path() const { return m_path.c_str(); }
  // Rows from the top, each exactly width pixels; null when nothing is loaded.
  const Pixel16* pixels() const { return m_pixels.empty() ? nullptr : m_pixels.data(); }
  PixelBuffer view() const;

 private:
  void clear();

  uint32_t m_width = 0;
  uint32_t m_height = 0;
  bool m_tooLarge = false;
  std::string m_path;
  std::vector<Pixel16> m_pixels;
};
