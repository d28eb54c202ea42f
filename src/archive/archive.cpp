/*
 * Reads an archive's directory once at construction, then serves entries by name from it. A
 * request for data looks in the loaded list first, then in the directory, and only then unpacks a
 * block from the stream. If the directory cannot be read, m_directory stays null and every lookup
 * by name or index fails, with the reason kept for directoryReason. Data handed out is counted, so
 * each successful entryData needs one releaseEntryData.
 */
#include "archive/archive.h"

#include <cstring>
#include <new>

#include "archive/archive_fields.h"
#include "archive/sprite_image.h"
#include "archive/sprite_sounds.h"
#include "core/byte_reader.h"

Archive::Archive(const char* path, uint32_t base) : m_stream(std::make_unique<ArchiveStream>()) {
  m_stream->openFile(path);
  m_directoryReason = readDirectory(base);
}

Archive::Archive(const uint8_t* memory, uint32_t size) : m_stream(std::make_unique<ArchiveStream>()) {
  m_stream->openMemory(memory, size);
  m_directoryReason = readDirectory(0);
}

Archive::~Archive() {
  // Sounds go first, while the entries and the stream that the sound system reads through this
  // archive still exist.
  m_sounds->discardSoundsOf(this);
  // Every object is unloaded before any is destroyed: a masked view unloads the image it
  // shows, which may lie ahead of it in the cache. Releases that arrive while the objects are
  // destroyed (a masked view handing back its image) are ignored.
  m_destroying = true;
  for (CachedObject& node : m_objects)
    node.object->unload();
  // Each object leaves the list before it is destroyed, so its destructor never runs inside a list
  // node that is being removed.
  while (!m_objects.empty()) {
    std::unique_ptr<SpriteImage> object = std::move(m_objects.front().object);
    m_objects.pop_front();
    object.reset();
  }
  m_stream.reset();
  m_directory.reset();
  m_loaded.clear();
}

// The header's offsets count from the header itself, so base is added to get stream positions:
// with base 4096, a data offset of 512 becomes 4608.
const char* Archive::readDirectory(uint64_t base) {
  uint8_t header[kArchiveHeaderSize];
  if (m_stream->readAt(base, header, kArchiveHeaderSize) != kArchiveHeaderSize) return "no archive header";
  const ArchiveHeader fields = readArchiveHeader(header);
  std::memcpy(m_name, fields.name, sizeof m_name);
  m_directoryOffset = fields.directoryOffset + base;
  m_entryCount = fields.entryCount;
  m_directoryPackedSize = fields.directoryPackedSize;
  m_dataOffset = fields.dataOffset + base;
  if (m_entryCount == 0) return "no directory entries";
  if (m_entryCount > kMaxEntryCount) return "too many directory entries";
  const uint64_t size = static_cast<uint64_t>(m_entryCount) * kDirectoryEntrySize;
  auto unpacked = static_cast<uint32_t>(size);
  // Asked before allocating, so a damaged header's sizes are turned down before memory is taken
  // for them.
  if (!m_stream->blockFits(m_directoryOffset, unpacked, m_directoryPackedSize)) {
    return "directory past the end of the archive";
  }
  std::unique_ptr<uint8_t[]> directory(new (std::nothrow) uint8_t[unpacked]());
  if (!directory) return "no memory for the directory";
  if (m_stream->readBlock(m_directoryOffset, directory.get(), unpacked, m_directoryPackedSize) != unpacked)
    return "directory unreadable";
  // Set only once the whole directory is unpacked. A non-null m_directory therefore means that
  // m_entryCount entries can be read; the count alone does not, since it is set before the checks.
  m_directory = std::move(directory);
  return "";
}

// A linear search with an exact, case-sensitive match; of two entries with the same name the first
// wins. The result points into m_directory and lives as long as it does.
const uint8_t* Archive::findEntry(const char* name) {
  if (!m_directory || !name) return nullptr;
  for (uint32_t i = 0; i < m_entryCount; ++i) {
    const uint8_t* entry = m_directory.get() + static_cast<size_t>(i) * kDirectoryEntrySize;
    if (nameFieldEquals(entry + kDirectoryEntryNameAt, name)) {
      m_currentEntry = entry;
      return entry;
    }
  }
  return nullptr;
}

bool Archive::entryAt(uint32_t index, ArchiveEntryInfo* info) const {
  if (!m_directory || index >= m_entryCount) return false;
  *info = readArchiveEntry(m_directory.get() + static_cast<size_t>(index) * kDirectoryEntrySize);
  return true;
}

bool Archive::hasEntry(const char* name) {
  return findEntry(name) != nullptr;
}

uint32_t Archive::entryTag(const char* name) {
  const uint8_t* entry = findEntry(name);
  return entry ? readArchiveEntry(entry).tag : 0;
}

// 0 means a missing entry as well as an empty one; hasEntry tells them apart.
uint32_t Archive::entrySize(const char* name) {
  const uint8_t* entry = findEntry(name);
  return entry ? readArchiveEntry(entry).unpackedSize : 0;
}

Archive::LoadedEntry* Archive::findLoaded(const char* name) {
  for (LoadedEntry& node : m_loaded) {
    if (node.name == name) return &node;
  }
  return nullptr;
}

// The first call for a name reads the block and starts the count at 1; a second call returns the
// same pointer and makes it 2. Callers share the bytes, so a change by one is seen by all.
uint8_t* Archive::entryData(const char* name, uint32_t* tagOut) {
  if (tagOut) *tagOut = 0;
  if (!name) return nullptr;
  if (LoadedEntry* node = findLoaded(name)) {
    ++node->references;
    return node->data.get();
  }
  const uint8_t* entry = findEntry(name);
  if (!entry) return nullptr;
  const ArchiveEntryInfo info = readArchiveEntry(entry);
  const uint32_t offset = info.blockOffset, tag = info.tag, unpacked = info.unpackedSize,
                 packed = info.packedSize;
  if (!blockFits(offset, unpacked, packed)) return nullptr;
  // At least one byte, so that an empty entry still has data to point at.
  std::unique_ptr<uint8_t[]> data(new (std::nothrow) uint8_t[unpacked == 0 ? 1 : unpacked]());
  if (!data) return nullptr;
  // A short read drops the buffer and records nothing, so the next call tries again from the
  // directory.
  if (readBlock(offset, data.get(), unpacked, packed) != unpacked) return nullptr;
  if (tagOut) *tagOut = tag;
  // List nodes and their buffers stay put as others come and go, so the returned pointer holds
  // until the last release.
  m_loaded.push_front(LoadedEntry{tag, unpacked, info.name, std::move(data), 1});
  return m_loaded.front().data.get();
}

// After two entryData calls, the first release takes the count from 2 to 1 and returns false, the
// second frees the data and returns true. A name that is not loaded also gives false.
bool Archive::releaseEntryData(const char* name) {
  if (!name) return false;
  for (auto it = m_loaded.begin(); it != m_loaded.end(); ++it) {
    if (it->name != name) continue;
    if (--it->references > 0) return false;
    m_loaded.erase(it);
    return true;
  }
  return false;
}

uint32_t Archive::readBlock(uint32_t offset, void* dest, uint32_t unpackedSize, uint32_t packedSize) {
  // m_dataOffset is 64 bits wide, so the sum does not wrap at 4 GiB.
  return m_stream->readBlock(m_dataOffset + offset, dest, unpackedSize, packedSize);
}

bool Archive::blockFits(uint32_t offset, uint32_t unpackedSize, uint32_t packedSize) {
  return m_stream->blockFits(m_dataOffset + offset, unpackedSize, packedSize);
}

// Takes a reference as entryData does, which releaseSoundEntry gives back. The size comes from the
// loaded node, because entryData does not report it.
const uint8_t* Archive::soundEntryData(const char* name, uint32_t* size) {
  uint8_t* data = entryData(name, nullptr);
  if (size) {
    LoadedEntry* node = data ? findLoaded(name) : nullptr;
    *size = node ? node->unpackedSize : 0;
  }
  return data;
}

void Archive::releaseSoundEntry(const char* name) {
  releaseEntryData(name);
}

uint32_t Archive::readSoundBlock(uint32_t offset, void* dest, uint32_t unpackedSize, uint32_t packedSize) {
  // A block that does not fit reads as 0 bytes, so the sound system need not ask blockFits itself.
  if (!blockFits(offset, unpackedSize, packedSize)) return 0;
  return readBlock(offset, dest, unpackedSize, packedSize);
}
