#pragma once

#include <cstdint>

// No packed block of this program's methods unpacks to more than this many bytes per packed
// byte (the densest, a run of 258-byte matches with one-bit codes, gives about 2000); a block
// that claims more is refused before anything is allocated for it.
constexpr uint64_t kMaxUnpackRatio = 4096;
// Whatever the ratio allows, no block unpacks to more than this: the largest thing an archive of
// the game holds is a picture or a sound of a few megabytes, and a block of a few kilobytes must
// not make the game claim gigabytes.
constexpr uint64_t kMaxUnpackedBlock = 64ull * 1024 * 1024;
// The game's archives (of either format) name a few hundred entries at most; a directory that
// claims more is damage, refused before room is made for it (a count of 0x06666666 would claim
// 4 GiB of directory).
constexpr uint32_t kMaxEntryCount = 65536;

// The byte source under a format A archive: an open file, or a block of memory that stays
// valid for the stream's life (the program's built-in resources). A failed stream stays failed
// and reads nothing from then on.
class ArchiveStream {
 public:
  ArchiveStream() = default;
  ~ArchiveStream();
  ArchiveStream(const ArchiveStream&) = delete;
  ArchiveStream& operator=(const ArchiveStream&) = delete;

  void openFile(const char* path);
  void openMemory(const uint8_t* memory, uint32_t size);

  // The number of bytes copied to dest.
  uint32_t readAt(uint64_t offset, void* dest, uint32_t count);
  // Reads a block of packedSize bytes at offset and unpacks it into dest (unpackedSize bytes)
  // unless the two sizes are equal; returns unpackedSize on success, else what was read or 0.
  // A damaged packed block still gives unpackedSize bytes, what its decoding reached.
  uint32_t readBlock(uint64_t offset, void* dest, uint32_t unpackedSize, uint32_t packedSize);
  // Why the last readBlock did not read its block whole, or unpacked a damaged one; empty
  // after one that read it whole.
  const char* blockReason() const { return m_blockReason; }
  // Whether a block of these sizes at offset lies within the data and unpacks to no more than
  // its packed bytes can describe and kMaxUnpackedBlock; asked before the caller allocates room for it. A
  // block that runs past the end fails the stream, as reading it would.
  bool blockFits(uint64_t offset, uint32_t unpackedSize, uint32_t packedSize);

  bool failed() const { return m_failed != 0; }
  uint64_t size() const { return m_isResource ? m_memorySize : m_fileSize; }

 private:
  void fail();
  uint32_t refuseBlock(const char* reason);

  int m_handle = -1;
  uint32_t m_failed = 0;
  uint32_t m_isResource = 0;
  const uint8_t* m_memory = nullptr;
  uint32_t m_memorySize = 0;
  uint64_t m_fileSize = 0;
  const char* m_blockReason = "";
};
