/*
 * Checks the packed file format and the file handling around it: blocksOf decodes the bytes on
 * disk with zlib alone, while PackedFileStream reads back what it wrote. A block is two
 * little-endian 32-bit words, the raw block size and the stored length, followed by the payload.
 * The failure tests rest on one rule: new content goes to a temporary in the same folder and takes
 * the save's name only when the stream is closed without an error. Each test has its own TempDir,
 * so counting the folder's entries shows whether a temporary was left behind.
 */
#include "saves/packed_file_stream.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "temp_dir.h"

namespace {

constexpr uint32_t kBlock = PackedFileStream::kBlockSize;

// Reads a little-endian word by starting at its last byte: 00 01 00 00 gives 256. Four bytes must
// follow offset.
uint32_t u32At(const std::vector<uint8_t>& bytes, size_t offset) {
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i)
    value = (value << 8) | bytes[offset + i];
  return value;
}

// Bytes that deflate cannot shrink, the same for the same seed, so a test can call it again for
// the expected content. The byte is taken from bits 23 to 30 because the low bits of such a
// generator repeat after short periods.
std::vector<uint8_t> noise(size_t size, uint32_t seed) {
  std::vector<uint8_t> bytes(size);
  for (auto& b : bytes) {
    seed = seed * 1103515245u + 12345u;
    b = static_cast<uint8_t>(seed >> 23);
  }
  return bytes;
}

// Compressible content: runs of 7 equal bytes with the values 0 to 12, repeating every 91 bytes.
// Byte 700, for example, is 100 % 13 = 9.
std::vector<uint8_t> pattern(size_t size) {
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; ++i)
    bytes[i] = static_cast<uint8_t>((i / 7) % 13);
  return bytes;
}

// The result of write is not looked at because a failure stays with the stream and makes close
// return false.
bool writeFile(const std::string& path, const std::vector<uint8_t>& content) {
  PackedFileStream out(path, true);
  out.write(content.data(), content.size());
  return out.close();
}

// The raw blocks of a packed file, unpacked, with their stored lengths.
struct Block {
  // Length of the payload on disk; kBlock itself marks a payload that was not compressed.
  uint32_t storedLength;
  std::vector<uint8_t> raw;
};

// Uses EXPECT throughout, since the ASSERT macros cannot be used in a function that returns a
// value.
std::vector<Block> blocksOf(const std::vector<uint8_t>& file) {
  std::vector<Block> blocks;
  size_t at = 0;
  while (at < file.size()) {
    EXPECT_EQ(u32At(file, at), kBlock);
    Block block{u32At(file, at + 4), std::vector<uint8_t>(kBlock)};
    const uint8_t* payload = file.data() + at + 8;
    if (block.storedLength == kBlock) {
      std::memcpy(block.raw.data(), payload, kBlock);
    } else {
      // In and out for uncompress: the room available before the call, the bytes produced after
      // it. A packed block must fill the whole raw block, even the last one.
      uLongf size = kBlock;
      EXPECT_EQ(uncompress(block.raw.data(), &size, payload, block.storedLength), Z_OK);
      EXPECT_EQ(size, kBlock);
    }
    at += 8 + block.storedLength;
    blocks.push_back(std::move(block));
  }
  // The blocks must end exactly at the end of the file: there is no trailer and no block count.
  EXPECT_EQ(at, file.size());
  return blocks;
}

TEST(PackedFileStream, BlockCountFollowsTheLogicalLength) {
  TempDir dir;
  struct Case {
    size_t length;
    size_t blocks;
  };
  // The edges of the rounding up: no content makes an empty file, exactly kBlock bytes stay in one
  // block, and one byte more opens a second.
  for (Case c :
       {Case{0, 0}, Case{1, 1}, Case{61000, 1}, Case{kBlock, 1}, Case{kBlock + 1, 2}, Case{3 * kBlock, 3}}) {
    std::string path = dir.file("len" + std::to_string(c.length) + ".pzk");
    std::vector<uint8_t> content = pattern(c.length);
    ASSERT_TRUE(writeFile(path, content));
    std::vector<Block> blocks = blocksOf(readBytes(path));
    ASSERT_EQ(blocks.size(), c.blocks) << c.length;
    for (size_t i = 0; i < c.length; ++i)
      ASSERT_EQ(blocks[i / kBlock].raw[i % kBlock], content[i]) << c.length;
    for (const Block& block : blocks)
      EXPECT_LT(block.storedLength, kBlock) << "a patterned block packs";

    // For length 0 this reads nothing from an empty file and succeeds, because a block is needed
    // only once a byte is asked for.
    PackedFileStream in(path, false);
    std::vector<uint8_t> back(c.length);
    EXPECT_TRUE(in.read(back.data(), back.size()));
    EXPECT_EQ(back, content);
  }
}

TEST(PackedFileStream, LastBlockCarriesZerosThenLeftoversOfThePreviousBlock) {
  TempDir dir;
  std::vector<uint8_t> content = pattern(kBlock + 1);
  content[kBlock] = 0xEE;
  ASSERT_TRUE(writeFile(dir.file("a.pzk"), content));
  std::vector<Block> blocks = blocksOf(readBytes(dir.file("a.pzk")));
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[1].raw[0], 0xEE);
  // The second block has one byte of content; from offset 1 on it still holds what the first block
  // had there, because the writer's buffer is not cleared between blocks.
  EXPECT_TRUE(std::equal(blocks[1].raw.begin() + 1, blocks[1].raw.end(), content.begin() + 1));

  ASSERT_TRUE(writeFile(dir.file("b.pzk"), {1, 2, 3}));
  std::vector<Block> single = blocksOf(readBytes(dir.file("b.pzk")));
  ASSERT_EQ(single.size(), 1u);
  // In a first block nothing was in the buffer before, so the rest after the three bytes is zero.
  EXPECT_TRUE(std::all_of(single[0].raw.begin() + 3, single[0].raw.end(), [](uint8_t b) { return b == 0; }));
}

TEST(PackedFileStream, IncompressibleBlockIsStoredVerbatim) {
  TempDir dir;
  std::vector<uint8_t> content = noise(kBlock, 7);
  ASSERT_TRUE(writeFile(dir.file("n.pzk"), content));
  std::vector<uint8_t> file = readBytes(dir.file("n.pzk"));
  // The 8 header bytes are the whole cost of a block that does not pack. The stored length kBlock
  // tells the reader to copy the payload instead of inflating it.
  ASSERT_EQ(file.size(), 8u + kBlock);
  EXPECT_EQ(u32At(file, 4), kBlock);
  EXPECT_TRUE(std::equal(content.begin(), content.end(), file.begin() + 8));

  PackedFileStream in(dir.file("n.pzk"), false);
  std::vector<uint8_t> back(kBlock);
  EXPECT_TRUE(in.read(back.data(), back.size()));
  EXPECT_EQ(back, content);
}

TEST(PackedFileStream, DamagedFilesFailAndStayFailed) {
  TempDir dir;
  std::vector<uint8_t> good;
  ASSERT_TRUE(writeFile(dir.file("good.pzk"), pattern(1000)));
  good = readBytes(dir.file("good.pzk"));
  std::vector<uint8_t> verbatim;
  ASSERT_TRUE(writeFile(dir.file("raw.pzk"), noise(kBlock, 3)));
  verbatim = readBytes(dir.file("raw.pzk"));
  ASSERT_EQ(u32At(verbatim, 4), kBlock);

  // Both helpers take the bytes by value, so good and verbatim stay intact for the next case.
  auto withU32 = [](std::vector<uint8_t> bytes, size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i)
      bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
    return bytes;
  };
  auto cut = [](std::vector<uint8_t> bytes, size_t size) {
    bytes.resize(size);
    return bytes;
  };
  std::vector<uint8_t> flipped = good;
  // Offset 12 is the fifth payload byte, behind the 8 header bytes and the two-byte zlib header,
  // so the damage hits the compressed data itself.
  flipped[12] ^= 0xFF;
  // A zlib stream that inflates to fewer bytes than a block.
  std::vector<uint8_t> shortBlock(200);
  std::vector<uint8_t> packedShort(300);
  uLongf packedSize = packedShort.size();
  compress2(packedShort.data(), &packedSize, shortBlock.data(), shortBlock.size(), 9);
  packedShort.resize(packedSize);
  // Both header words are right for this payload, which leaves the inflated size, 200 bytes
  // instead of kBlock, as the one thing wrong.
  std::vector<uint8_t> shortInflate = withU32(withU32(std::vector<uint8_t>(8), 0, kBlock), 4, packedSize);
  shortInflate.insert(shortInflate.end(), packedShort.begin(), packedShort.end());

  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases = {
      {"empty file", {}},
      {"header cut", cut(good, 5)},
      {"payload cut", cut(good, good.size() - 1)},
      {"verbatim payload cut", cut(verbatim, verbatim.size() - 10)},
      {"raw length not a block", withU32(good, 0, kBlock - 1)},
      {"stored length beyond any packing", withU32(verbatim, 4, PackedFileStream::kScratchSize + 1)},
      {"corrupt zlib", flipped},
      {"inflates short", shortInflate},
  };
  for (const Case& c : cases) {
    std::string path = dir.file("bad.pzk");
    writeBytes(path, c.bytes);
    PackedFileStream in(path, false);
    uint8_t byte = 0;
    EXPECT_FALSE(in.read(&byte, 1)) << c.what;
    EXPECT_TRUE(in.failed()) << c.what;
    // Reading zero bytes needs no data and would succeed on a good stream, so a false here can
    // come only from the earlier failure.
    EXPECT_FALSE(in.read(&byte, 0)) << c.what << ": failure is sticky";
    EXPECT_FALSE(in.close()) << c.what;
    EXPECT_TRUE(std::filesystem::exists(path)) << c.what << ": a damaged puzzle is not deleted by reading it";
  }

  // Reading past the one block of a good file fails too: the content's length is not stored.
  PackedFileStream in(dir.file("good.pzk"), false);
  std::vector<uint8_t> block(kBlock);
  // The content was 1000 bytes long, yet the whole block can be read: padding comes out like
  // content, and the caller must know where to stop.
  EXPECT_TRUE(in.read(block.data(), block.size()));
  EXPECT_FALSE(in.read(block.data(), 1));
}

TEST(PackedFileStream, OpenFailures) {
  TempDir dir;
  PackedFileStream in(dir.file("missing.pzk"), false);
  uint8_t byte;
  // A constructor returns nothing, so a failed open shows in failed() and in the calls that
  // follow.
  EXPECT_TRUE(in.failed());
  EXPECT_FALSE(in.read(&byte, 1));

  PackedFileStream out(dir.file("no/such/folder.pzk"), true);
  EXPECT_TRUE(out.failed());
  EXPECT_FALSE(out.write(&byte, 1));
  EXPECT_FALSE(out.close());
}

TEST(PackedFileStream, ReplacingKeepsOnlyTheNewFile) {
  TempDir dir;
  std::string path = dir.file("p.pzk");
  ASSERT_TRUE(writeFile(path, pattern(10)));
  ASSERT_TRUE(writeFile(path, noise(10, 1)));
  PackedFileStream in(path, false);
  std::vector<uint8_t> back(10);
  ASSERT_TRUE(in.read(back.data(), back.size()));
  EXPECT_EQ(back, noise(10, 1));
  // One entry in the folder: neither a temporary nor a copy of the first save is left.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

// A link at the save's name may point anywhere, planted by someone else: saving replaces the
// link with the puzzle and leaves the file it pointed to as it was.
TEST(PackedFileStream, SavingOverALinkReplacesTheLinkNotItsTarget) {
  TempDir dir;
  ASSERT_TRUE(writeFile(dir.file("real.pzk"), pattern(10)));
  const std::vector<uint8_t> real = readBytes(dir.file("real.pzk"));
  std::filesystem::create_symlink(dir.file("real.pzk"), dir.file("link.pzk"));
  ASSERT_TRUE(writeFile(dir.file("link.pzk"), noise(10, 2)));
  // is_symlink looks at the name itself without following it, so this shows that a plain file has
  // taken the link's place.
  EXPECT_FALSE(std::filesystem::is_symlink(dir.file("link.pzk")));
  EXPECT_EQ(readBytes(dir.file("real.pzk")), real);
  PackedFileStream in(dir.file("link.pzk"), false);
  std::vector<uint8_t> back(10);
  ASSERT_TRUE(in.read(back.data(), back.size()));
  EXPECT_EQ(back, noise(10, 2));
}

// A game killed while saving leaves its temporary; the next save of that name removes it, and
// nothing that only looks like one.
TEST(PackedFileStream, SavingRemovesTheTemporariesOfAKilledSave) {
  TempDir dir;
  // Of these three only the first should go: it has the name being saved and an ending of six
  // characters. The second has an ending of four, and the third belongs to q.pzk.
  writeBytes(dir.file("p.pzk.saving-k1Ll3d"), {1, 2, 3});
  writeBytes(dir.file("p.pzk.saving-mine"), {1});
  writeBytes(dir.file("q.pzk.saving-k1Ll3d"), {1});
  ASSERT_TRUE(writeFile(dir.file("p.pzk"), noise(10, 3)));
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    names.push_back(entry.path().filename().string());
  // A directory iterator gives its entries in no particular order, so they are sorted before
  // comparing.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"p.pzk", "p.pzk.saving-mine", "q.pzk.saving-k1Ll3d"}));
}

// A FIFO or a folder named like a saved puzzle is refused at open, without waiting for a writer.
TEST(PackedFileStream, ReadingRefusesWhatIsNotAFile) {
  TempDir dir;
  // Nobody opens this FIFO for writing, so an open that waited would hang the test here.
  ASSERT_EQ(mkfifo(dir.file("fifo.pzk").c_str(), 0600), 0);
  std::filesystem::create_directory(dir.file("folder.pzk"));
  for (const char* name : {"fifo.pzk", "folder.pzk"}) {
    PackedFileStream in(dir.file(name), false);
    uint8_t byte;
    EXPECT_TRUE(in.failed()) << name;
    EXPECT_FALSE(in.read(&byte, 1)) << name;
  }
}

TEST(PackedFileStream, FailedStreamLeavesTheOldFileAsItWas) {
  TempDir dir;
  std::string path = dir.file("old.pzk");
  ASSERT_TRUE(writeFile(path, pattern(5000)));
  std::vector<uint8_t> before = readBytes(path);

  // A file size limit makes the disk look full to the writer: the second block cannot be written.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  // The limit is set in a child because it holds for the whole process, and a lowered hard limit
  // cannot be raised again without privilege.
  if (child == 0) {
    // Passing the limit raises SIGXFSZ, which ends the process by default; when it is ignored, the
    // write returns an error instead.
    signal(SIGXFSZ, SIG_IGN);
    // An incompressible block takes 8 + kBlockSize bytes on disk. The first fits with 992 bytes to
    // spare, the second does not.
    rlimit limit{PackedFileStream::kBlockSize + 1000, PackedFileStream::kBlockSize + 1000};
    setrlimit(RLIMIT_FSIZE, &limit);
    PackedFileStream out(path, true);
    std::vector<uint8_t> content = noise(3 * PackedFileStream::kBlockSize, 5);
    bool wrote = out.write(content.data(), content.size());
    bool closed = out.close();
    // The verdict travels as the exit status, since a failed EXPECT in the child would not reach
    // the parent. _exit also skips destructors, so the child's copy of dir does nothing and the
    // removal of the temporary cannot be left to the destructor of out.
    _exit(!wrote && out.failed() && !closed ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the write should have failed";
  EXPECT_EQ(readBytes(path), before);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1)
      << "temporary file removed";

  // A stream failed by its writer before the end does not replace the file either.
  {
    // No close here: the stream goes out of scope failed, and its destructor has to remove the
    // temporary before the checks below.
    PackedFileStream out(path, true);
    out.write("x", 1);
    out.fail();
  }
  EXPECT_EQ(readBytes(path), before);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(PackedFileStream, SaveKilledMidwayLeavesTheOldFileAndTheNextSaveSucceeds) {
  TempDir dir;
  std::string path = dir.file("old.pzk");
  ASSERT_TRUE(writeFile(path, pattern(5000)));
  std::vector<uint8_t> before = readBytes(path);

  // The process dies with two blocks of the new content on the disk and the rest unwritten.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    PackedFileStream out(path, true);
    // Noise again, so that the blocks reach the disk at full size.
    std::vector<uint8_t> content = noise(3 * kBlock, 6);
    out.write(content.data(), content.size());
    // SIGKILL cannot be caught, so neither a destructor nor an exit handler gets to tidy up. The
    // _exit is reached only if raise fails, and the signal check below would then report it.
    raise(SIGKILL);
    _exit(1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  EXPECT_EQ(readBytes(path), before);
  PackedFileStream in(path, false);
  std::vector<uint8_t> back(5000);
  EXPECT_TRUE(in.read(back.data(), back.size()));
  EXPECT_EQ(back, pattern(5000));

  // The dead writer's temporary file does not stand in the way of the next save.
  ASSERT_TRUE(writeFile(path, noise(100, 7)));
  PackedFileStream again(path, false);
  std::vector<uint8_t> fresh(100);
  EXPECT_TRUE(again.read(fresh.data(), fresh.size()));
  EXPECT_EQ(fresh, noise(100, 7));
}

}  // namespace
