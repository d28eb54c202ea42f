#include "saves/packed_file_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {

void putU32(uint8_t* out, uint32_t value) {
  for (int i = 0; i < 4; ++i)
    out[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t getU32(const uint8_t* in) {
  return static_cast<uint32_t>(in[0]) | (static_cast<uint32_t>(in[1]) << 8) |
         (static_cast<uint32_t>(in[2]) << 16) | (static_cast<uint32_t>(in[3]) << 24);
}

bool writeAll(int handle, const uint8_t* data, size_t size) {
  while (size > 0) {
    ssize_t done = ::write(handle, data, size);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    data += done;
    size -= static_cast<size_t>(done);
  }
  return true;
}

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

// A new file gets read and write permission for everyone the umask allows, as the target
// would have had if it were created directly; a file being replaced keeps its own mode.
mode_t modeForTarget(const std::string& path) {
  struct stat info;
  if (::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) return info.st_mode & 07777;
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

PackedFileStream::PackedFileStream(const std::string& path, bool writing)
    : m_path(path), m_buffer(new uint8_t[kBlockSize]()), m_writing(writing) {
  if (writing) {
    // Saving over a link replaces the file it points to, not the link.
    std::error_code error;
    if (std::filesystem::is_symlink(path, error)) {
      std::filesystem::path target = std::filesystem::canonical(path, error);
      if (!error) m_path = target.string();
    }
    std::vector<char> name(m_path.begin(), m_path.end());
    const char suffix[] = ".saving-XXXXXX";
    name.insert(name.end(), suffix, suffix + sizeof suffix);
    m_handle = ::mkstemp(name.data());
    if (m_handle >= 0) {
      m_temporaryPath = name.data();
      if (::fchmod(m_handle, modeForTarget(m_path)) != 0) failFromSystem();
    }
  } else {
    m_handle = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  }
  if (m_handle < 0) {
    m_openFailed = true;
    failFromSystem();
  }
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
  putU32(header, m_rawLength);
  putU32(header + 4, m_storedLength);
  errno = 0;
  if (!writeAll(m_handle, header, kHeaderSize) || !writeAll(m_handle, payload, m_storedLength)) {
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
  m_rawLength = getU32(header);
  m_storedLength = getU32(header + 4);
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
    // The data must be on the disk before the name points at it, or a crash could leave an
    // empty puzzle where the old one was.
    if (!m_failed && ::fsync(m_handle) != 0) failFromSystem();
  }
  if (::close(m_handle) != 0 && m_writing) failFromSystem();
  m_handle = -1;
  if (m_writing) {
    if (!m_failed && std::rename(m_temporaryPath.c_str(), m_path.c_str()) != 0) failFromSystem();
    if (m_failed) ::unlink(m_temporaryPath.c_str());
  }
  m_buffer.reset();
  m_scratch.reset();
  return !m_failed;
}
