#include "archive/zlib_pack.h"

#include <zlib.h>

#include <cstring>
#include <memory>
#include <new>

bool zpack(const uint8_t* src, uint32_t srcSize, uint8_t** out, uint32_t* outSize) {
  *out = nullptr;
  *outSize = 0;
  // The work buffer of the original helper; compressBound is larger for tiny inputs, and a
  // result that would not fit is not smaller than the input anyway.
  uLongf workSize = static_cast<uLongf>(static_cast<uint64_t>(srcSize) * 110 / 100 + 12);
  std::unique_ptr<uint8_t[]> work(new (std::nothrow) uint8_t[workSize]);
  if (!work) return false;
  if (compress2(work.get(), &workSize, src, srcSize, 9) != Z_OK) return false;
  if (workSize >= srcSize) return false;
  uint8_t* result = new (std::nothrow) uint8_t[workSize];
  if (!result) return false;
  std::memcpy(result, work.get(), workSize);
  *out = result;
  *outSize = static_cast<uint32_t>(workSize);
  return true;
}

bool zunpack(const uint8_t* src, uint32_t srcSize, uint8_t* dest, uint32_t* destSize) {
  uLongf size = *destSize;
  int result = uncompress(dest, &size, src, srcSize);
  *destSize = static_cast<uint32_t>(size);
  return result == Z_OK;
}
