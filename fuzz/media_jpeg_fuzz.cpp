// The JPEG loader's decoding from memory.
#include <cstdint>

#include "media/jpeg_picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  JpegPicture picture;
  picture.decode(data, size);
  return 0;
}
