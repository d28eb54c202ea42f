/*
 * Checks how an archive is read from memory and from a file: finding entries by name, counting
 * references to their data, reading loose blocks, splitting text entries into lines and serving
 * sounds. Good archives come from FormatAWriter, while rawArchive and patched header fields supply
 * the damaged ones. Data fetched with entryData stays held until releaseEntryData has been called
 * as often, and many tests use the result of a further release to prove that nothing is still
 * held. The byte vector is declared before the Archive that reads it, so it outlives the reader.
 */
#include "archive/archive.h"
#include "archive/archive_stream.h"
#include "archive/unpack_block.h"

#include <gtest/gtest.h>

#include <cstring>

#include "archive/entry_text_reader.h"
#include "archive/sprite_sounds.h"
#include "archive_fixture.h"
#include "archive_writer.h"

namespace {

using fixture::bytesOf;
using fixture::rawArchive;
using fixture::RawEntry;

// An archive with one entry per way of storing: LZH, LZSS, and noise that Auto has to leave
// stored. The inputs are member initialisers, so they are ready before the constructor body packs
// them.
struct Sample {
  std::vector<uint8_t> text = bytesOf(std::string(3000, 't') + "the end");
  std::vector<uint8_t> noise = fixture::randomBytes(700, 11);
  std::vector<uint8_t> frame = bytesOf(std::string(900, 'f'));
  BlockRef frameRef;
  std::vector<uint8_t> bytes;

  Sample() {
    FormatAWriter writer("sample.kvf", PackMethod::Lzh);
    writer.addEntry("make", storedTag("gla0"), text, PackMethod::Lzh);
    // This block gets no directory entry, so the archive counts three entries and frameRef is the
    // one way to reach the frame.
    frameRef = writer.addBlock(frame, PackMethod::Lzss);
    writer.addEntry("noise", storedTag("raw0"), noise, PackMethod::Auto);
    writer.addEntry("lzss", storedTag("raw1"), text, PackMethod::Lzss);
    bytes = writer.finish();
  }
};

// Shared by the memory and file cases, so both must give the same answers. It returns void because
// ASSERT_NE leaves the function with a plain return.
void expectSampleEntries(Archive& archive, const Sample& sample) {
  EXPECT_STREQ(archive.name(), "sample.kvf");
  EXPECT_EQ(archive.entryCount(), 3u);
  EXPECT_TRUE(archive.hasEntry("make"));
  // Names match whole and by case: neither another capital nor a prefix finds the entry.
  EXPECT_FALSE(archive.hasEntry("Make"));
  EXPECT_FALSE(archive.hasEntry("mak"));
  EXPECT_EQ(archive.entryTag("noise"), storedTag("raw0"));
  EXPECT_EQ(archive.entryTag("missing"), 0u);
  EXPECT_EQ(archive.entrySize("make"), sample.text.size());
  EXPECT_EQ(archive.entrySize("Make"), 0u);
  for (auto [name, expected] :
       {std::pair{"make", &sample.text}, {"noise", &sample.noise}, {"lzss", &sample.text}}) {
    // The call gives no length here, so the comparison relies on the expected size, which
    // entrySize confirmed above for "make".
    const uint8_t* data = archive.entryData(name, nullptr);
    ASSERT_NE(data, nullptr) << name;
    EXPECT_EQ(std::vector<uint8_t>(data, data + expected->size()), *expected) << name;
    // True means this was the last reference, so the fetch above took exactly one.
    EXPECT_TRUE(archive.releaseEntryData(name));
  }
  EXPECT_EQ(archive.entryData("Make", nullptr), nullptr);
  std::vector<uint8_t> frame(sample.frameRef.unpackedSize);
  EXPECT_EQ(archive.readBlock(sample.frameRef.offset, frame.data(), sample.frameRef.unpackedSize,
                              sample.frameRef.packedSize),
            sample.frameRef.unpackedSize);
  EXPECT_EQ(frame, sample.frame);
}

TEST(Archive, ReadsEntriesFromMemoryAndFromAFileAtABase) {
  Sample sample;
  // Equal sizes would mean the frame was stored, and the block read would then not exercise
  // unpacking.
  EXPECT_NE(sample.frameRef.packedSize, sample.frameRef.unpackedSize);
  Archive memory(sample.bytes.data(), static_cast<uint32_t>(sample.bytes.size()));
  expectSampleEntries(memory, sample);
  EXPECT_STREQ(memory.directoryReason(), "");

  fixture::TempDir dir;
  std::vector<uint8_t> file = bytesOf("some bytes before the archive");
  file.insert(file.end(), sample.bytes.begin(), sample.bytes.end());
  fixture::writeFile(dir.file("sample.kvf"), file);
  // The text in front is 29 bytes long, so the archive starts at base 29; offsets inside it must
  // be taken from there and not from the start of the file.
  Archive onDisk(dir.file("sample.kvf").c_str(), 29);
  expectSampleEntries(onDisk, sample);
}

TEST(Archive, DirectoryPackedWithMethodThree) {
  FormatAWriter writer("FINITA", PackMethod::Lzh3);
  for (const char* name : {"make", "vorel", "vorel2"})
    writer.addEntry(name, storedTag("gla0"), bytesOf(name), PackMethod::Store);
  std::vector<uint8_t> bytes = writer.finish();
  // The header takes 40 bytes, so byte 40 is the first of the packed directory, its method byte.
  // The field at 32 is the directory's packed size; three stored entries would make it 3 x 40 =
  // 120.
  ASSERT_EQ(bytes[40], 3);
  EXPECT_NE(loadU32(bytes.data() + 32), 120u);  // packed, not stored
  Archive archive(bytes.data(), static_cast<uint32_t>(bytes.size()));
  EXPECT_EQ(archive.entryCount(), 3u);
  EXPECT_TRUE(archive.hasEntry("vorel2"));
}

TEST(Archive, EntryDataIsSharedAndCounted) {
  Sample sample;
  Archive archive(sample.bytes.data(), static_cast<uint32_t>(sample.bytes.size()));
  // Starts at a value that is neither result, so both writes to it can be seen.
  uint32_t tag = 1;
  const uint8_t* first = archive.entryData("make", &tag);
  EXPECT_EQ(tag, storedTag("gla0"));
  const uint8_t* second = archive.entryData("make", &tag);
  EXPECT_EQ(second, first);
  // The tag comes only with the call that brings the data in; a repeated call returns the shared
  // pointer and sets the tag to 0.
  EXPECT_EQ(tag, 0u);
  // Two fetches need two releases, and only the second reports that the data went. A release
  // without a reference, or for an unknown name, returns false and changes nothing the test can
  // see.
  EXPECT_FALSE(archive.releaseEntryData("make"));
  EXPECT_TRUE(archive.releaseEntryData("make"));
  EXPECT_FALSE(archive.releaseEntryData("make"));
  EXPECT_FALSE(archive.releaseEntryData("never"));
}

TEST(Archive, PackedBlockWithAStoredMethodIsCopied) {
  // Packed size 4 and unpacked size 6: the unpacker copies the block, its 0 byte included.
  std::vector<uint8_t> bytes = rawArchive({{"zero", storedTag("raw0"), {0, 'a', 'b', 'c'}, 6}});
  Archive archive(bytes.data(), static_cast<uint32_t>(bytes.size()));
  const uint8_t* data = archive.entryData("zero", nullptr);
  ASSERT_NE(data, nullptr);
  // Only the four stored bytes are compared, since the block has nothing to say about the last two
  // of the six.
  EXPECT_EQ(std::vector<uint8_t>(data, data + 4), (std::vector<uint8_t>{0, 'a', 'b', 'c'}));
}

TEST(EntryTextReader, LinesUpToTheEntryEnd) {
  // The length is passed because the text holds zero bytes: 12 + 4 + 4 = 20. It leaves out the
  // literal's own terminator, so "last" ends at the entry's end with no zero after it. Splitting
  // the literal keeps "\0" from joining the digit that follows into one octal escape.
  std::vector<uint8_t> script =
      bytesOf(std::string("ani0 walk 2\0"
                          "0 1\0"
                          "last",
                          20));
  std::vector<uint8_t> bytes = rawArchive({{"demo.scn", storedTag("scn0"), script, 20}});
  Archive archive(bytes.data(), static_cast<uint32_t>(bytes.size()));
  {
    // The inner scope ends the reader before the archive is asked again whether the entry is still
    // held.
    EntryTextReader reader(&archive);
    EXPECT_STREQ(reader.nextLine("demo.scn"), "ani0 walk 2");
    EXPECT_STREQ(reader.nextLine("demo.scn"), "0 1");
    EXPECT_STREQ(reader.nextLine("demo.scn"), "last");
    EXPECT_EQ(reader.nextLine("demo.scn"), nullptr);
    EXPECT_EQ(reader.nextLine("other"), nullptr);
    reader.close("demo.scn");
    EXPECT_FALSE(archive.releaseEntryData("demo.scn"));  // closing gave the data back
    // After close the same reader starts over at the first line and takes a new reference, which
    // is left for the destructor to return.
    EXPECT_STREQ(reader.nextLine("demo.scn"), "ani0 walk 2");
  }
  EXPECT_FALSE(archive.releaseEntryData("demo.scn"));  // so did the destructor
}

// Damaged archives: the reader finds nothing, or refuses the entry, and never reads outside
// the bytes or allocates what the archive could not hold.
TEST(Archive, DamagedArchivesFindNothing) {
  Sample sample;
  // Works on a copy, so each case damages one field of an otherwise good archive. Offset 24 holds
  // the directory's offset, 28 the entry count and 32 the directory's packed size.
  auto patched = [&](size_t at, uint32_t value) {
    std::vector<uint8_t> b = sample.bytes;
    storeU32(b.data() + at, value);
    return b;
  };
  // The 39 bytes are one short of a header, while 60 hold a whole header and a cut directory. The
  // count 0x10000000 times 40 bytes no longer fits in 32 bits, so the limit has to be tested
  // without letting that product wrap.
  const std::pair<std::vector<uint8_t>, const char*> noDirectory[] = {
      {std::vector<uint8_t>(sample.bytes.begin(), sample.bytes.begin() + 39), "no archive header"},
      {patched(28, 0x10000000), "too many directory entries"},
      {patched(28, 0), "no directory entries"},
      {patched(24, 0xFFFFFF00), "directory past the end of the archive"},
      {patched(32, 0x7FFFFFFF), "directory past the end of the archive"},
      {std::vector<uint8_t>(sample.bytes.begin(), sample.bytes.begin() + 60),
       "directory past the end of the archive"},
  };
  for (const auto& [bytes, reason] : noDirectory) {
    Archive archive(bytes.data(), static_cast<uint32_t>(bytes.size()));
    EXPECT_STREQ(archive.directoryReason(), reason);
    EXPECT_EQ(archive.entryCount(), 0u);
    EXPECT_FALSE(archive.hasEntry("make"));
    EXPECT_EQ(archive.entryData("make", nullptr), nullptr);
    EXPECT_EQ(archive.objectByName("make"), nullptr);
  }

  // The block of "huge" starts with method byte 1 and then the little-endian size 0x40000000, so
  // block and directory agree on the claim and only its proportion to six bytes gives it away.
  // "fine" shows that one refused entry does not spoil the next.
  std::vector<uint8_t> bad = rawArchive({
      {"huge", storedTag("raw0"), {1, 0, 0, 0, 0x40, 0}, 0x40000000},  // claims 1 GB from 6 bytes
      {"fine", storedTag("raw0"), bytesOf("fine"), 4},
      {"beyond", storedTag("raw0"), bytesOf("cut"), 3},
  });
  // Skips the 40-byte header and two 40-byte entries; byte 8 of the third entry is its block
  // offset, at 128 in all.
  storeU32(bad.data() + 40 + 2 * 40 + 8, 0x00FFFFF0);  // "beyond" starts past the end
  Archive archive(bad.data(), static_cast<uint32_t>(bad.size()));
  EXPECT_EQ(archive.entryData("huge", nullptr), nullptr);
  EXPECT_NE(archive.entryData("fine", nullptr), nullptr);
  EXPECT_EQ(archive.entryData("beyond", nullptr), nullptr);

  // A file that cannot be opened makes an empty archive and gives the same reason as one too short
  // for a header.
  Archive missing("/nonexistent/archive.kvf", 0);
  EXPECT_FALSE(missing.hasDirectory());
  EXPECT_STREQ(missing.directoryReason(), "no archive header");
  EXPECT_EQ(missing.entryData("make", nullptr), nullptr);
}

// Counts and sizes that a small file can claim within the unpacker's ratio, but that no archive of
// the game holds: refused before room is made for them, where each would take gigabytes.
TEST(Archive, AmplifiedClaimsAreRefusedBeforeAnythingIsMade) {
  // A directory of 0x06666666 entries (4 GiB) packed into 1.1 MB, within 4096:1.
  std::vector<uint8_t> directory = rawArchive({{"fine", storedTag("raw0"), bytesOf("fine"), 4}});
  directory.resize(40 + 1100000, 0);
  // 0x06666666 x 40 is 4294967280, only 16 below 2^32, so the size does not wrap. Divided by
  // 1100000 it is about 3905, inside the ratio, which leaves the refusal to a limit on the size
  // itself.
  storeU32(directory.data() + 28, 0x06666666);
  storeU32(directory.data() + 32, 1100000);
  Archive huge(directory.data(), static_cast<uint32_t>(directory.size()));
  EXPECT_FALSE(huge.hasDirectory());

  // Entries claiming 4 GiB from 1.1 MB of packed bytes, and just over the block limit.
  const std::vector<uint8_t> packed(1100000, 0);
  // "long.scn" has equal packed and unpacked sizes and so counts as stored; what stops it is the
  // text limit, passed by one byte. "short.scn" then shows that the same reader still works after
  // refusals.
  std::vector<uint8_t> entries = rawArchive(
      {{"big.scn", storedTag("raw0"), packed, 0xFFFFF000u},
       {"over", storedTag("raw0"), packed, static_cast<uint32_t>(kMaxUnpackedBlock + 1)},
       {"long.scn", storedTag("raw0"), std::vector<uint8_t>(kMaxTextBytes + 1, 'x'), kMaxTextBytes + 1},
       {"short.scn", storedTag("raw0"), bytesOf("line"), 4}});
  Archive archive(entries.data(), static_cast<uint32_t>(entries.size()));
  ASSERT_TRUE(archive.hasDirectory());
  EXPECT_EQ(archive.entryData("big.scn", nullptr), nullptr);
  EXPECT_EQ(archive.entryData("over", nullptr), nullptr);
  EntryTextReader reader(&archive);
  EXPECT_EQ(reader.nextLine("big.scn"), nullptr);
  EXPECT_EQ(reader.nextLine("long.scn"), nullptr);
  EXPECT_STREQ(reader.nextLine("short.scn"), "line");
}

TEST(Archive, ReadingPastTheEndOfMemoryFailsTheStream) {
  std::vector<uint8_t> bytes = rawArchive(
      {{"tail", storedTag("raw0"), bytesOf("tail"), 4}, {"head", storedTag("raw0"), bytesOf("head"), 4}});
  // rawArchive keeps the given order, so "tail" is at data offset 0 and "head" at 4, of which "he"
  // remains. The directory is whole and still claims four bytes.
  bytes.resize(bytes.size() - 2);  // "head" lies at the end and is cut
  Archive archive(bytes.data(), static_cast<uint32_t>(bytes.size()));
  // The order matters: the cut entry is read first, and its failure is what makes the whole one
  // fail too.
  EXPECT_EQ(archive.entryData("head", nullptr), nullptr);
  EXPECT_EQ(archive.entryData("tail", nullptr), nullptr);  // the stream stays failed
}

// A block read says what went wrong: a damaged packed block still gives its size in bytes (what
// its decoding reached) but says why it is not whole; a block that cannot be read gives nothing.
TEST(ArchiveStream, BlockReadsSayWhatWentWrong) {
  // An LZSS block that promises eight bytes and holds the flags of one literal and no more.
  const std::vector<uint8_t> cut = {kMethodLzss, 8, 0, 0, 0, 0xFF, 'a'};
  struct Case {
    uint64_t offset;
    uint32_t unpacked;
    uint32_t packed;
    uint32_t returned;
    const char* reason;
  };
  // The four reads: sizes 7 and 7 mean stored, so the raw bytes are copied, method byte included;
  // 8 from 7 is unpacked and runs out of input; offset 4 plus 7 passes the seven bytes held; 9 and
  // 9 is stored again but only 7 bytes are there.
  for (const Case& c : {Case{0, 7, 7, 7, ""}, Case{0, 8, 7, 8, "block ends before its data"},
                        Case{4, 8, 7, 0, "block past the end or unpacking too far"},
                        Case{0, 9, 9, 7, "block cut short by the end of the data"}}) {
    // A new stream for each case keeps a failure in one from deciding the next.
    ArchiveStream stream;
    stream.openMemory(cut.data(), static_cast<uint32_t>(cut.size()));
    std::vector<uint8_t> out(c.unpacked);
    EXPECT_EQ(stream.readBlock(c.offset, out.data(), c.unpacked, c.packed), c.returned) << c.reason;
    EXPECT_STREQ(stream.blockReason(), c.reason);
  }
}

// Keeps only the archives whose sounds are discarded as a whole; the other calls are ignored. The
// pointers serve for comparison.
class RecordingSounds : public SpriteSounds {
 public:
  void playSound(const char*, SoundArchive*, int32_t) override {}
  void playSoundLooping(const char*, SoundArchive*, int32_t) override {}
  void stopSound(const char*, SoundArchive*) override {}
  void discardSound(const char*, SoundArchive*) override {}
  void discardSoundsOf(SoundArchive* archive) override { discarded.push_back(archive); }
  std::vector<SoundArchive*> discarded;
};

TEST(Archive, ServesTheSoundSystem) {
  std::vector<uint8_t> samples = bytesOf(std::string(2000, '\x80'));
  FormatAWriter writer("snd.kvf", PackMethod::Auto);
  BlockRef ref = writer.addBlock(samples, PackMethod::Lzh);
  // The block's place follows 18 zero bytes: offset at 18, unpacked size at 22, packed size at 26,
  // which makes 30 bytes. The block is added first because its offset goes into this entry.
  std::vector<uint8_t> entry(18, 0);
  appendU32(entry, ref.offset);
  appendU32(entry, ref.unpackedSize);
  appendU32(entry, ref.packedSize);
  writer.addEntry("beep", storedTag("wave"), entry, PackMethod::Store);
  std::vector<uint8_t> bytes = writer.finish();

  RecordingSounds sounds;
  // Declared outside the block, like the sounds: the archive reports to the sounds while it is
  // destroyed, and seen is afterwards compared but not followed.
  SoundArchive* seen = nullptr;
  {
    Archive archive(bytes.data(), static_cast<uint32_t>(bytes.size()));
    archive.setSounds(&sounds);
    seen = &archive;
    uint32_t size = 0;
    const uint8_t* data = archive.soundEntryData("beep", &size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(size, 30u);
    std::vector<uint8_t> read(loadU32(data + 22));
    EXPECT_EQ(archive.readSoundBlock(loadU32(data + 18), read.data(), loadU32(data + 22), loadU32(data + 26)),
              2000u);
    EXPECT_EQ(read, samples);
    archive.releaseSoundEntry("beep");
    // False shows that releaseSoundEntry returned the one reference that soundEntryData took.
    EXPECT_FALSE(archive.releaseEntryData("beep"));
  }
  EXPECT_EQ(sounds.discarded, std::vector<SoundArchive*>{seen});
}

}  // namespace
