/*
 * Reads bytes by offset from an open file or a memory block, and unpacks blocks from either.
 * openFile or openMemory comes first and settles which source readAt and size use. readBlock
 * builds on readAt and blockFits, and leaves the cause of a refusal or a damaged block in
 * m_blockReason. These methods share m_failed: once set it is not cleared, and later reads return
 * 0.
 */
#include "archive/archive_stream.h"

#include <unistd.h>

#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "archive/unpack_block.h"
#include "core/safe_file.h"

ArchiveStream::~ArchiveStream() {
  if (m_handle >= 0) ::close(m_handle);
}

void ArchiveStream::openFile(const char* path) {
  m_isResource = 0;
  std::string reason;
  m_handle = safe_file::openRegular(path, &m_fileSize, &reason);
  if (m_handle < 0) fail();
}

void ArchiveStream::openMemory(const uint8_t* memory, uint32_t size) {
  m_isResource = 1;
  m_memory = memory;
  m_memorySize = size;
  if (!memory) fail();
}

// The handle goes back to -1 so that the destructor does not close it a second time. A memory
// source has no handle and only gets the mark.
void ArchiveStream::fail() {
  m_failed = 1;
  if (m_handle >= 0) ::close(m_handle);
  m_handle = -1;
}

uint32_t ArchiveStream::readAt(uint64_t offset, void* dest, uint32_t count) {
  if (m_failed) return 0;
  if (m_isResource) {
    // A start at or past the end gives 0 without failing the stream; a read that starts inside and
    // runs over does fail it. With 100 bytes, offset 90 and count 20, ten bytes are copied and
    // m_failed is set.
    if (offset >= m_memorySize) return 0;
    uint64_t available = m_memorySize - offset;
    uint32_t copied = count;
    if (count > available) {
      copied = static_cast<uint32_t>(available);
      m_failed = 1;
    }
    std::memcpy(dest, m_memory + offset, copied);
    return copied;
  }
  if (::lseek(m_handle, static_cast<off_t>(offset), SEEK_SET) != static_cast<off_t>(offset)) {
    fail();
    return 0;
  }
  uint32_t done = 0;
  auto* out = static_cast<uint8_t*>(dest);
  // read may give fewer bytes than asked, so it is repeated. End of file or an error before count
  // bytes fails the stream, but the bytes already read still count in the result.
  while (done < count) {
    ssize_t got = ::read(m_handle, out + done, count - done);
    if (got <= 0) {
      fail();
      break;
    }
    done += static_cast<uint32_t>(got);
  }
  return done;
}

bool ArchiveStream::blockFits(uint64_t offset, uint32_t unpackedSize, uint32_t packedSize) {
  if (m_failed) return false;
  uint64_t end = offset + packedSize;
  if (end > size()) {
    // Matches readAt: a memory block that starts at or past the end is refused without failing the
    // stream.
    if (!m_isResource || offset < m_memorySize) fail();
    return false;
  }
  if (unpackedSize > kMaxUnpackedBlock) return false;
  // The ratio is a 64-bit constant, so the product cannot wrap: 10 packed bytes allow up to 40960
  // unpacked ones.
  return packedSize == unpackedSize || unpackedSize <= packedSize * kMaxUnpackRatio;
}

uint32_t ArchiveStream::readBlock(uint64_t offset, void* dest, uint32_t unpackedSize, uint32_t packedSize) {
  m_blockReason = "";
  if (m_failed) return refuseBlock("the stream has failed");
  if (packedSize == unpackedSize) {
    const uint32_t copied = readAt(offset, dest, unpackedSize);
    if (copied != unpackedSize) m_blockReason = "block cut short by the end of the data";
    return copied;
  }
  if (!blockFits(offset, unpackedSize, packedSize))
    return refuseBlock("block past the end or unpacking too far");
  auto* out = static_cast<uint8_t*>(dest);
  if (m_isResource) {
    // The block is in memory already: unpacked in place, without the temporary copy.
    m_blockReason = unpackBlock(out, m_memory + offset, packedSize, unpackedSize);
    return unpackedSize;
  }
  std::unique_ptr<uint8_t[]> packed(new (std::nothrow) uint8_t[packedSize]);
  if (!packed) return refuseBlock("no memory for the packed block");
  if (readAt(offset, packed.get(), packedSize) != packedSize) return refuseBlock("packed block unreadable");
  m_blockReason = unpackBlock(out, packed.get(), packedSize, unpackedSize);
  return unpackedSize;
}

uint32_t ArchiveStream::refuseBlock(const char* reason) {
  m_blockReason = reason;
  return 0;
}
