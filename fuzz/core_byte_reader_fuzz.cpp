// Each step's kind and size come from the front of the input and the reads go over the whole
// input, so the fuzzer tries every mix of reads, skips and seeks against the reader's bounds.
#include <cstdint>
#include <cstdlib>

#include "core/byte_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ByteReader script(data, size);
  ByteReader in(data, size);
  uint8_t copy[256];
  while (!script.failed()) {
    const uint8_t op = script.u8();
    const uint8_t count = script.u8();
    if (script.failed()) break;
    const size_t before = in.position();
    // The step's high bit chooses the byte order of the reads from it on.
    in.setOrder(op & 0x80 ? ByteOrder::kBig : ByteOrder::kLittle);
    switch (op % 8) {
      case 0:
        in.u8();
        break;
      case 1:
        in.u16();
        break;
      case 2:
        in.u32();
        break;
      case 3:
        in.i32();
        break;
      case 4:
        in.bytes(copy, count);
        break;
      case 5:
        in.view(count);
        break;
      case 6:
        in.skip(count);
        break;
      default:
        in.seek(count);
        break;
    }
    if (in.position() > in.size()) std::abort();
    if (in.failed() && in.position() != before) std::abort();
  }
  return 0;
}
