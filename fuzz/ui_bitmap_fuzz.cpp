// The background bitmap reader: any bytes either load a picture whose rows all lie in its
// image, or leave nothing loaded.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "ui/background_picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  BackgroundPicture picture;
  const bool loaded = picture.loadFrom(size, [&](uint64_t offset, void* destination, size_t count) {
    if (offset > size || count > size - offset) return false;
    std::memcpy(destination, data + offset, count);
    return true;
  });
  if (loaded != picture.loaded()) std::abort();
  if (!loaded) {
    if (picture.loadedImage()) std::abort();
    return 0;
  }
  const PixelBuffer& image = picture.image();
  if (image.width <= 0 || image.height <= 0 || image.pitch < 2 * image.width) std::abort();
  uint32_t sum = 0;
  for (int y = 0; y < image.height; ++y)
    sum += image.row16(y)[0] + image.row16(y)[image.width - 1];
  return static_cast<int>(sum & 0);
}
