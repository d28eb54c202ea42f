#pragma once

#include <cstdint>
#include <string>
#include <vector>

// How a format A block is packed. Auto takes the smallest of LZH, LZSS and storing. Lzh3 is
// LZH marked with the method byte 3, which the unpacker reads exactly as 1.
enum class PackMethod { Auto, Lzh, Lzh3, Lzss, Store };

// Parses "auto", "lzh", "lzh3", "lzss" or "store".
bool parsePackMethod(const std::string& text, PackMethod* method);

// A complete LZH block (method byte 1 or 3, declared size, stream) that the archive's unpacker reads
// back to the input.
std::vector<uint8_t> packLzh(const uint8_t* data, uint32_t size, uint8_t methodByte = 1);
// A complete LZSS block (method byte 2, declared size, stream).
std::vector<uint8_t> packLzss(const uint8_t* data, uint32_t size);

// The bytes to store for a block and their sizes as a directory or frame table gives them: a
// block whose packed size equals its unpacked size is read without unpacking, so a packed
// result is only used when its size differs from the input's (and, with Auto, is smaller).
struct PackedBlock {
  std::vector<uint8_t> bytes;
  uint32_t unpackedSize = 0;
  uint32_t packedSize() const { return static_cast<uint32_t>(bytes.size()); }
};

PackedBlock packBlock(const uint8_t* data, uint32_t size, PackMethod method);
