#include "archive/archive_records.h"

#include <cstring>

#include "archive/archive_fields.h"
#include "core/byte_reader.h"
#include "core/byte_writer.h"

namespace {

// The tag and length word before format A's header fields and before each entry's.
constexpr char kHeaderTag[] = "0cra";
constexpr char kEntryTag[] = "0lgO";
constexpr uint32_t kRecordLength = 32;
// What the writer puts where format B's header keeps its marker.
constexpr size_t kSkinMarkerAt = 16;

void readName(ByteReader& in, char* name) {
  copyNameField(name, in.view(16).data());
}

void writeName(ByteWriter& out, const char* name) {
  const size_t length = strnlen(name, 15);
  out.bytes(name, length);
  out.zeros(16 - length);
}

}  // namespace

ArchiveHeader readArchiveHeader(const uint8_t* p) {
  ArchiveHeader header;
  ByteReader in(p, kArchiveHeaderSize);
  in.skip(8);
  readName(in, header.name);
  header.directoryOffset = in.u32();
  header.entryCount = in.u32();
  header.directoryPackedSize = in.u32();
  header.dataOffset = in.u32();
  return header;
}

void writeArchiveHeader(uint8_t* p, const ArchiveHeader& header) {
  ByteWriter out(p, kArchiveHeaderSize);
  out.bytes(kHeaderTag, 4);
  out.u32(kRecordLength);
  writeName(out, header.name);
  out.u32(header.directoryOffset);
  out.u32(header.entryCount);
  out.u32(header.directoryPackedSize);
  out.u32(header.dataOffset);
}

ArchiveEntryInfo readArchiveEntry(const uint8_t* p) {
  ArchiveEntryInfo entry;
  ByteReader in(p, kDirectoryEntrySize);
  in.skip(8);
  entry.blockOffset = in.u32();
  entry.tag = in.u32();
  entry.unpackedSize = in.u32();
  readName(in, entry.name);
  entry.packedSize = in.u32();
  return entry;
}

void writeArchiveEntry(uint8_t* p, const ArchiveEntryInfo& entry) {
  ByteWriter out(p, kDirectoryEntrySize);
  out.bytes(kEntryTag, 4);
  out.u32(kRecordLength);
  out.u32(entry.blockOffset);
  out.u32(entry.tag);
  out.u32(entry.unpackedSize);
  writeName(out, entry.name);
  out.u32(entry.packedSize);
}

SkinHeader readSkinHeader(const uint8_t* p) {
  SkinHeader header;
  ByteReader in(p, kSkinHeaderSize);
  in.skip(kSkinMarkerAt);
  header.marker = in.u32();
  readName(in, header.name);
  header.dataOffset = in.u32();
  header.directoryOffset = in.u32();
  header.reserved = in.u32();
  header.entryCount = in.u32();
  header.directoryPackedSize = in.u32();
  return header;
}

void writeSkinHeader(uint8_t* p, const SkinHeader& header) {
  ByteWriter out(p, kSkinHeaderSize);
  out.zeros(kSkinMarkerAt);
  out.u32(header.marker);
  writeName(out, header.name);
  out.u32(header.dataOffset);
  out.u32(header.directoryOffset);
  out.u32(header.reserved);
  out.u32(header.entryCount);
  out.u32(header.directoryPackedSize);
}

SkinEntryInfo readSkinEntry(const uint8_t* p) {
  SkinEntryInfo entry;
  ByteReader in(p, kSkinEntrySize);
  entry.tag = in.u32();
  entry.blockOffset = in.u32();
  entry.unpackedSize = in.u32();
  entry.packedSize = in.u32();
  in.skip(kSkinEntryIndexAt - 16);
  entry.index = in.u32();
  readName(in, entry.name);
  return entry;
}

void writeSkinEntry(uint8_t* p, const SkinEntryInfo& entry) {
  ByteWriter out(p, kSkinEntrySize);
  out.u32(entry.tag);
  out.u32(entry.blockOffset);
  out.u32(entry.unpackedSize);
  out.u32(entry.packedSize);
  out.zeros(kSkinEntryIndexAt - 16);
  out.u32(entry.index);
  writeName(out, entry.name);
}
