/*
 * Checks the second archive format, opened from a folder and a file name through an ArchiveFiles
 * that shares open files. Entries and loose blocks are compared with what FormatBWriter was given,
 * and damaged headers must yield a null archive with a reason. A fault inside one entry costs that
 * entry alone, and the archive still opens. ArchiveFiles is declared first in each test, so it
 * outlives the archives using it, and its open count shows whether files are shared and closed.
 */
#include "archive/skin_archive.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "archive/archive_file.h"
#include "archive/zlib_pack.h"
#include "archive_fixture.h"
#include "archive_writer.h"

namespace {

using fixture::bytesOf;

// One entry that packs well, one that does not, and a block with no directory entry that is
// reached through blockRef.
struct Skin {
  std::vector<uint8_t> packable = bytesOf(std::string(5000, 'p'));
  std::vector<uint8_t> noise = fixture::randomBytes(300, 2);
  BlockRef blockRef;
  std::vector<uint8_t> bytes;

  Skin() {
    FormatBWriter writer("kx73.but");
    writer.addEntry("open", storedTag("ani1"), packable);
    writer.addEntry("noise", storedTag("ani1"), noise);
    blockRef = writer.addBlock(packable);
    bytes = writer.finish();
  }
};

TEST(SkinArchive, ReadsEntriesAndBlocks) {
  ArchiveFiles files;
  Skin skin;
  fixture::TempDir dir;
  fixture::writeFile(dir.file("kx73.but"), skin.bytes);
  std::unique_ptr<SkinArchive> archive = SkinArchive::open(files, dir.path().c_str(), "kx73.but", 0);
  ASSERT_NE(archive, nullptr);
  EXPECT_STREQ(archive->name(), "kx73.but");
  EXPECT_EQ(archive->entryCount(), 2u);
  SkinEntryInfo info;
  // Entries count from 0 in the order they were added, so 1 is "noise".
  ASSERT_TRUE(archive->entryAt(1, &info));
  EXPECT_EQ(info.packedSize, info.unpackedSize);  // noise is stored

  uint32_t size = 0;
  const uint8_t* open = archive->entryByName("open", &size);
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(std::vector<uint8_t>(open, open + size), skin.packable);
  EXPECT_EQ(archive->entryByName("open"), open);  // shared
  const uint8_t* noise = archive->entryByName("noise", &size);
  ASSERT_NE(noise, nullptr);
  EXPECT_EQ(std::vector<uint8_t>(noise, noise + size), skin.noise);
  EXPECT_EQ(archive->entryByName("Open"), nullptr);
  // "open" was fetched twice above, so the third call is one more than the references taken.
  archive->releaseEntry("open");
  archive->releaseEntry("open");
  archive->releaseEntry("open");  // below zero stays at zero

  // A block is handed over as memory the caller owns, unlike an entry, which stays shared inside
  // the archive.
  std::unique_ptr<uint8_t[]> block =
      archive->readBlock(skin.blockRef.offset, skin.blockRef.unpackedSize, skin.blockRef.packedSize);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(std::vector<uint8_t>(block.get(), block.get() + 5000), skin.packable);
  EXPECT_EQ(archive->readBlock(0xFFFFF000, 10, 10), nullptr);
}

TEST(SkinArchive, OpenedTwiceSharesOneFile) {
  ArchiveFiles files;
  Skin skin;
  fixture::TempDir dir;
  fixture::writeFile(dir.file("kx73.but"), skin.bytes);
  const uint32_t before = files.openCount();
  {
    std::unique_ptr<SkinArchive> first = SkinArchive::open(files, dir.path().c_str(), "kx73.but", 0);
    // The folder ends in a slash and the name is in capitals, yet both spellings must lead to the
    // file already open.
    std::unique_ptr<SkinArchive> second = SkinArchive::open(files, (dir.path() + "/").c_str(), "KX73.BUT", 0);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(files.openCount(), before + 1);
    // The file must outlive its first user: the count stays, and the second archive can still read
    // an entry.
    first.reset();
    EXPECT_EQ(files.openCount(), before + 1);
    EXPECT_NE(second->entryByName("open"), nullptr);
  }
  EXPECT_EQ(files.openCount(), before);
}

TEST(SkinArchive, DamagedArchivesDoNotOpen) {
  ArchiveFiles files;
  Skin skin;
  fixture::TempDir dir;
  // In this header 40 holds the directory's offset, 48 the entry count and 52 the directory's
  // packed size; each case changes one of them in a fresh copy.
  auto patched = [&](size_t at, uint32_t value) {
    std::vector<uint8_t> b = skin.bytes;
    storeU32(b.data() + at, value);
    return b;
  };
  struct Case {
    std::vector<uint8_t> bytes;
    const char* reason;
  };
  // The header is 56 bytes, so 55 is one short. An entry takes 44: a count of 3 wants 132 bytes
  // where the directory unpacks to 88, and 0x20000000 entries would pass 32 bits.
  const std::vector<Case> cases = {
      {std::vector<uint8_t>(skin.bytes.begin(), skin.bytes.begin() + 55), "no skin header"},
      {patched(48, 0), "no directory entries"},
      {patched(48, 0x20000000), "too many directory entries"},
      {patched(48, 3), "directory does not unpack to its size"},
      {patched(52, 0x7FFFFFFF), "directory past the end of the file"},
      {patched(52, 0), "directory larger than its packing can hold"},
      {patched(40, 4), "directory does not unpack to its size"},  // pointing at the data
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    std::string name = "bad" + std::to_string(i);
    fixture::writeFile(dir.file(name), cases[i].bytes);
    const char* reason = nullptr;
    EXPECT_EQ(SkinArchive::open(files, dir.path().c_str(), name.c_str(), 0, &reason), nullptr) << i;
    EXPECT_STREQ(reason, cases[i].reason) << i;
  }
  EXPECT_EQ(SkinArchive::open(files, dir.path().c_str(), "absent", 0), nullptr);
  // A FIFO or a folder at the skin's name is refused at open, without waiting for a writer.
  ASSERT_EQ(mkfifo(dir.file("fifo.but").c_str(), 0600), 0);
  std::filesystem::create_directory(dir.file("folder.but"));
  EXPECT_EQ(SkinArchive::open(files, dir.path().c_str(), "fifo.but", 0), nullptr);
  EXPECT_EQ(SkinArchive::open(files, dir.path().c_str(), "folder.but", 0), nullptr);
  // Each refused archive must also have let go of its file.
  EXPECT_EQ(files.openCount(), 0u);
}

TEST(SkinArchive, DamagedEntriesGiveNull) {
  ArchiveFiles files;
  // One entry whose index field points outside the directory, one whose block is not zlib.
  std::vector<uint8_t> directory(88, 0);
  // "lost" has equal sizes, 10 and 10, and would pass as a stored block; its only fault is the
  // index 7 at offset 24 in a directory of two.
  storeU32(directory.data(), storedTag("ani1"));
  storeU32(directory.data() + 8, 10);
  storeU32(directory.data() + 12, 10);
  storeU32(directory.data() + 24, 7);
  putName(directory.data() + 28, "lost");
  storeU32(directory.data() + 44, storedTag("ani1"));
  // "junk" has a valid index but claims 100 bytes from 10, so the sizes differ and the block must
  // go through zlib, which cannot decode noise.
  storeU32(directory.data() + 44 + 8, 100);
  storeU32(directory.data() + 44 + 12, 10);
  storeU32(directory.data() + 44 + 24, 1);
  putName(directory.data() + 44 + 28, "junk");
  uint8_t* packed = nullptr;
  uint32_t packedSize = 0;
  ASSERT_TRUE(zpack(directory.data(), 88, &packed, &packedSize));
  std::vector<uint8_t> bytes(56, 0);
  // Data starts right after the 56-byte header, and the 10 bytes of junk put the directory at 66.
  // The inserts below must keep this order.
  storeU32(bytes.data() + 36, 56);
  storeU32(bytes.data() + 40, 66);
  storeU32(bytes.data() + 48, 2);
  storeU32(bytes.data() + 52, packedSize);
  std::vector<uint8_t> junk = fixture::randomBytes(10, 4);
  bytes.insert(bytes.end(), junk.begin(), junk.end());
  bytes.insert(bytes.end(), packed, packed + packedSize);
  // zpack allocated the buffer; its bytes have been copied, so it can go before the archive is
  // opened.
  delete[] packed;
  fixture::TempDir dir;
  fixture::writeFile(dir.file("x.but"), bytes);
  std::unique_ptr<SkinArchive> archive = SkinArchive::open(files, dir.path().c_str(), "x.but", 0);
  // The header and directory are sound, so opening succeeds and the faults show up only when the
  // entries are asked for.
  ASSERT_NE(archive, nullptr);
  EXPECT_EQ(archive->entryByName("lost"), nullptr);
  EXPECT_EQ(archive->entryByName("junk"), nullptr);
}

}  // namespace
