#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>

#include "archive/archive_records.h"
#include "archive/archive_stream.h"
#include "archive/sprite_sounds.h"
#include "core/sound_archive.h"

class SpriteImage;

// A format A archive: a header, a directory of named entries and a data area of blocks, read
// from a file or from memory. It hands out entry data shared by name and counted, and keeps
// the cache of the sprite objects made from its entries. A missing or damaged archive still
// exists but finds nothing.
class Archive : public SoundArchive {
 public:
  // A file-backed archive whose header lies at base.
  Archive(const char* path, uint32_t base);
  // An archive over bytes in memory (a built-in resource) that outlive it.
  Archive(const uint8_t* memory, uint32_t size);
  ~Archive() override;
  Archive(const Archive&) = delete;
  Archive& operator=(const Archive&) = delete;

  bool hasEntry(const char* name);
  // 0 when there is no such entry.
  uint32_t entryTag(const char* name);
  uint32_t entrySize(const char* name);
  // The unpacked data of the named entry, shared and counted: each call takes one reference.
  // *tagOut is the entry's tag when the data was read by this call, 0 when it was loaded already.
  // Null when the entry is missing or unreadable.
  uint8_t* entryData(const char* name, uint32_t* tagOut);
  // Drops one reference; true when that freed the data.
  bool releaseEntryData(const char* name);
  // An unnamed block of the data area (offset from the data area's start); returns the bytes
  // written, which callers compare with unpackedSize.
  uint32_t readBlock(uint32_t offset, void* dest, uint32_t unpackedSize, uint32_t packedSize);
  // Whether such a block can be read at all, asked before allocating its room.
  bool blockFits(uint32_t offset, uint32_t unpackedSize, uint32_t packedSize);

  // The header's archive name, NUL-terminated.
  const char* name() const { return m_name; }
  uint64_t dataOffset() const { return m_dataOffset; }
  bool hasDirectory() const { return m_directory != nullptr; }
  // Why the directory could not be read; empty when it was.
  const char* directoryReason() const { return m_directoryReason; }
  uint32_t entryCount() const { return m_directory ? m_entryCount : 0; }
  // The index-th directory entry, for tools that list an archive.
  bool entryAt(uint32_t index, ArchiveEntryInfo* info) const;

  // The object cache. objectByName gives the shared, counted sprite for the entry, made on the
  // first request by the class the entry's tag calls for; null for a missing entry or a tag
  // that makes no object. releaseObject drops one reference and destroys the object at zero.
  SpriteImage* objectByName(const char* name);
  SpriteImage* objectByTag(uint32_t tag);
  void releaseObject(SpriteImage* object);

  // The sound system this archive's sprites play through; null gives the silent one. Not
  // owned: it must outlive the archive, which discards its sounds there as it goes.
  void setSounds(SpriteSounds* sounds) { m_sounds = sounds ? sounds : &silentSpriteSounds(); }
  SpriteSounds& sounds() const { return *m_sounds; }

  // SoundArchive: the sound system's reads of sound entries and their samples.
  const uint8_t* soundEntryData(const char* name, uint32_t* size) override;
  void releaseSoundEntry(const char* name) override;
  uint32_t readSoundBlock(uint32_t offset, void* dest, uint32_t unpackedSize, uint32_t packedSize) override;

 private:
  struct LoadedEntry {
    uint32_t tag;
    uint32_t unpackedSize;
    std::string name;
    std::unique_ptr<uint8_t[]> data;
    uint32_t references;
  };
  struct CachedObject {
    std::unique_ptr<SpriteImage> object;
    uint32_t references;
  };

  // Empty when the directory was read, else the reason it was not.
  const char* readDirectory(uint64_t base);
  const uint8_t* findEntry(const char* name);
  LoadedEntry* findLoaded(const char* name);
  static std::unique_ptr<SpriteImage> makeObject(uint32_t tag, const char* name, Archive* archive);

  std::list<CachedObject> m_objects;
  std::list<LoadedEntry> m_loaded;
  char m_name[16] = {};
  uint64_t m_directoryOffset = 0;
  uint32_t m_entryCount = 0;
  uint32_t m_directoryPackedSize = 0;
  uint64_t m_dataOffset = 0;
  const uint8_t* m_currentEntry = nullptr;
  std::unique_ptr<uint8_t[]> m_directory;
  const char* m_directoryReason = "";
  std::unique_ptr<ArchiveStream> m_stream;
  SpriteSounds* m_sounds = &silentSpriteSounds();
  bool m_destroying = false;
};
