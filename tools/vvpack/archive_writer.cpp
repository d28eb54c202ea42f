/*
 * Builds two archive layouts in memory. Each writer grows two buffers side by side, the data area
 * and the unpacked directory: addBlock() appends to the first and returns where the block landed,
 * and addEntry() does the same and then records that place in the second. Block offsets count from
 * the start of the data area, so they hold whatever size the directory packs to. finish() packs
 * the directory, fills in the header and joins the parts; it changes nothing in the writer.
 */
#include "archive_writer.h"

#include <zlib.h>

#include <cstring>

#include "archive/archive_fields.h"
#include "archive/archive_records.h"
#include "archive/zlib_pack.h"
#include "core/byte_writer.h"

// All 16 bytes are cleared and at most 15 copied, so a longer name is cut and the last byte stays
// NUL.
void putName(uint8_t* field, const std::string& name) {
  std::memset(field, 0, 16);
  std::memcpy(field, name.data(), std::min<size_t>(name.size(), 15));
}

namespace {

// Takes the char arrays of the header and entry structs. The call inside needs its leading ::,
// since a plain putName would find only this overload, which accepts no pointer.
void putName(char (&field)[16], const std::string& name) {
  ::putName(reinterpret_cast<uint8_t*>(field), name);
}

}  // namespace

void appendU32(std::vector<uint8_t>& out, uint32_t v) {
  ByteWriter(out).u32(v);
}

void appendI32(std::vector<uint8_t>& out, int32_t v) {
  ByteWriter(out).i32(v);
}

FormatAWriter::FormatAWriter(const std::string& name, PackMethod directoryMethod)
    : m_name(name), m_directoryMethod(directoryMethod) {}

BlockRef FormatAWriter::addBlock(const std::vector<uint8_t>& data, PackMethod method) {
  PackedBlock block = packBlock(data.data(), static_cast<uint32_t>(data.size()), method);
  // The offset is the size of the data area before the insertion, so the reference must be made
  // first.
  BlockRef ref{static_cast<uint32_t>(m_data.size()), block.unpackedSize, block.packedSize()};
  m_data.insert(m_data.end(), block.bytes.begin(), block.bytes.end());
  return ref;
}

void FormatAWriter::addEntry(const std::string& name, uint32_t tag, const std::vector<uint8_t>& data,
                             PackMethod method) {
  BlockRef ref = addBlock(data, method);
  ArchiveEntryInfo info;
  info.blockOffset = ref.offset;
  info.tag = tag;
  info.unpackedSize = ref.unpackedSize;
  info.packedSize = ref.packedSize;
  putName(info.name, name);
  uint8_t entry[kDirectoryEntrySize];
  writeArchiveEntry(entry, info);
  m_directory.insert(m_directory.end(), entry, entry + kDirectoryEntrySize);
  ++m_entries;
}

std::vector<uint8_t> FormatAWriter::finish() const {
  PackedBlock directory =
      packBlock(m_directory.data(), static_cast<uint32_t>(m_directory.size()), m_directoryMethod);
  ArchiveHeader header;
  putName(header.name, m_name);
  header.directoryOffset = kArchiveHeaderSize;
  header.entryCount = m_entries;
  header.directoryPackedSize = directory.packedSize();
  // The directory lies between header and data, so the start of the data is known only once the
  // directory is packed: a packed size of 100 puts it 100 bytes behind the header.
  header.dataOffset = kArchiveHeaderSize + directory.packedSize();
  std::vector<uint8_t> out(kArchiveHeaderSize, 0);
  writeArchiveHeader(out.data(), header);
  out.insert(out.end(), directory.bytes.begin(), directory.bytes.end());
  out.insert(out.end(), m_data.begin(), m_data.end());
  return out;
}

FormatBWriter::FormatBWriter(const std::string& name) : m_name(name) {}

BlockRef FormatBWriter::addBlock(const std::vector<uint8_t>& data) {
  BlockRef ref{static_cast<uint32_t>(m_data.size()), static_cast<uint32_t>(data.size()), 0};
  uint8_t* packed = nullptr;
  uint32_t packedSize = 0;
  // On success zpack() hands over an array that is released here with delete[]. Empty data skips
  // the call and yields a block with both sizes 0.
  if (!data.empty() && zpack(data.data(), ref.unpackedSize, &packed, &packedSize)) {
    m_data.insert(m_data.end(), packed, packed + packedSize);
    delete[] packed;
    ref.packedSize = packedSize;
  } else {
    m_data.insert(m_data.end(), data.begin(), data.end());
    // Equal sizes mark the block as stored.
    ref.packedSize = ref.unpackedSize;
  }
  return ref;
}

void FormatBWriter::addEntry(const std::string& name, uint32_t tag, const std::vector<uint8_t>& data) {
  BlockRef ref = addBlock(data);
  SkinEntryInfo info;
  info.tag = tag;
  info.blockOffset = ref.offset;
  info.unpackedSize = ref.unpackedSize;
  info.packedSize = ref.packedSize;
  // Entries are numbered from 0 in the order they are added, so this must come before the
  // increment.
  info.index = m_entries;
  putName(info.name, name);
  uint8_t entry[kSkinEntrySize];
  writeSkinEntry(entry, info);
  m_directory.insert(m_directory.end(), entry, entry + kSkinEntrySize);
  ++m_entries;
}

std::vector<uint8_t> FormatBWriter::finish() const {
  // The directory is always a zlib stream, even where that is larger than the entries.
  uLongf packedSize = compressBound(static_cast<uLong>(m_directory.size()));
  std::vector<uint8_t> packed(packedSize);
  // packedSize goes in as the buffer's capacity and comes back as the length written, which is why
  // the buffer is cut to it afterwards.
  if (compress2(packed.data(), &packedSize, m_directory.data(), static_cast<uLong>(m_directory.size()), 9) !=
      Z_OK) {
    return {};
  }
  packed.resize(packedSize);
  SkinHeader header;
  header.marker = storedTag("2cra");
  putName(header.name, m_name);
  header.dataOffset = kSkinHeaderSize;
  // Here the directory follows the data, so its offset depends on the size of the data area and
  // not on its own.
  header.directoryOffset = static_cast<uint32_t>(kSkinHeaderSize + m_data.size());
  header.entryCount = m_entries;
  header.directoryPackedSize = static_cast<uint32_t>(packed.size());
  std::vector<uint8_t> out(kSkinHeaderSize, 0);
  writeSkinHeader(out.data(), header);
  out.insert(out.end(), m_data.begin(), m_data.end());
  out.insert(out.end(), packed.begin(), packed.end());
  return out;
}
