#pragma once

#include <cstddef>
#include <cstdint>

// The fixed records of the two archive formats, each laid out in one place: the readers take
// them from bytes whose size the caller has checked, and the packer writes them the same way.
// Names lie in 16-byte fields, NUL-padded, at most 15 characters kept.

// Format A: a 40-byte header, then a directory of 40-byte entries.
constexpr uint32_t kArchiveHeaderSize = 40;
constexpr uint32_t kDirectoryEntrySize = 40;
// Where an entry's name lies in it, for finding an entry without reading the rest.
constexpr size_t kDirectoryEntryNameAt = 20;

struct ArchiveHeader {
  char name[16] = {};
  uint32_t directoryOffset = 0;  // from the header's start
  uint32_t entryCount = 0;
  uint32_t directoryPackedSize = 0;
  uint32_t dataOffset = 0;  // from the header's start
};

// One directory entry of a format A archive: a named block of the data area.
struct ArchiveEntryInfo {
  uint32_t blockOffset = 0;  // from the data area
  uint32_t tag = 0;
  uint32_t unpackedSize = 0;
  uint32_t packedSize = 0;
  char name[16] = {};
};

ArchiveHeader readArchiveHeader(const uint8_t* p);
void writeArchiveHeader(uint8_t* p, const ArchiveHeader& header);
ArchiveEntryInfo readArchiveEntry(const uint8_t* p);
void writeArchiveEntry(uint8_t* p, const ArchiveEntryInfo& entry);

// Format B (the button skin): a 56-byte header, then a directory of 44-byte entries.
constexpr uint32_t kSkinHeaderSize = 56;
constexpr uint32_t kSkinEntrySize = 44;
constexpr size_t kSkinEntryNameAt = 28;
constexpr size_t kSkinEntryIndexAt = 24;

struct SkinHeader {
  uint32_t marker = 0;
  char name[16] = {};
  uint32_t dataOffset = 0;  // from the header's start
  uint32_t directoryOffset = 0;
  uint32_t reserved = 0;
  uint32_t entryCount = 0;
  uint32_t directoryPackedSize = 0;
};

// One directory entry of a format B archive: a named block like format A's, and the index of
// the entry whose data it names.
struct SkinEntryInfo : ArchiveEntryInfo {
  uint32_t index = 0;
};

SkinHeader readSkinHeader(const uint8_t* p);
void writeSkinHeader(uint8_t* p, const SkinHeader& header);
SkinEntryInfo readSkinEntry(const uint8_t* p);
void writeSkinEntry(uint8_t* p, const SkinEntryInfo& entry);
