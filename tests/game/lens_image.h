#pragma once

#include <cstdint>
#include <functional>
#include <vector>

// Colour indices of the test lens pictures and their 5-6-5 colours.
constexpr uint8_t kClear = 0;       // black, transparent
constexpr uint8_t kGlassIndex = 1;  // white
constexpr uint8_t kRimIndex = 2;    // grey
constexpr uint16_t kRimColour = 0x8410;

// An 8-bit colour-mapped TGA image of width x height whose index at (x, y) is index(x, y),
// the first stored row at the top.
inline std::vector<uint8_t> lensImage(int width, int height, const std::function<uint8_t(int, int)>& index) {
  std::vector<uint8_t> out(18, 0);
  out[1] = 1;
  out[2] = 1;
  out[5] = 0;
  out[6] = 1;  // 256 map entries
  out[7] = 24;
  out[12] = static_cast<uint8_t>(width);
  out[13] = static_cast<uint8_t>(width >> 8);
  out[14] = static_cast<uint8_t>(height);
  out[15] = static_cast<uint8_t>(height >> 8);
  out[16] = 8;
  for (int i = 0; i < 256; ++i) {
    const uint8_t grey = i == kGlassIndex ? 0xFF
                         : i == kRimIndex ? 0x80
                                          : static_cast<uint8_t>(i == 0 ? 0 : i);
    out.insert(out.end(), {grey, grey, grey});  // blue, green, red
  }
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      out.push_back(index(x, y));
  return out;
}

// The shape of the program's lens: a round glass in a grey rim in the top 300 x 300, a grey
// handle below with a white stripe down its middle, black around.
inline std::vector<uint8_t> programLens() {
  return lensImage(300, 364, [](int x, int y) -> uint8_t {
    if (y < 300) {
      const int d = (x - 150) * (x - 150) + (y - 150) * (y - 150);
      if (d < 135 * 135) return kGlassIndex;
      return d < 150 * 150 ? kRimIndex : kClear;
    }
    if (x >= 145 && x < 155) return kGlassIndex;
    return x >= 130 && x < 170 ? kRimIndex : kClear;
  });
}
