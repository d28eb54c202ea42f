#include "archive/archive.h"

#include <cstring>
#include <new>

#include "archive/little_endian.h"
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
  m_sounds->discardSoundsOf(this);
  // Every object is unloaded before any is destroyed: a masked view unloads the image it
  // shows, which may lie ahead of it in the cache. Releases that arrive while the objects are
  // destroyed (a masked view handing back its image) are ignored.
  m_destroying = true;
  for (CachedObject& node : m_objects)
    node.object->unload();
  while (!m_objects.empty()) {
    std::unique_ptr<SpriteImage> object = std::move(m_objects.front().object);
    m_objects.pop_front();
    object.reset();
  }
  m_stream.reset();
  m_directory.reset();
  m_loaded.clear();
}

const char* Archive::readDirectory(uint64_t base) {
  uint8_t header[kArchiveHeaderSize];
  if (m_stream->readAt(base, header, kArchiveHeaderSize) != kArchiveHeaderSize) return "no archive header";
  ByteReader in(header, kArchiveHeaderSize);
  in.seek(8);
  copyNameField(m_name, in.view(16).data());
  m_directoryOffset = in.u32() + base;
  m_entryCount = in.u32();
  m_directoryPackedSize = in.u32();
  m_dataOffset = in.u32() + base;
  if (m_entryCount == 0) return "no directory entries";
  if (m_entryCount > kMaxEntryCount) return "too many directory entries";
  const uint64_t size = static_cast<uint64_t>(m_entryCount) * kDirectoryEntrySize;
  auto unpacked = static_cast<uint32_t>(size);
  if (!m_stream->blockFits(m_directoryOffset, unpacked, m_directoryPackedSize)) {
    return "directory past the end of the archive";
  }
  std::unique_ptr<uint8_t[]> directory(new (std::nothrow) uint8_t[unpacked]());
  if (!directory) return "no memory for the directory";
  if (m_stream->readBlock(m_directoryOffset, directory.get(), unpacked, m_directoryPackedSize) != unpacked)
    return "directory unreadable";
  m_directory = std::move(directory);
  return "";
}

const uint8_t* Archive::findEntry(const char* name) {
  if (!m_directory || !name) return nullptr;
  for (uint32_t i = 0; i < m_entryCount; ++i) {
    const uint8_t* entry = m_directory.get() + static_cast<size_t>(i) * kDirectoryEntrySize;
    if (nameFieldEquals(entry + 20, name)) {
      m_currentEntry = entry;
      return entry;
    }
  }
  return nullptr;
}

bool Archive::entryAt(uint32_t index, ArchiveEntryInfo* info) const {
  if (!m_directory || index >= m_entryCount) return false;
  const uint8_t* entry = m_directory.get() + static_cast<size_t>(index) * kDirectoryEntrySize;
  info->blockOffset = readU32(entry + 8);
  info->tag = readU32(entry + 12);
  info->unpackedSize = readU32(entry + 16);
  copyNameField(info->name, entry + 20);
  info->packedSize = readU32(entry + 36);
  return true;
}

bool Archive::hasEntry(const char* name) {
  return findEntry(name) != nullptr;
}

uint32_t Archive::entryTag(const char* name) {
  const uint8_t* entry = findEntry(name);
  return entry ? readU32(entry + 12) : 0;
}

uint32_t Archive::entrySize(const char* name) {
  const uint8_t* entry = findEntry(name);
  return entry ? readU32(entry + 16) : 0;
}

Archive::LoadedEntry* Archive::findLoaded(const char* name) {
  for (LoadedEntry& node : m_loaded) {
    if (node.name == name) return &node;
  }
  return nullptr;
}

uint8_t* Archive::entryData(const char* name, uint32_t* tagOut) {
  if (tagOut) *tagOut = 0;
  if (!name) return nullptr;
  if (LoadedEntry* node = findLoaded(name)) {
    ++node->references;
    return node->data.get();
  }
  const uint8_t* entry = findEntry(name);
  if (!entry) return nullptr;
  uint32_t offset = readU32(entry + 8);
  uint32_t tag = readU32(entry + 12);
  uint32_t unpacked = readU32(entry + 16);
  uint32_t packed = readU32(entry + 36);
  if (!blockFits(offset, unpacked, packed)) return nullptr;
  // At least one byte, so that an empty entry still has data to point at.
  std::unique_ptr<uint8_t[]> data(new (std::nothrow) uint8_t[unpacked == 0 ? 1 : unpacked]());
  if (!data) return nullptr;
  if (readBlock(offset, data.get(), unpacked, packed) != unpacked) return nullptr;
  if (tagOut) *tagOut = tag;
  char entryName[16];
  copyNameField(entryName, entry + 20);
  m_loaded.push_front(LoadedEntry{tag, unpacked, entryName, std::move(data), 1});
  return m_loaded.front().data.get();
}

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
  return m_stream->readBlock(m_dataOffset + offset, dest, unpackedSize, packedSize);
}

bool Archive::blockFits(uint32_t offset, uint32_t unpackedSize, uint32_t packedSize) {
  return m_stream->blockFits(m_dataOffset + offset, unpackedSize, packedSize);
}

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
  if (!blockFits(offset, unpackedSize, packedSize)) return 0;
  return readBlock(offset, dest, unpackedSize, packedSize);
}
