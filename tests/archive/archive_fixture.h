/*
 * Builds test input in memory: image records, whole archives with an unpacked directory, and
 * repeatable noise, plus a scratch folder and file helpers for tests that need a real file.
 * imageRecord turns an Image into bytes that a writer can store as an entry or a block. rawArchive
 * uses no writer and lays out header, directory and data itself, so a test can pair stored bytes
 * with a size they do not have.
 */
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "archive/archive_fields.h"
#include "archive/archive_records.h"
#include "archive_writer.h"
#include "core/byte_writer.h"

// Small hand-made records for the reader and sprite tests.
namespace fixture {

struct Image {
  uint32_t tag = storedTag("gla0");
  int32_t anchorX = 0, anchorY = 0, dx = 0, dy = 0, width = 0, height = 0;
  std::vector<std::pair<uint8_t, uint16_t>> palette;  // index, value; others are 0
  std::vector<uint8_t> pixels;                        // width x height indices
};

inline std::vector<uint8_t> imageRecord(const Image& image) {
  std::vector<uint8_t> out;
  appendU32(out, image.tag);
  // The 24 counts the bytes of the six values below, so the palette starts at byte 32 and, after
  // 256 two-byte values, the pixels at 544. Pixels are appended as given, without a check against
  // width x height, so a test can promise more than it stores.
  appendU32(out, 24);
  for (int32_t v : {image.anchorX, image.anchorY, image.dx, image.dy, image.width, image.height})
    appendI32(out, v);
  std::vector<uint16_t> palette(256, 0);
  // The index is a byte and cannot leave the 256 slots; a repeated index keeps its last value.
  for (auto [index, value] : image.palette)
    palette[index] = value;
  ByteWriter paletteOut(out);
  for (uint16_t v : palette)
    paletteOut.u16(v);
  out.insert(out.end(), image.pixels.begin(), image.pixels.end());
  return out;
}

inline std::vector<uint8_t> bytesOf(const std::string& s) {
  return {s.begin(), s.end()};
}

// A fresh folder under the system's temporary directory, removed with the object.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vvarchive-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs a writable buffer; on failure the
    // path stays empty.
    m_path = mkdtemp(pattern.data()) ? pattern : std::string();
  }
  ~TempDir() {
    std::error_code ec;
    // The error_code form does not throw on failure, which matters in a destructor.
    std::filesystem::remove_all(m_path, ec);
  }
  const std::string& path() const { return m_path; }
  std::string file(const std::string& name) const { return m_path + "/" + name; }

 private:
  std::string m_path;
};

inline void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<uint8_t> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A format A archive whose entries are given as the bytes to store and the unpacked size the
// directory claims, for blocks no packer would write.
struct RawEntry {
  std::string name;
  uint32_t tag;
  std::vector<uint8_t> stored;
  uint32_t unpackedSize;
};

inline std::vector<uint8_t> rawArchive(const std::vector<RawEntry>& entries) {
  std::vector<uint8_t> directory;
  std::vector<uint8_t> data;
  for (const RawEntry& e : entries) {
    ArchiveEntryInfo info;
    // Offsets count from the start of the data area: the first block is at 0, and after a 4-byte
    // block the next is at 4.
    info.blockOffset = static_cast<uint32_t>(data.size());
    info.tag = e.tag;
    info.unpackedSize = e.unpackedSize;
    info.packedSize = static_cast<uint32_t>(e.stored.size());
    putName(reinterpret_cast<uint8_t*>(info.name), e.name);
    uint8_t entry[kDirectoryEntrySize];
    writeArchiveEntry(entry, info);
    directory.insert(directory.end(), entry, entry + kDirectoryEntrySize);
    data.insert(data.end(), e.stored.begin(), e.stored.end());
  }
  ArchiveHeader header;
  putName(reinterpret_cast<uint8_t*>(header.name), "raw.kvf");
  header.directoryOffset = kArchiveHeaderSize;
  header.entryCount = static_cast<uint32_t>(entries.size());
  // Packed size equal to the size of the entries means a stored directory. With two 40-byte
  // entries the data starts at 40 + 80 = 120.
  header.directoryPackedSize = static_cast<uint32_t>(directory.size());
  header.dataOffset = static_cast<uint32_t>(kArchiveHeaderSize + directory.size());
  std::vector<uint8_t> out(kArchiveHeaderSize);
  writeArchiveHeader(out.data(), header);
  out.insert(out.end(), directory.begin(), directory.end());
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

// Deterministic noise that no packer can shrink.
inline std::vector<uint8_t> randomBytes(size_t size, uint32_t seed) {
  std::vector<uint8_t> out(size);
  uint32_t state = seed;
  for (uint8_t& b : out) {
    // Unsigned arithmetic wraps by definition, so a seed gives the same bytes on every run. The
    // top byte is used because the low bits of such a generator repeat soonest.
    state = state * 1664525u + 1013904223u;
    b = static_cast<uint8_t>(state >> 24);
  }
  return out;
}

}  // namespace fixture
