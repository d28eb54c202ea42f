// The skin and end archives, read through the program's own archive readers and sprites.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "archive/archive_tags.h"
#include "archive/skin_archive.h"
#include "archive/sprite_animation.h"
#include "archive/sprite_image.h"
#include "resource_bytes.h"

namespace {

struct ButtonFrameInfo {
  // Both corners are inclusive: a frame from 0 to 31 is 32 pixels wide.
  int x0, y0, x1, y1;
  int bitsPerPixel;
  int drawn;  // pixels that are not transparent
};

// Reads every frame of an "ani1" entry as the skinned button loads it.
std::vector<ButtonFrameInfo> buttonFrames(SkinArchive& skin, const char* name) {
  std::vector<ButtonFrameInfo> frames;
  uint32_t size = 0;
  const uint8_t* data = skin.entryByName(name, &size);
  if (!data) return frames;
  // QByteArray copies the bytes here, so the entry can still be read after the archive is told to
  // release its own data.
  QByteArray entry(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  skin.releaseEntry(name);
  const uint32_t count = u32At(entry, 0);
  // The frame table must fit in the entry before it is walked: 6 frames need 24 + 96 = 120 bytes.
  if (24 + 16 * static_cast<qsizetype>(count) > entry.size()) return frames;
  for (uint32_t i = 0; i < count; ++i) {
    const int at = 24 + 16 * static_cast<int>(i);
    const uint32_t offset = u32At(entry, at + 4), unpacked = u32At(entry, at + 8),
                   packed = u32At(entry, at + 12);
    const auto bytes = skin.readBlock(offset, unpacked, packed);
    // A bad block discards the frames read so far, so callers get an empty list, never a partial
    // one that could pass their checks.
    if (!bytes) return {};
    const QByteArray block(reinterpret_cast<const char*>(bytes.get()), static_cast<qsizetype>(unpacked));
    ButtonFrameInfo f{static_cast<int>(u32At(block, 0)),
                      static_cast<int>(u32At(block, 4)),
                      static_cast<int>(u32At(block, 8)),
                      static_cast<int>(u32At(block, 12)),
                      u16At(block, 16 + 14),
                      0};
    const int w = f.x1 - f.x0 + 1, h = f.y1 - f.y0 + 1;
    if (w <= 0 || h <= 0) return {};
    // 8-bit rows are padded to 4 bytes, so 30 pixels take 32. Any other depth is read as 4 bytes a
    // pixel, which needs no padding.
    const int rowBytes = f.bitsPerPixel == 8 ? (w + 3) & ~3 : w * 4;
    // Pixels start after the 16-byte rectangle and 40-byte bitmap header, and for 8-bit frames
    // also after 256 palette colours of 4 bytes: at 56 or 1080.
    const int rows = 56 + (f.bitsPerPixel == 8 ? 1024 : 0);
    if (block.size() < rows + rowBytes * h) return {};
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        // The cast matters where char is signed: an index of 200 would otherwise become -56 and
        // point before the palette.
        const uint32_t c = f.bitsPerPixel == 8
                               ? u32At(block, 56 + 4 * static_cast<uint8_t>(block[rows + y * rowBytes + x]))
                               : u32At(block, rows + y * rowBytes + 4 * x);
        // Transparency is decided by colour, not by palette index: a pixel of either depth counts
        // as drawn when its 32-bit colour is not 0.
        if (c != 0) ++f.drawn;
      }
    }
    frames.push_back(f);
  }
  return frames;
}

class SkinResource : public testing::Test {
 protected:
  // The skin is opened by directory and file name, so the built resource is first written to a
  // temporary file. It is closed before the open so that buffered bytes reach the disk. A failed
  // ASSERT here keeps the test body from running with a null skin.
  void SetUp() override {
    ASSERT_TRUE(m_dir.isValid());
    QFile out(m_dir.filePath("kx73.but"));
    const QByteArray bytes = builtResource("KX73BUT/190");
    ASSERT_FALSE(bytes.isEmpty());
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    out.close();
    m_skin = SkinArchive::open(m_skinFiles, m_dir.path().toLocal8Bit().constData(), "kx73.but", 0);
    ASSERT_NE(m_skin, nullptr);
  }
  // Members are destroyed in reverse order: the skin, then the files it was opened through, then
  // the directory with the file in it.
  QTemporaryDir m_dir;
  ArchiveFiles m_skinFiles;
  std::unique_ptr<SkinArchive> m_skin;
};

// These are 21 of the 24 entries. The tests require each of them by name and hold the remaining
// sets only to the general frame rules.
const char* const kToolbarImages[] = {"load1", "load2", "save",   "sound1", "sound2", "eye",   "lupa1",
                                      "lupa2", "bk",    "compas", "join",   "auto1",  "auto2", "pole",
                                      "win",   "help",  "ten",    "home",   "new1",   "new2",  "new3"};

TEST_F(SkinResource, HoldsTwentyFourButtonImageSetsWithEveryToolbarName) {
  EXPECT_STREQ(m_skin->name(), "kx73.but");
  ASSERT_EQ(m_skin->entryCount(), 24u);
  std::set<std::string> names;
  for (uint32_t i = 0; i < m_skin->entryCount(); ++i) {
    SkinEntryInfo info;
    ASSERT_TRUE(m_skin->entryAt(i, &info));
    EXPECT_EQ(info.tag, kTagButtonImages) << info.name;
    EXPECT_EQ(info.index, i);
    names.insert(info.name);
  }
  for (const char* name : kToolbarImages)
    EXPECT_TRUE(names.count(name)) << name;
}

TEST_F(SkinResource, EveryFrameFitsItsButtonAndBothDepthsAreUsed) {
  const std::set<std::string> toolbar(std::begin(kToolbarImages), std::end(kToolbarImages));
  std::set<int> depths;
  for (uint32_t i = 0; i < m_skin->entryCount(); ++i) {
    SkinEntryInfo info;
    ASSERT_TRUE(m_skin->entryAt(i, &info));
    const std::string name = info.name;
    const auto frames = buttonFrames(*m_skin, info.name);
    ASSERT_FALSE(frames.empty()) << name;
    // rfind from position 0 matches only a prefix, so names that begin with "home" get a 64-pixel
    // button and the others 32.
    const int width = name.rfind("home", 0) == 0 ? 64 : 32;
    // Hover loops run 6 to 12 frames; the entry animation may be shorter.
    if (toolbar.count(name) && name != "load1") {
      EXPECT_GE(frames.size(), 6u) << name;
      EXPECT_LE(frames.size(), 12u) << name;
    }
    // x1 and y1 are the last pixels covered, so they must be below the button's size: 31 is the
    // largest x1 on a 32-pixel button. The minimum of drawn pixels catches frames that decode but
    // are blank or nearly so.
    for (const auto& f : frames) {
      EXPECT_GE(f.x0, 0) << name;
      EXPECT_GE(f.y0, 0) << name;
      EXPECT_LT(f.x1, width) << name;
      EXPECT_LT(f.y1, 32) << name;
      EXPECT_GT(f.drawn, 40) << name;
      depths.insert(f.bitsPerPixel);
    }
  }
  // Equality of the sets checks two things: both depths occur, and no other depth does.
  EXPECT_EQ(depths, (std::set<int>{8, 32}));
}

TEST_F(SkinResource, SizeAnimationsGrowForwards) {
  // Played forwards "pole" and "win" grow; the Decrease buttons play them backwards.
  for (const char* name : {"pole", "win"}) {
    const auto frames = buttonFrames(*m_skin, name);
    ASSERT_GE(frames.size(), 2u);
    // Neighbouring frames may be equally wide but never narrower. Comparing x1 - x0 leaves out the
    // same + 1 on both sides.
    for (size_t i = 1; i < frames.size(); ++i) {
      EXPECT_GE(frames[i].x1 - frames[i].x0, frames[i - 1].x1 - frames[i - 1].x0) << name << " frame " << i;
    }
    // Width alone could stay constant, so the drawn area must also more than double: from 100
    // pixels to at least 201.
    EXPECT_GT(frames.back().drawn, frames.front().drawn * 2) << name;
  }
}

class EndArchive : public testing::Test {
 protected:
  void SetUp() override {
    m_bytes = builtResource("FINITA/196");
    ASSERT_GE(m_bytes.size(), 40);
    // The archive receives a pointer into m_bytes, which stays unchanged and, being declared
    // first, is destroyed after the archive.
    m_archive = std::make_unique<Archive>(reinterpret_cast<const uint8_t*>(m_bytes.constData()),
                                          static_cast<uint32_t>(m_bytes.size()));
  }
  QByteArray m_bytes;
  std::unique_ptr<Archive> m_archive;
};

TEST_F(EndArchive, DirectoryIsPackedWithMethodThree) {
  EXPECT_EQ(m_bytes.left(4), "0cra");
  const uint32_t directory = u32At(m_bytes, 24);
  EXPECT_EQ(u32At(m_bytes, 28), 3u);
  // Three directory records of 40 bytes would take 120 bytes unpacked, so another stored size
  // means the directory is packed.
  EXPECT_NE(u32At(m_bytes, 32), 3u * 40u);
  // Stops before the offset is used as an index. The byte found there is the method of the packed
  // directory block.
  ASSERT_LT(directory, static_cast<uint32_t>(m_bytes.size()));
  EXPECT_EQ(m_bytes[directory], 3);
  ASSERT_TRUE(m_archive->hasDirectory());
  EXPECT_EQ(m_archive->entryTag("make"), kTagImage);
  EXPECT_EQ(m_archive->entryTag("vorel"), kTagAnimation);
  ArchiveEntryInfo third;
  ASSERT_TRUE(m_archive->entryAt(2, &third));
  EXPECT_EQ(third.tag, kTagAnimation);
  // Names are matched with case: "make" exists, "Make" does not.
  EXPECT_FALSE(m_archive->hasEntry("Make"));
}

TEST_F(EndArchive, BannerAndLinkLoadWithTheirGeometry) {
  SpriteImage* make = m_archive->objectByName("make");
  ASSERT_NE(make, nullptr);
  make->load();
  ASSERT_TRUE(make->isLoaded());
  const SpriteGeometry& g = make->geometry();
  EXPECT_EQ(g.anchorX, 208);
  EXPECT_EQ(g.anchorY, 98);
  EXPECT_EQ(g.dx, -190);
  EXPECT_EQ(g.dy, -84);
  EXPECT_EQ(g.width, 381);
  EXPECT_EQ(g.height, 84);

  // objectByName returns the base sprite type, so the cast also proves that the animation tag
  // produced an animation. Null ends the test before load is called on it.
  auto* vorel = dynamic_cast<SpriteAnimation*>(m_archive->objectByName("vorel"));
  ASSERT_NE(vorel, nullptr);
  vorel->load();
  ASSERT_TRUE(vorel->isLoaded());
  EXPECT_EQ(vorel->frameCount(), 2u);
  // The link's two looks differ and have one size, so it does not jump under the pointer.
  const int width = vorel->geometry().width, height = vorel->geometry().height;
  // The resting look is copied before the message switches the sprite to its second frame, so the
  // two can be compared afterwards.
  std::vector<uint8_t> rest(vorel->pixels(), vorel->pixels() + width * height);
  vorel->message(sprite_message::kFaze, 1);
  EXPECT_EQ(vorel->currentFrame(), 1);
  EXPECT_EQ(vorel->geometry().width, width);
  EXPECT_EQ(vorel->geometry().height, height);
  std::vector<uint8_t> hot(vorel->pixels(), vorel->pixels() + width * height);
  EXPECT_NE(rest, hot);
  EXPECT_GE(width, 381);  // as wide as the banner: drawn and clickable areas coincide
}

TEST_F(EndArchive, BannerDrawsWithTransparencyOntoTheBoard) {
  SpriteImage* make = m_archive->objectByName("make");
  ASSERT_NE(make, nullptr);
  make->load();
  // The fill value marks untouched pixels, so whatever differs from it afterwards was drawn by the
  // banner.
  std::vector<uint16_t> pixels(400 * 120, 0x1234);
  PixelBuffer board;
  board.pixels = reinterpret_cast<uint8_t*>(pixels.data());
  board.width = 400;
  board.height = 120;
  // The pitch is in bytes: 400 pixels of 2 bytes.
  board.pitch = 800;
  // From 10,10 the 381 x 84 banner reaches column 390 and row 93, inside the 400 x 120 board.
  // Nothing is clipped, so the count of changed pixels can be measured against the full 32004.
  make->drawAt(board, 10, 10);
  int changed = 0;
  for (uint16_t p : pixels)
    changed += p != 0x1234;
  // Most of the banner is drawn, and its corners stay see-through.
  EXPECT_GT(changed, 381 * 84 / 2);
  // Strictly fewer than the whole area: at least one pixel must let the board through, and the
  // next check names the top left corner.
  EXPECT_LT(changed, 381 * 84);
  EXPECT_EQ(pixels[10 * 400 + 10], 0x1234);
}

}  // namespace
