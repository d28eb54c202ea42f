#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/safe_file.h"
#include "puzzle/byte_sink.h"
#include "saves/byte_source.h"

// The file stream of saved puzzles: the byte sequence is cut into blocks of 65 536 bytes, each
// stored behind an 8-byte header (raw length, stored length, both little-endian u32) and packed
// with zlib at level 9 when that is strictly shorter. The last block is written whole, whatever
// the buffer held past the last byte. Failure is sticky.
//
// A writing stream never touches the named file until the last block is safely on disk: it
// writes a temporary file beside it and renames that over the target on close, so a failed save
// leaves an older puzzle of that name as it was. A failed stream deletes its temporary file.
// A link at the name is replaced by the saved file, not written through; a reading stream opens
// only a regular file, without blocking.
class PackedFileStream : public ByteSink, public ByteSource {
 public:
  static constexpr uint32_t kBlockSize = 0x10000;
  static constexpr uint32_t kHeaderSize = 8;
  // Room for zlib's worst case on a block, as the writer has always allowed.
  static constexpr uint32_t kScratchSize = kBlockSize * 110 / 100 + 12;

  PackedFileStream(const std::string& path, bool writing);
  ~PackedFileStream() override;
  PackedFileStream(const PackedFileStream&) = delete;
  PackedFileStream& operator=(const PackedFileStream&) = delete;

  bool write(const void* data, size_t size) override;
  bool read(void* data, size_t size) override;
  bool failed() const override { return m_failed; }

  // Flushes a partly filled block of a writing stream, closes the file and, when writing, puts
  // it in place (or deletes it when the stream failed). Returns false if the stream failed;
  // the destructor closes a stream that is still open.
  bool close();

  // Marks the stream failed: a writing stream then leaves the target untouched on close.
  void fail() { m_failed = true; }
  // The errno of the first system call that failed the stream; 0 when none did.
  int error() const { return m_error; }

 private:
  bool flushBlock();
  bool loadBlock();
  void failFromSystem();

  std::string m_path;
  safe_file::Replacement m_replacement;  // writing only: the file the blocks go to until close
  std::unique_ptr<uint8_t[]> m_buffer;
  std::unique_ptr<uint8_t[]> m_scratch;
  uint32_t m_writePos = 0;
  uint32_t m_readPos = kBlockSize;
  int m_handle = -1;  // reading only
  bool m_openFailed = false;
  uint32_t m_rawLength = 0;
  uint32_t m_storedLength = 0;
  bool m_writing = false;
  bool m_failed = false;
  bool m_closed = false;
  int m_error = 0;
};
