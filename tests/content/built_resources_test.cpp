// The small built-in resources, read back as the program reads them.
#include <gtest/gtest.h>

#include <cmath>

#include "core/pixel.h"
#include "game/package_record.h"
#include "resource_bytes.h"

namespace {

// Checks four built-in resources byte by byte: the start-up package, the lens picture, the click
// sound and the help page. Each test fetches its own resource through builtResource and shares no
// state with the others, so their order does not matter. The three binary tests assert the size
// before they read at fixed offsets, and the package is also parsed by PackageRecord so that the
// raw offsets and the reader must agree.
TEST(StartupPackage, RecordHoldsTheDefaultPuzzleAtItsPackedOffsets) {
  const QByteArray package = builtResource("JIGSAW/175");
  // The record fills bytes 0 to 632 and the video follows at 633. The last field read below, at
  // 629, ends at byte 632, so this check covers every fixed offset.
  ASSERT_GT(package.size(), 633);
  struct Field {
    int offset;
    uint32_t value;
  };
  // Several fields start at odd offsets after the three one-byte flags.
  const Field fields[] = {{0, 800}, {4, 600},     {8, 640},   {12, 480},  {16, 7},
                          {20, 6},  {24, 48},     {28, 100},  {32, 100},  {39, 1},
                          {43, 1},  {47, 0xA514}, {313, 144}, {621, 633}, {625, 0}};
  for (const Field& f : fields)
    EXPECT_EQ(u32At(package, f.offset), f.value) << "offset " << f.offset;
  EXPECT_EQ(package[36], 1);
  EXPECT_EQ(package[37], 1);
  EXPECT_EQ(package[38], 1);

  // The video must run exactly to the end of the package: 633 plus its size is both the total
  // length and the end offset stored at 629.
  const uint32_t mediaSize = u32At(package, 617);
  EXPECT_EQ(633u + mediaSize, static_cast<uint32_t>(package.size()));
  EXPECT_EQ(u32At(package, 629), 633u + mediaSize);
  EXPECT_LT(package.size(), 8 * 1024 * 1024);

  // This constructor copies up to the first zero byte, so the name is the terminated text that
  // starts at offset 57.
  const QByteArray mediaName(package.constData() + 57);
  ASSERT_GE(mediaName.size(), 4);
  EXPECT_TRUE(mediaName.endsWith(".avi")) << mediaName.constData();
  EXPECT_STREQ(package.constData() + 317, VV_WEB_ADDRESS);
  EXPECT_STREQ(package.constData() + 357, "fon0.bmp");
  EXPECT_EQ(package.mid(633, 4), "RIFF");

  // The game's own reader of the record agrees.
  PackageRecord record;
  ASSERT_TRUE(record.read(reinterpret_cast<const uint8_t*>(package.constData()),
                          static_cast<size_t>(package.size())));
  EXPECT_EQ(record.boardWidth, 800);
  EXPECT_EQ(record.columns * record.rows, 42);
  EXPECT_EQ(record.backgroundColour, 0xA514u);
  EXPECT_EQ(record.buttonColour, 144u);
  EXPECT_EQ(record.mediaName, mediaName.toStdString());
  EXPECT_EQ(record.webAddress, VV_WEB_ADDRESS);
  EXPECT_EQ(record.backgroundName, "fon0.bmp");
  EXPECT_EQ(package.mid(633 + 8, 4), "AVI ");
}

TEST(LensPicture, ConvertsToAWhiteGlassInsideATransparentSurround) {
  const QByteArray tga = builtResource("LUPA/180");
  // An 18-byte header, 256 palette entries of 3 bytes (768), then one index byte per pixel: 18 +
  // 768 + 109200 = 109986.
  ASSERT_EQ(tga.size(), 18 + 768 + 300 * 364);
  EXPECT_EQ(tga[1], 1);  // colour map present
  EXPECT_EQ(tga[2], 1);  // uncompressed, colour-mapped
  EXPECT_EQ(u16At(tga, 5), 256);
  EXPECT_EQ(tga[7], 24);
  EXPECT_EQ(u16At(tga, 12), 300);
  EXPECT_EQ(u16At(tga, 14), 364);
  EXPECT_EQ(tga[16], 8);

  const auto palette = paletteFromBgrTriples(reinterpret_cast<const uint8_t*>(tga.constData() + 18));
  const auto* pixels = reinterpret_cast<const uint8_t*>(tga.constData() + 18 + 768);
  const auto at = [&](int x, int y) { return palette[pixels[y * 300 + x]]; };
  // The game centres its enlargement on (150, 150): the glass must cover that square's middle.
  for (int y = 100; y < 200; ++y)
    for (int x = 100; x < 200; ++x) {
      // An assertion stops at the first wrong pixel instead of reporting up to 10000 of them.
      ASSERT_EQ(at(x, y), kWhite) << x << "," << y;
    }
  for (const auto& [x, y] : {std::pair{0, 0}, {299, 0}, {0, 363}, {299, 363}, {0, 150}, {299, 150}})
    EXPECT_EQ(at(x, y), kBlack) << x << "," << y;
  // No white outside the glass and its rim (the handle must not show the enlargement), and
  // the rim and handle are really drawn.
  int drawn = 0;
  for (int y = 0; y < 364; ++y) {
    for (int x = 0; x < 300; ++x) {
      const double r = std::hypot(x - 150.0, y - 150.0);
      if (r > 128.0) {
        EXPECT_NE(at(x, y), kWhite) << x << "," << y;
      }
      // Any colour other than white or black counts as rim or handle.
      if (at(x, y) != kWhite && at(x, y) != kBlack) ++drawn;
    }
  }
  EXPECT_GT(drawn, 15000);
  EXPECT_NE(at(150, 340), kBlack);  // the handle
}

TEST(ClickSound, ParsesAsTheSoundSystemReadsIt) {
  const QByteArray wave = builtResource("WAVE/159");
  ASSERT_GE(wave.size(), 44);
  EXPECT_EQ(wave.left(4), "RIFF");
  EXPECT_EQ(wave.mid(8, 4), "WAVE");
  // The format chunk's body starts at 20 and its length varies, so later offsets are taken from
  // it. With f = 16 the data tag is at 36, its size at 40 and the samples at 44.
  const uint32_t f = u32At(wave, 16);
  ASSERT_GE(f, 16u);
  EXPECT_EQ(u16At(wave, 20), 1);       // PCM
  EXPECT_EQ(u16At(wave, 22), 1);       // mono
  EXPECT_EQ(u32At(wave, 24), 22000u);  // samples per second
  EXPECT_EQ(u16At(wave, 34), 8);
  EXPECT_EQ(wave.mid(20 + static_cast<int>(f), 4), "data");
  const uint32_t size = u32At(wave, 24 + static_cast<int>(f));
  EXPECT_EQ(size, 3080u);
  ASSERT_GE(static_cast<uint32_t>(wave.size()), 28 + f + size);
  const auto* samples = reinterpret_cast<const uint8_t*>(wave.constData() + 28 + f);
  // A crisp attack near the start, silence (128) at the end so it never ends on a tick.
  int peak = 0;
  // Samples are unsigned 8-bit, so loudness is the distance from 128. At 22000 per second, 300
  // samples are about 14 ms.
  for (int i = 0; i < 300; ++i)
    peak = std::max(peak, std::abs(samples[i] - 128));
  EXPECT_GT(peak, 80);
  for (uint32_t i = size - 40; i < size; ++i)
    EXPECT_NEAR(samples[i], 128, 2) << i;
}

TEST(HelpPage, ExplainsEveryToolbarButtonAndKey) {
  const QString help = QString::fromUtf8(builtResource("HELP/171"));
  ASSERT_TRUE(help.startsWith("<!DOCTYPE html>")) << help.left(40).toStdString();
  // These are exact substring matches, so a tooltip broken up by markup or reworded in the page
  // fails.
  for (const char* tooltip :
       {"Restore puzzle", "Save puzzle", "Sound on/off", "Animation stop/pusk", "Picture show/hide",
        "Magnifying glass", "Set background and buttons color", "To set true orientation pie",
        "To join neighbour pie", "Automatic assemble puzzle", "Increase picture size",
        "Decrease picture size", "Increase window size", "Decrease window size", "Viduvu help", "Top 10",
        "New puzzle from your picture"})
    EXPECT_TRUE(help.contains(tooltip)) << tooltip;
  for (const char* key : {"<kbd>A</kbd>", "<kbd>J</kbd>", "<kbd>P</kbd>", "<kbd>R</kbd>", "<kbd>S</kbd>",
                          "<kbd>V</kbd>", "<kbd>N</kbd>"})
    EXPECT_TRUE(help.contains(key)) << key;
}

}  // namespace
