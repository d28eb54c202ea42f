/*
 * Turns the header and directory entry records of both archive formats into structs and back. Four
 * constant layouts pair struct members with byte offsets, and two templates walk whichever layout
 * they are given, so the exported functions only choose one. No state is kept between calls, and
 * neither direction checks a length: the buffer must hold the whole record.
 */
#include "archive/archive_records.h"

#include <cstring>

#include "archive/archive_fields.h"
#include "core/byte_reader.h"

namespace {

// A record's layout: where each of its 32-bit fields lies, where its name lies, and what stands
// before the fields of a format A record (its tag and length word). Reading and writing go by
// the same layout, so each record's bytes are described once.
template <class Record>
struct Field {
  // A pointer to member, so that one loop can reach a different field of the record on each step.
  uint32_t Record::*member;
  size_t at;
};

template <class Record, size_t n>
struct Layout {
  // The bytes writeRecord clears before filling them; it must reach past the last field and the
  // end of the 16-byte name.
  size_t size;
  Field<Record> fields[n];
  size_t nameAt;
  const char* prefix = nullptr;  // four characters, followed by the length word 32
};

// Takes only the listed fields and the name; the prefix and any gap between fields have no effect
// on the result.
template <class Record, size_t n>
Record readRecord(const uint8_t* p, const Layout<Record, n>& layout) {
  Record record;
  for (const Field<Record>& f : layout.fields)
    record.*f.member = loadU32(p + f.at);
  copyNameField(record.name, p + layout.nameAt);
  return record;
}

template <class Record, size_t n>
void writeRecord(uint8_t* p, const Record& record, const Layout<Record, n>& layout) {
  // Clearing first makes the gaps, the name's padding and its closing NUL zero, since the steps
  // below write only the bytes they have values for.
  std::memset(p, 0, layout.size);
  if (layout.prefix) {
    std::memcpy(p, layout.prefix, 4);
    storeU32(p + 4, 32);
  }
  for (const Field<Record>& f : layout.fields)
    storeU32(p + f.at, record.*f.member);
  // At most 15 characters are copied, so the sixteenth byte keeps its zero even if record.name is
  // full to its last byte.
  std::memcpy(p + layout.nameAt, record.name, strnlen(record.name, 15));
}

constexpr Layout<ArchiveHeader, 4> kArchiveHeader{kArchiveHeaderSize,
                                                  {{&ArchiveHeader::directoryOffset, 24},
                                                   {&ArchiveHeader::entryCount, 28},
                                                   {&ArchiveHeader::directoryPackedSize, 32},
                                                   {&ArchiveHeader::dataOffset, 36}},
                                                  8,
                                                  "0cra"};

// The name sits between the fields here, in bytes 20 to 35, with packedSize after it at 36. A
// field placed in that range would be overwritten, as the name is written last.
constexpr Layout<ArchiveEntryInfo, 4> kArchiveEntry{kDirectoryEntrySize,
                                                    {{&ArchiveEntryInfo::blockOffset, 8},
                                                     {&ArchiveEntryInfo::tag, 12},
                                                     {&ArchiveEntryInfo::unpackedSize, 16},
                                                     {&ArchiveEntryInfo::packedSize, 36}},
                                                    kDirectoryEntryNameAt,
                                                    "0lgO"};

// There is no prefix: bytes 0 to 15 belong to no field, so reading skips them and writing leaves
// them zero.
constexpr Layout<SkinHeader, 6> kSkinHeader{kSkinHeaderSize,
                                            {{&SkinHeader::marker, 16},
                                             {&SkinHeader::dataOffset, 36},
                                             {&SkinHeader::directoryOffset, 40},
                                             {&SkinHeader::reserved, 44},
                                             {&SkinHeader::entryCount, 48},
                                             {&SkinHeader::directoryPackedSize, 52}},
                                            20};

// The first four members are inherited from ArchiveEntryInfo, and their member pointers convert to
// the derived type. Bytes 16 to 23 belong to no field and are written as zero.
constexpr Layout<SkinEntryInfo, 5> kSkinEntry{kSkinEntrySize,
                                              {{&SkinEntryInfo::tag, 0},
                                               {&SkinEntryInfo::blockOffset, 4},
                                               {&SkinEntryInfo::unpackedSize, 8},
                                               {&SkinEntryInfo::packedSize, 12},
                                               {&SkinEntryInfo::index, kSkinEntryIndexAt}},
                                              kSkinEntryNameAt};

}  // namespace

ArchiveHeader readArchiveHeader(const uint8_t* p) {
  return readRecord(p, kArchiveHeader);
}
void writeArchiveHeader(uint8_t* p, const ArchiveHeader& header) {
  writeRecord(p, header, kArchiveHeader);
}
ArchiveEntryInfo readArchiveEntry(const uint8_t* p) {
  return readRecord(p, kArchiveEntry);
}
void writeArchiveEntry(uint8_t* p, const ArchiveEntryInfo& entry) {
  writeRecord(p, entry, kArchiveEntry);
}
SkinHeader readSkinHeader(const uint8_t* p) {
  return readRecord(p, kSkinHeader);
}
void writeSkinHeader(uint8_t* p, const SkinHeader& header) {
  writeRecord(p, header, kSkinHeader);
}
SkinEntryInfo readSkinEntry(const uint8_t* p) {
  return readRecord(p, kSkinEntry);
}
void writeSkinEntry(uint8_t* p, const SkinEntryInfo& entry) {
  writeRecord(p, entry, kSkinEntry);
}
