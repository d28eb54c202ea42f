#pragma once

#include <cstdint>

// The descriptor through which drawing code sees a block of pixels. Rows are top-down; pixel
// (x, y) of a 16-bit buffer is at byte y * pitch + 2x. Always step rows by pitch, never by width:
// display surfaces pad their rows. 8-bit mask canvases use the same descriptor with pitch = width.
struct PixelBuffer {
  void* surface = nullptr;        // the display image this block belongs to; null for plain memory
  void* deviceContext = nullptr;  // a painter borrowed from the surface while one draws on it
  uint8_t* pixels = nullptr;      // first byte of the top row
  int32_t width = 0;
  int32_t height = 0;
  int32_t pitch = 0;  // bytes from one row to the next
  int32_t bitsPerPixel = 16;
  uint32_t reserved = 0;
  uint8_t locked = 0;

  uint16_t* row16(int y) const {
    return reinterpret_cast<uint16_t*>(pixels + static_cast<intptr_t>(y) * pitch);
  }
  uint8_t* row8(int y) const { return pixels + static_cast<intptr_t>(y) * pitch; }
};
