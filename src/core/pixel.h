#pragma once

#include <array>
#include <cstdint>

// The one pixel format of the game: 16-bit RGB 5-6-5, red in the top five bits.
using Pixel16 = uint16_t;

constexpr Pixel16 kBlack = 0x0000;
constexpr Pixel16 kWhite = 0xFFFF;

// Halving a pixel shifts every channel right by one; the mask clears the bit that each
// channel receives from the lowest bit of the channel to its left.
constexpr Pixel16 halfBrightMask = 0x7BEF;

struct ChannelEntry {
  uint16_t mask;
  uint16_t shift;
};

// Red, green, blue. An 8-bit channel value c contributes ((c << 8) >> shift) & mask.
struct ChannelTable {
  std::array<ChannelEntry, 3> channels{{{0xF800, 0}, {0x07E0, 5}, {0x001F, 11}}};
};

// Filled once and never changed; the 5-5-5 layout is never used.
extern const ChannelTable channelTable;

constexpr Pixel16 darkenPixel(Pixel16 p) {
  return static_cast<Pixel16>((p >> 1) & halfBrightMask);
}

// Drops the low bits of each channel: no rounding, no dithering.
constexpr Pixel16 pixelFromChannels(uint32_t r, uint32_t g, uint32_t b) {
  return static_cast<Pixel16>(((r << 8) & 0xF800) | ((g << 3) & 0x07E0) | ((b & 0xFF) >> 3));
}

// 0x00RRGGBB with the low bits of each byte zero (the high bits are not replicated).
constexpr uint32_t pixelToRgb32(Pixel16 p) {
  return (static_cast<uint32_t>(p & 0xF800) << 8) | (static_cast<uint32_t>((p >> 5) & 0x3F) << 10) |
         (static_cast<uint32_t>(p & 0x1F) << 3);
}

// Source pixels of 3 or 4 bytes in blue, green, red order; a fourth byte is skipped.
void convertRowBgr(const uint8_t* source, int count, int bytesPerPixel, Pixel16* destination);

// One byte per source pixel, used for red, green and blue alike.
void convertRowGray(const uint8_t* source, int count, Pixel16* destination);

// 256 entries of blue, green, red bytes.
std::array<Pixel16, 256> paletteFromBgrTriples(const uint8_t* colourMap);
