#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The magnifier's picture: an uncompressed 8-bit colour-mapped TGA image with an 18-byte header,
// a map of 256 blue, green, red entries and then width x height colour indices, used in the
// order stored (the first stored row at the top) whatever the header says about the row order.
struct LensPicture {
  static constexpr size_t kHeaderBytes = 18;
  static constexpr size_t kMapBytes = 256 * 3;

  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> indices;  // width per row
  uint16_t palette[256] = {};    // the map in 5-6-5

  // Reads the picture from bytes; false, and an empty picture, when the header names no
  // pixels or the bytes end before the last index.
  bool read(const uint8_t* data, size_t size);
};
