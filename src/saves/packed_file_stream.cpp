#include "saves/packed_file_stream.h"

#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/byte_reader.h"
#include "core/byte_writer.h"

namespace {

// Reads until size bytes arrived or the file ended; returns how many arrived.
size_t readAll(int handle, uint8_t* data, size_t size) {
  size_t total = 0;
  while (total < size) {
    ssize_t done = ::read(handle, data + total, size - total);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) break;
    total += static_cast<size_t>(done);
  }
  return total;
}

}  // namespace

PackedFileStream::PackedFileStream(const std::string& path, bool writing)
    : m_path(path), m_buffer(new uint8_t[kBlockSize]()), m_writing(writing) {
  if (writing) {
    // The blocks go to a temporary beside the name, renamed over the name itself on close: a
    // link at the name is replaced, never the file it points to. Temporaries of this name left
    // by a game killed while saving are removed first.
    errno = 0;
    if (!m_replacement.begin(m_path)) {
      m_openFailed = true;
      failFromSystem();
    }
  } else {
    uint64_t size = 0;
    std::string reason;
    m_handle = safe_file::openRegular(path.c_str(), &size, &reason);
    if (m_handle < 0) m_openFailed = true;
  }
  if (m_openFailed) m_failed = true;
}

void PackedFileStream::failFromSystem() {
  // A write that stores nothing sets no errno; to the player it is a full disk.
  if (m_error == 0) m_error = errno != 0 ? errno : ENOSPC;
  m_failed = true;
}

PackedFileStream::~PackedFileStream() {
  close();
}

bool PackedFileStream::write(const void* data, size_t size) {
  if (m_failed || !m_writing) return false;
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  while (size > 0) {
    // A full buffer is flushed only when more bytes follow, so content of exactly one block
    // stays one block.
    if (m_writePos == kBlockSize) {
      if (!flushBlock()) return false;
      m_writePos = 0;
    }
    size_t part = std::min<size_t>(size, kBlockSize - m_writePos);
    std::memcpy(m_buffer.get() + m_writePos, bytes, part);
    m_writePos += static_cast<uint32_t>(part);
    bytes += part;
    size -= part;
  }
  return true;
}

bool PackedFileStream::read(void* data, size_t size) {
  if (m_failed || m_writing) return false;
  uint8_t* bytes = static_cast<uint8_t*>(data);
  while (size > 0) {
    if (m_readPos == kBlockSize) {
      if (!loadBlock()) return false;
      m_readPos = 0;
    }
    size_t part = std::min<size_t>(size, kBlockSize - m_readPos);
    std::memcpy(bytes, m_buffer.get() + m_readPos, part);
    m_readPos += static_cast<uint32_t>(part);
    bytes += part;
    size -= part;
  }
  return true;
}

bool PackedFileStream::flushBlock() {
  m_rawLength = kBlockSize;
  m_storedLength = kBlockSize;
  if (!m_scratch) m_scratch.reset(new uint8_t[kScratchSize]);
  const uint8_t* payload = m_buffer.get();
  uLongf packedLength = kScratchSize;
  if (compress2(m_scratch.get(), &packedLength, m_buffer.get(), kBlockSize, 9) == Z_OK &&
      packedLength < kBlockSize) {
    payload = m_scratch.get();
    m_storedLength = static_cast<uint32_t>(packedLength);
  }
  uint8_t header[kHeaderSize];
  ByteWriter headerOut(header, kHeaderSize);
  headerOut.u32(m_rawLength);
  headerOut.u32(m_storedLength);
  errno = 0;
  if (!m_replacement.write(header, kHeaderSize) || !m_replacement.write(payload, m_storedLength)) {
    failFromSystem();
    return false;
  }
  return true;
}

bool PackedFileStream::loadBlock() {
  uint8_t header[kHeaderSize];
  if (readAll(m_handle, header, kHeaderSize) != kHeaderSize) {
    m_failed = true;
    return false;
  }
  ByteReader headerIn(header, kHeaderSize);
  m_rawLength = headerIn.u32();
  m_storedLength = headerIn.u32();
  // The buffer holds exactly one block, and no honest packing of one is larger than the scratch.
  if (m_rawLength != kBlockSize || m_storedLength > kScratchSize) {
    m_failed = true;
    return false;
  }
  if (m_storedLength == m_rawLength) {
    if (readAll(m_handle, m_buffer.get(), kBlockSize) != kBlockSize) {
      m_failed = true;
      return false;
    }
    return true;
  }
  if (!m_scratch) m_scratch.reset(new uint8_t[kScratchSize]);
  if (readAll(m_handle, m_scratch.get(), m_storedLength) != m_storedLength) {
    m_failed = true;
    return false;
  }
  uLongf unpacked = kBlockSize;
  if (uncompress(m_buffer.get(), &unpacked, m_scratch.get(), m_storedLength) != Z_OK ||
      unpacked != kBlockSize) {
    m_failed = true;
    return false;
  }
  return true;
}

bool PackedFileStream::close() {
  if (m_closed) return !m_failed;
  m_closed = true;
  if (m_openFailed) return false;
  if (m_writing) {
    if (!m_failed && m_writePos != 0) flushBlock();
    // Flushed to the disk before the name points at it, or a crash could leave an empty puzzle
    // where the old one was; a failed stream's temporary is deleted.
    errno = 0;
    if (!m_failed && !m_replacement.commit()) failFromSystem();
    m_replacement.abandon();
  } else {
    ::close(m_handle);
    m_handle = -1;
  }
  m_buffer.reset();
  m_scratch.reset();
  return !m_failed;
}
