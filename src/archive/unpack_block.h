#pragma once

#include <cstdint>
#include <vector>

// Methods of a packed format A block, the first byte of the block. Any other value marks a
// stored block, whose bytes (that first one included) are its data.
constexpr uint8_t kMethodLzh = 1;
constexpr uint8_t kMethodLzss = 2;
constexpr uint8_t kMethodLzhAlt = 3;

// A packed block (any method but storing) starts with its header: the method byte, then the
// size it unpacks to, 32 bits little-endian. The packer writes it with appendBlockHeader.
constexpr uint32_t kBlockHeaderSize = 5;
void appendBlockHeader(std::vector<uint8_t>& out, uint8_t method, uint32_t unpackedSize);

// LZH: static Huffman codes over an LZ77 stream with an 8 KiB window.
constexpr uint32_t kLzhWindow = 8192;
constexpr int kLzhNc = 512;  // literal/length alphabet: 0..255 literals, 256..511 lengths 3..258
constexpr int kLzhNp = 14;   // distance classes
constexpr int kLzhNt = 19;   // code-length alphabet
constexpr int kLzhCbit = 9;
constexpr int kLzhPbit = 4;
constexpr int kLzhTbit = 5;
constexpr int kLzhLengthBias = 253;
constexpr int kLzhMaxMatch = 258;
constexpr int kLzhMaxCodeLength = 16;

// LZSS: a 4 KiB ring addressed by absolute positions, matches of 3..273 bytes.
constexpr uint32_t kLzssRing = 4096;
constexpr int kLzssMinMatch = 3;
constexpr int kLzssMaxMatch = 273;

// Unpacks one format A block of srcSize bytes into dest, writing at most destSize bytes. A
// damaged block yields whatever its decoding gives (bytes it never reaches stay as they were);
// it never reads outside src or writes outside dest, and stops at destSize. Returns an empty
// text when the block filled dest from its own bytes, else the reason it could not.
const char* unpackBlock(uint8_t* dest, const uint8_t* src, uint32_t srcSize, uint32_t destSize);
