/*
 * Checks 5-6-5 pixels against worked values: packing from 8-bit channels, darkening, widening to
 * 32 bits, and converting rows and palettes.
 */
#include <gtest/gtest.h>

#include "core/pixel.h"

TEST(Pixel, PacksChannelsByDroppingLowBits) {
  EXPECT_EQ(pixelFromChannels(0xFF, 0xFF, 0xFF), 0xFFFF);
  // The largest values that vanish: red and blue lose three low bits, green two.
  EXPECT_EQ(pixelFromChannels(0x07, 0x03, 0x07), 0x0000);
  EXPECT_EQ(pixelFromChannels(0xFF, 0, 0), 0xF800);
  EXPECT_EQ(pixelFromChannels(0, 0xFF, 0), 0x07E0);
  EXPECT_EQ(pixelFromChannels(0, 0, 0xFF), 0x001F);
  // The channel table yields the same packing as the formula.
  for (uint32_t c : {0u, 0x37u, 0x80u, 0xFFu}) {
    uint16_t viaTable = 0;
    for (const ChannelEntry& e : channelTable.channels)
      viaTable |= ((c << 8) >> e.shift) & e.mask;
    EXPECT_EQ(viaTable, pixelFromChannels(c, c, c)) << c;
  }
}

TEST(Pixel, DarkeningHalvesEveryChannel) {
  EXPECT_EQ(darkenPixel(0xFFFF), 0x7BEF);
  // Each channel holds 1 here and halves to 0, with no bit slipping into the channel below.
  EXPECT_EQ(darkenPixel(0x0821), 0x0000);
  Pixel16 p = 0xFFFF;
  // Green, six bits wide, needs all six halvings: 63, 31, 15, 7, 3, 1, 0.
  for (int i = 0; i < 6; ++i)
    p = darkenPixel(p);
  EXPECT_EQ(p, 0x0000);
}

TEST(Pixel, ConvertsTo32BitsWithoutReplicatingHighBits) {
  // 31 << 3 is 0xF8 and 63 << 2 is 0xFC; the low bits stay zero, so white falls short of 0xFFFFFF.
  EXPECT_EQ(pixelToRgb32(0xFFFF), 0x00F8FCF8u);
  EXPECT_EQ(pixelToRgb32(0xF800), 0x00F80000u);
  EXPECT_EQ(pixelToRgb32(0x07E0), 0x0000FC00u);
  EXPECT_EQ(pixelToRgb32(0x001F), 0x000000F8u);
}

TEST(Pixel, RowConversions) {
  const uint8_t bgr[] = {0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0xFF};
  Pixel16 out3[3];
  convertRowBgr(bgr, 3, 3, out3);
  EXPECT_EQ(out3[0], 0x001F);
  EXPECT_EQ(out3[1], 0x07E0);
  EXPECT_EQ(out3[2], 0xF800);

  // The fourth byte of a 4-byte pixel is skipped, whatever it holds.
  const uint8_t bgrx[] = {0x00, 0x00, 0xFF, 0xAB, 0xFF, 0xFF, 0xFF, 0x12};
  Pixel16 out4[2];
  convertRowBgr(bgrx, 2, 4, out4);
  EXPECT_EQ(out4[0], 0xF800);
  EXPECT_EQ(out4[1], 0xFFFF);

  const uint8_t gray[] = {0x80, 0x00, 0xFF};
  Pixel16 outGray[3];
  convertRowGray(gray, 3, outGray);
  // 0x80 gives 16 in red and blue and 32 in green: 0x8000 | 0x0400 | 0x0010.
  EXPECT_EQ(outGray[0], 0x8410);
  EXPECT_EQ(outGray[1], 0x0000);
  EXPECT_EQ(outGray[2], 0xFFFF);
}

TEST(Pixel, PaletteFromBgrTriples) {
  uint8_t map[256 * 3] = {};
  map[3 * 1 + 2] = 0xFF;    // entry 1: red
  map[3 * 255 + 0] = 0xFF;  // entry 255: blue
  auto palette = paletteFromBgrTriples(map);
  EXPECT_EQ(palette[0], 0x0000);
  EXPECT_EQ(palette[1], 0xF800);
  EXPECT_EQ(palette[255], 0x001F);
}
