/*
 * Backs a frame descriptor with a zeroed vector of 16-bit pixels.
 */
#include "game/memory_display.h"

#include <algorithm>

MemoryDisplay::MemoryDisplay(int width, int height) {
  resize(width, height);
}

void MemoryDisplay::resize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  m_pixels.assign(static_cast<size_t>(width) * height, 0);
  m_frame = PixelBuffer{};
  // The assign may have moved the storage, so the pointer is taken afresh.
  m_frame.pixels = reinterpret_cast<uint8_t*>(m_pixels.data());
  m_frame.width = width;
  m_frame.height = height;
  m_frame.pitch = 2 * width;
}
