#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "block_packer.h"

// Where a block landed in the data area, as frame tables and sound entries name it.
struct BlockRef {
  uint32_t offset = 0;
  uint32_t unpackedSize = 0;
  uint32_t packedSize = 0;
};

// Builds a format A archive: header, packed directory, then the data area with named entries
// and unnamed blocks in the order they were added.
class FormatAWriter {
 public:
  FormatAWriter(const std::string& name, PackMethod directoryMethod);

  BlockRef addBlock(const std::vector<uint8_t>& data, PackMethod method);
  void addEntry(const std::string& name, uint32_t tag, const std::vector<uint8_t>& data, PackMethod method);
  std::vector<uint8_t> finish() const;

 private:
  std::string m_name;
  PackMethod m_directoryMethod;
  std::vector<uint8_t> m_directory;
  uint32_t m_entries = 0;
  std::vector<uint8_t> m_data;
};

// Builds a format B archive: header, the data area (zlib blocks, or stored where zlib does not
// shrink them), then the zlib directory.
class FormatBWriter {
 public:
  explicit FormatBWriter(const std::string& name);

  BlockRef addBlock(const std::vector<uint8_t>& data);
  void addEntry(const std::string& name, uint32_t tag, const std::vector<uint8_t>& data);
  // Empty when zlib fails.
  std::vector<uint8_t> finish() const;

 private:
  std::string m_name;
  std::vector<uint8_t> m_directory;
  uint32_t m_entries = 0;
  std::vector<uint8_t> m_data;
};

// Writes a name into a 16-byte field, NUL-padded; names are at most 15 characters.
void putName(uint8_t* field, const std::string& name);
void appendU32(std::vector<uint8_t>& out, uint32_t v);
void appendI32(std::vector<uint8_t>& out, int32_t v);
