#pragma once

#include <cstdint>

// Compresses src with zlib at level 9. On success *out is a new buffer of exactly *outSize
// bytes (free it with delete[]); when zlib fails or the result is not smaller than the input,
// *out is null, *outSize 0 and the result false.
bool zpack(const uint8_t* src, uint32_t srcSize, uint8_t** out, uint32_t* outSize);

// zlib's one-call decompression of a zlib stream; *destSize is the capacity on entry and the
// number of bytes produced on return. True when zlib reports success.
bool zunpack(const uint8_t* src, uint32_t srcSize, uint8_t* dest, uint32_t* destSize);
