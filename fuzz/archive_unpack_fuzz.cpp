// One format A block through the unpacker, into a destination whose size the first two input
// bytes choose.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "archive/unpack_block.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > (1u << 20)) return 0;
  const uint32_t destSize = (static_cast<uint32_t>(data[0]) | (static_cast<uint32_t>(data[1]) << 8)) * 4 + 1;
  std::vector<uint8_t> dest(destSize);
  unpackBlock(dest.data(), data + 2, static_cast<uint32_t>(size - 2), destSize);
  return 0;
}
