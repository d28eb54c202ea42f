// The packer as content builds use it: a manifest of pictures, sounds and text in, an archive
// out that the game's readers read back, the same bytes on every run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "archive/archive.h"
#include "archive/skin_archive.h"
#include "archive/sprite_animation.h"
#include "archive_fixture.h"

namespace {

// A 24-bit BMP, bottom-up rows, each pixel from f(x, y) as 0xRRGGBB.
template <typename F>
std::vector<uint8_t> bmp(int32_t w, int32_t h, F f) {
  // BMP rows are padded to a multiple of 4 bytes: 3 pixels take 9 bytes and get a row of 12, while
  // 300 pixels take 900 and need no padding.
  const uint32_t row = (static_cast<uint32_t>(w) * 3 + 3) & ~3u;
  std::vector<uint8_t> out{'B', 'M'};
  // File size, a zero for the reserved fields, then the pixel offset: 14 bytes of file header plus
  // 40 of info header. The six zero words after the plane count and depth fill those 40 bytes, and
  // the first of them means uncompressed.
  appendU32(out, 54 + row * h);
  appendU32(out, 0);
  appendU32(out, 54);
  appendU32(out, 40);
  appendI32(out, w);
  appendI32(out, h);
  out.insert(out.end(), {1, 0, 24, 0});
  for (int i = 0; i < 6; ++i)
    appendU32(out, 0);
  // A positive height tells readers that the bottom row is stored first, so y counts down while f
  // still sees y = 0 as the top row.
  for (int32_t y = h - 1; y >= 0; --y) {
    size_t start = out.size();
    for (int32_t x = 0; x < w; ++x) {
      uint32_t c = f(x, y);
      // Lowest byte first turns 0xRRGGBB into the blue, green, red order a BMP stores.
      out.insert(out.end(),
                 {static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c >> 16)});
    }
    out.resize(start + row, 0);
  }
  return out;
}

// Builds a mono 8-bit PCM file at 22050 Hz: a 44-byte header, then a square wave of 20 samples a
// period, ten at 168 and ten at 88 around the unsigned midpoint 128. With one byte a sample, the
// byte rate equals the sample rate and the sample count is also the data size.
std::vector<uint8_t> wave(uint32_t samples) {
  std::vector<uint8_t> out{'R', 'I', 'F', 'F'};
  appendU32(out, 36 + samples);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  appendU32(out, 16);
  out.insert(out.end(), {1, 0, 1, 0});
  appendU32(out, 22050);
  appendU32(out, 22050);
  out.insert(out.end(), {1, 0, 8, 0, 'd', 'a', 't', 'a'});
  appendU32(out, samples);
  for (uint32_t i = 0; i < samples; ++i)
    out.push_back(static_cast<uint8_t>(128 + (i % 20 < 10 ? 40 : -40)));
  return out;
}

// The command goes through the shell, so redirections in the arguments work, but paths are not
// quoted and must hold no spaces. The tests compare the result only with 0, because the form of
// other values depends on the platform.
int run(const std::string& arguments) {
  return std::system((std::string(VVPACK_PATH) + " " + arguments).c_str());
}

class VvpackTool : public ::testing::Test {
 protected:
  // Manifests name these inputs without a directory, so they are written beside the manifests. The
  // colour formula passes 24 bits from x = 254 on, hence the mask, and its 600 distinct colours
  // cannot fit a 256-colour palette. Both rows of dot.bmp are black, white, black.
  void SetUp() override {
    fixture::writeFile(dir.file("many.bmp"), bmp(300, 2, [](int32_t x, int32_t y) {
                         return static_cast<uint32_t>(x * 0x010305 + y * 0x400000) & 0xFFFFFF;
                       }));
    fixture::writeFile(dir.file("dot.bmp"),
                       bmp(3, 2, [](int32_t x, int32_t) { return x == 1 ? 0xFFFFFFu : 0u; }));
    fixture::writeFile(dir.file("beep.wav"), wave(500));
    fixture::writeFile(dir.file("script.txt"), fixture::bytesOf("gla0 make 1\r\n0\n"));
  }
  std::string manifest(const std::string& name, const std::string& text) {
    fixture::writeFile(dir.file(name), fixture::bytesOf(text));
    return dir.file(name);
  }
  fixture::TempDir dir;
};

TEST_F(VvpackTool, PacksFormatAEntriesThatReadBack) {
  std::string m = manifest("scene.txt",
                           "# a scene\n"
                           "archive A scene.kvf\n"
                           "directory-method lzss\n"
                           "image back fon0 many.bmp\n"
                           "image make gla0 dot.bmp anchor=208,98 edge=-190,-84\n"
                           "method lzh\n"
                           "animation walk aniW edge=1,0\n"
                           "  frame dot.bmp\n"
                           "  frame many.bmp anchor=5,5\n"
                           "  sound 1 beep\n"
                           "end\n"
                           "sound beep wave beep.wav\n"
                           "text scene.scn scn0 script.txt\n"
                           "view peek dot.bmp back\n"
                           "raw blob dat0 script.txt\n");
  ASSERT_EQ(run("pack " + m + " " + dir.file("scene.kvf") + " --depfile " + dir.file("scene.d")), 0);
  std::vector<uint8_t> bytes = fixture::readFile(dir.file("scene.kvf"));
  // The second run has another output name and no depfile, so equal bytes also show that neither
  // option leaves a trace in the archive.
  ASSERT_EQ(run("pack " + m + " " + dir.file("again.kvf")), 0);
  EXPECT_EQ(fixture::readFile(dir.file("again.kvf")), bytes);
  EXPECT_EQ(bytes[40], 2);  // the directory is packed with LZSS
  EXPECT_FALSE(fixture::readFile(dir.file("scene.d")).empty());

  Archive archive(bytes.data(), static_cast<uint32_t>(bytes.size()));
  EXPECT_STREQ(archive.name(), "scene.kvf");
  // Counts back, make, walk, beep, scene.scn, peek and blob. The sound line inside the animation
  // refers to beep, which is defined only further down, and adds no entry.
  EXPECT_EQ(archive.entryCount(), 7u);
  SpriteImage* make = archive.objectByName("make");
  make->load();
  ASSERT_TRUE(make->isLoaded());
  EXPECT_EQ(make->geometry().anchorX, 208);
  EXPECT_EQ(make->geometry().dx, -190);
  EXPECT_EQ(make->geometry().width, 3);
  // Black in a transparent kind is kept visible as the darkest green; white stays white.
  EXPECT_EQ(make->palette()[make->pixels()[0]], 0x0020);
  EXPECT_EQ(make->palette()[make->pixels()[1]], 0xFFFF);

  SpriteImage* back = archive.objectByName("back");
  back->load();
  ASSERT_TRUE(back->isLoaded());
  EXPECT_EQ(back->geometry().width, 300);
  // 600 colours quantised to 256: each pixel is near its source.
  int worst = 0;
  // Only the top row is compared, where y = 0 drops the second term of the colour formula.
  // Channels are compared one by one, so the limit applies to the largest error in a single
  // channel, not to a sum.
  for (int32_t x = 0; x < 300; ++x) {
    uint32_t c = static_cast<uint32_t>(x * 0x010305) & 0xFFFFFF;
    uint32_t shown = pixelToRgb32(back->palette()[back->pixels()[x]]);
    for (int ch = 0; ch < 3; ++ch) {
      worst = std::max(worst, std::abs(static_cast<int>((c >> (8 * ch)) & 0xFF) -
                                       static_cast<int>((shown >> (8 * ch)) & 0xFF)));
    }
  }
  EXPECT_LT(worst, 48);

  auto* walk = dynamic_cast<SpriteAnimation*>(archive.objectByName("walk"));
  ASSERT_NE(walk, nullptr);
  walk->load();
  // Frames count from 0, so this selects many.bmp. Its anchor comes from its own frame line, while
  // dx comes from edge=1,0 on the animation line, since the frame sets no edge.
  walk->message(sprite_message::kFaze, 1);
  EXPECT_EQ(walk->currentFrame(), 1);
  EXPECT_EQ(walk->geometry().anchorX, 5);
  EXPECT_EQ(walk->geometry().dx, 1);

  uint32_t size = 0;
  const uint8_t* beep = archive.soundEntryData("beep", &size);
  ASSERT_NE(beep, nullptr);
  // 30 bytes cannot hold 500 samples: this data describes the sound, with the rate at 4 and the
  // sample count at 22.
  EXPECT_EQ(size, 30u);
  EXPECT_EQ(loadU32(beep + 4), 22050u);
  EXPECT_EQ(loadU32(beep + 22), 500u);

  ASSERT_EQ(run("extract " + dir.file("scene.kvf") + " scene.scn " + dir.file("out.scn")), 0);
  // Each line end, CRLF or LF, comes back as one NUL: 11 characters and a NUL, then '0' and a NUL,
  // 14 bytes. The length is passed because of the inner NUL, and the literal is split because \00
  // would be read as a single octal escape.
  EXPECT_EQ(fixture::readFile(dir.file("out.scn")), fixture::bytesOf(std::string("gla0 make 1\0"
                                                                                 "0\0",
                                                                                 14)));
  EXPECT_EQ(run("list " + dir.file("scene.kvf") + " > " + dir.file("list.txt")), 0);
  std::vector<uint8_t> listing = fixture::readFile(dir.file("list.txt"));
  EXPECT_NE(std::string(listing.begin(), listing.end()).find("aniW walk"), std::string::npos);
}

TEST_F(VvpackTool, PacksButtonImageSets) {
  std::string m = manifest("skin.txt",
                           "archive B kx73.but\n"
                           "buttons open offset=3,4 depth=8\n"
                           "  frame many.bmp at=1,2\n"
                           "  frame dot.bmp\n"
                           "end\n"
                           "buttons save\n"
                           "  frame dot.bmp\n"
                           "end\n");
  ASSERT_EQ(run("pack " + m + " " + dir.file("kx73.but")), 0);
  // Declared before the skin opened through it, so it is destroyed after the skin.
  ArchiveFiles files;
  std::unique_ptr<SkinArchive> skin = SkinArchive::open(files, dir.path().c_str(), "kx73.but", 0);
  ASSERT_NE(skin, nullptr);
  uint32_t size = 0;
  const uint8_t* open = skin->entryByName("open", &size);
  ASSERT_NE(open, nullptr);
  // A 24-byte head, then a 16-byte record for each frame, which gives the offset, unpacked size
  // and packed size of its block at 4, 8 and 12.
  ASSERT_EQ(size, 24u + 2 * 16);
  EXPECT_EQ(loadU32(open), 2u);
  EXPECT_EQ(loadI32(open + 4), 3);
  EXPECT_EQ(loadI32(open + 8), 4);
  std::unique_ptr<uint8_t[]> frame =
      skin->readBlock(loadU32(open + 24 + 4), loadU32(open + 24 + 8), loadU32(open + 24 + 12));
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(loadI32(frame.get()), 1);
  EXPECT_EQ(loadI32(frame.get() + 8), 300);  // x1 = 1 + 300 - 1
  EXPECT_EQ(loadI32(frame.get() + 12), 3);
  EXPECT_EQ(frame[16 + 14], 8);  // bits per pixel
  // Rectangle, bitmap header, 256 palette colours of 4 bytes, and two rows of 300 bytes, already a
  // multiple of 4: 1680 bytes.
  EXPECT_EQ(loadU32(open + 24 + 8), 16u + 40 + 1024 + 300 * 2);

  const uint8_t* save = skin->entryByName("save", &size);
  ASSERT_NE(save, nullptr);
  std::unique_ptr<uint8_t[]> pixels =
      skin->readBlock(loadU32(save + 28), loadU32(save + 32), loadU32(save + 36));
  ASSERT_NE(pixels, nullptr);
  // Without depth= the frames are 32-bit and have no palette, so pixels begin at 16 + 40 = 56.
  EXPECT_EQ(pixels[16 + 14], 32);
  EXPECT_EQ(loadU32(pixels.get() + 56), 0x000001u);  // opaque black is not transparent
  EXPECT_EQ(loadU32(pixels.get() + 60), 0xFFFFFFu);
}

TEST_F(VvpackTool, RefusesBadManifests) {
  // The pictures named here exist, except missing.bmp, so a refusal comes from the manifest
  // itself. Among the cases are a 19-character archive name, a repeated entry name, an animation
  // without its end, a three-letter tag, half an anchor pair, and entries placed in the other
  // archive format.
  const std::vector<std::string> bad = {
      "archive C x\n",
      "archive A name-longer-than-15\n",
      "archive A x\nimage a gla0 missing.bmp\n",
      "archive A x\nimage a gla0 dot.bmp\nimage a gla0 dot.bmp\n",
      "archive A x\nanimation w ani0\n frame dot.bmp\n",
      "archive A x\nanimation w ani0\n sound 0 beep\nend\n",
      "archive A x\nbuttons b\n frame dot.bmp\nend\n",
      "archive B x\nimage a gla0 dot.bmp\n",
      "archive A x\nimage a gla dot.bmp\n",
      "archive A x\nimage a gla0 dot.bmp anchor=1\n",
      "archive A x\nsound s wave script.txt\n",
      "archive A x\nfrobnicate\n",
  };
  for (size_t i = 0; i < bad.size(); ++i) {
    std::string m = manifest("bad" + std::to_string(i) + ".txt", bad[i]);
    EXPECT_NE(run("pack " + m + " " + dir.file("bad.out") + " 2>/dev/null"), 0) << bad[i];
  }
  // The runs share one output path, and a refused manifest must leave no archive there.
  EXPECT_FALSE(std::filesystem::exists(dir.file("bad.out")));
}

}  // namespace
