#include "archive_writer.h"

#include <zlib.h>

#include <cstring>

#include "archive/archive_fields.h"
#include "archive/zlib_pack.h"

void putName(uint8_t* field, const std::string& name) {
  std::memset(field, 0, 16);
  std::memcpy(field, name.data(), std::min<size_t>(name.size(), 15));
}

void appendU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i)
    out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void appendI32(std::vector<uint8_t>& out, int32_t v) {
  appendU32(out, static_cast<uint32_t>(v));
}

FormatAWriter::FormatAWriter(const std::string& name, PackMethod directoryMethod)
    : m_name(name), m_directoryMethod(directoryMethod) {}

BlockRef FormatAWriter::addBlock(const std::vector<uint8_t>& data, PackMethod method) {
  PackedBlock block = packBlock(data.data(), static_cast<uint32_t>(data.size()), method);
  BlockRef ref{static_cast<uint32_t>(m_data.size()), block.unpackedSize, block.packedSize()};
  m_data.insert(m_data.end(), block.bytes.begin(), block.bytes.end());
  return ref;
}

void FormatAWriter::addEntry(const std::string& name, uint32_t tag, const std::vector<uint8_t>& data,
                             PackMethod method) {
  BlockRef ref = addBlock(data, method);
  uint8_t entry[40];
  std::memcpy(entry, "0lgO", 4);
  storeU32(entry + 4, 32);
  storeU32(entry + 8, ref.offset);
  storeU32(entry + 12, tag);
  storeU32(entry + 16, ref.unpackedSize);
  putName(entry + 20, name);
  storeU32(entry + 36, ref.packedSize);
  m_directory.insert(m_directory.end(), entry, entry + 40);
  ++m_entries;
}

std::vector<uint8_t> FormatAWriter::finish() const {
  PackedBlock directory =
      packBlock(m_directory.data(), static_cast<uint32_t>(m_directory.size()), m_directoryMethod);
  std::vector<uint8_t> out(40, 0);
  std::memcpy(out.data(), "0cra", 4);
  storeU32(out.data() + 4, 32);
  putName(out.data() + 8, m_name);
  storeU32(out.data() + 24, 40);
  storeU32(out.data() + 28, m_entries);
  storeU32(out.data() + 32, directory.packedSize());
  storeU32(out.data() + 36, 40 + directory.packedSize());
  out.insert(out.end(), directory.bytes.begin(), directory.bytes.end());
  out.insert(out.end(), m_data.begin(), m_data.end());
  return out;
}

FormatBWriter::FormatBWriter(const std::string& name) : m_name(name) {}

BlockRef FormatBWriter::addBlock(const std::vector<uint8_t>& data) {
  BlockRef ref{static_cast<uint32_t>(m_data.size()), static_cast<uint32_t>(data.size()), 0};
  uint8_t* packed = nullptr;
  uint32_t packedSize = 0;
  if (!data.empty() && zpack(data.data(), ref.unpackedSize, &packed, &packedSize)) {
    m_data.insert(m_data.end(), packed, packed + packedSize);
    delete[] packed;
    ref.packedSize = packedSize;
  } else {
    m_data.insert(m_data.end(), data.begin(), data.end());
    ref.packedSize = ref.unpackedSize;
  }
  return ref;
}

void FormatBWriter::addEntry(const std::string& name, uint32_t tag, const std::vector<uint8_t>& data) {
  BlockRef ref = addBlock(data);
  uint8_t entry[44] = {};
  storeU32(entry, tag);
  storeU32(entry + 4, ref.offset);
  storeU32(entry + 8, ref.unpackedSize);
  storeU32(entry + 12, ref.packedSize);
  storeU32(entry + 24, m_entries);
  putName(entry + 28, name);
  m_directory.insert(m_directory.end(), entry, entry + 44);
  ++m_entries;
}

std::vector<uint8_t> FormatBWriter::finish() const {
  // The directory is always a zlib stream, even where that is larger than the entries.
  uLongf packedSize = compressBound(static_cast<uLong>(m_directory.size()));
  std::vector<uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, m_directory.data(), static_cast<uLong>(m_directory.size()), 9) !=
      Z_OK) {
    return {};
  }
  packed.resize(packedSize);
  std::vector<uint8_t> out(56, 0);
  std::memcpy(out.data() + 16, "2cra", 4);
  putName(out.data() + 20, m_name);
  storeU32(out.data() + 36, 56);
  storeU32(out.data() + 40, static_cast<uint32_t>(56 + m_data.size()));
  storeU32(out.data() + 48, m_entries);
  storeU32(out.data() + 52, static_cast<uint32_t>(packed.size()));
  out.insert(out.end(), m_data.begin(), m_data.end());
  out.insert(out.end(), packed.begin(), packed.end());
  return out;
}
