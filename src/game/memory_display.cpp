#include "game/memory_display.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

MemoryDisplay::MemoryDisplay(int width, int height) {
  resize(width, height);
}

void MemoryDisplay::resize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  m_pixels.assign(static_cast<size_t>(width) * height, 0);
  m_frame = PixelBuffer{};
  m_frame.pixels = reinterpret_cast<uint8_t*>(m_pixels.data());
  m_frame.width = width;
  m_frame.height = height;
  m_frame.pitch = 2 * width;
}

void MemoryDisplay::fillImage(PixelBuffer& image, Pixel16 value) {
  if (image.width <= 0 || image.height <= 0) return;
  // One row filled, then copied down: the fill costs what a copy of the image costs.
  Pixel16* first = image.row16(0);
  std::fill_n(first, image.width, value);
  for (int y = 1; y < image.height; ++y)
    std::memcpy(image.row16(y), first, static_cast<size_t>(image.width) * sizeof(Pixel16));
}

void MemoryDisplay::copyImage(PixelBuffer& destination, int x, int y, const PixelBuffer& source) {
  const int left = std::max(x, 0);
  const int top = std::max(y, 0);
  const int right = std::min<int64_t>(static_cast<int64_t>(x) + source.width, destination.width);
  const int bottom = std::min<int64_t>(static_cast<int64_t>(y) + source.height, destination.height);
  if (left >= right || top >= bottom) return;
  for (int row = top; row < bottom; ++row)
    std::memcpy(destination.row16(row) + left, source.row16(row - y) + (left - x),
                static_cast<size_t>(right - left) * sizeof(Pixel16));
}

void MemoryDisplay::darkenRect(int x1, int y1, int x2, int y2) {
  const int left = std::max(std::min(x1, x2), 0);
  const int right = std::min(std::max(x1, x2), m_frame.width - 1);
  const int top = std::max(std::min(y1, y2), 0);
  const int bottom = std::min(std::max(y1, y2), m_frame.height - 1);
  for (int y = top; y <= bottom; ++y) {
    Pixel16* row = m_frame.row16(y);
    for (int x = left; x <= right; ++x)
      row[x] = darkenPixel(row[x]);
  }
}

void MemoryDisplay::tileImage(PixelBuffer& destination, const PixelBuffer& source) {
  if (source.width <= 0 || source.height <= 0) return;
  for (int y = 0; y < destination.height; ++y) {
    const Pixel16* from = source.row16(y % source.height);
    Pixel16* to = destination.row16(y);
    for (int x = 0; x < destination.width; x += source.width)
      std::memcpy(to + x, from,
                  static_cast<size_t>(std::min(source.width, destination.width - x)) * sizeof(Pixel16));
  }
}

void MemoryDisplay::scaleImage(PixelBuffer& destination, const PixelBuffer& source) {
  if (source.width <= 0 || source.height <= 0 || destination.width <= 0 || destination.height <= 0) return;
  for (int y = 0; y < destination.height; ++y) {
    const Pixel16* from =
        source.row16(static_cast<int>(static_cast<int64_t>(y) * source.height / destination.height));
    Pixel16* to = destination.row16(y);
    for (int x = 0; x < destination.width; ++x)
      to[x] = from[static_cast<int64_t>(x) * source.width / destination.width];
  }
}
