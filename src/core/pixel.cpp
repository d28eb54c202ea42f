/*
 * Packs 8-bit channel data into 16-bit pixels through pixelFromChannels, for rows of an image or a
 * 256-entry palette.
 */
#include "core/pixel.h"

const ChannelTable channelTable{};

void convertRowBgr(const uint8_t* source, int count, int bytesPerPixel, Pixel16* destination) {
  for (int i = 0; i < count; ++i, source += bytesPerPixel) {
    // Blue comes first, so index 2 is red: bytes 0, 128, 255 give 0xF800 | 0x0400 = 0xFC00.
    destination[i] = pixelFromChannels(source[2], source[1], source[0]);
  }
}

void convertRowGray(const uint8_t* source, int count, Pixel16* destination) {
  for (int i = 0; i < count; ++i) {
    destination[i] = pixelFromChannels(source[i], source[i], source[i]);
  }
}

std::array<Pixel16, 256> paletteFromBgrTriples(const uint8_t* colourMap) {
  std::array<Pixel16, 256> palette{};
  for (int i = 0; i < 256; ++i) {
    const uint8_t* entry = colourMap + 3 * i;
    palette[i] = pixelFromChannels(entry[2], entry[1], entry[0]);
  }
  return palette;
}
