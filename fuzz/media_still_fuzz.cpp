// Still images through Qt's readers from memory, with the EXIF orientation of a PNG: the
// picture, stretched into a small buffer and previewed.
#include <cstdint>
#include <vector>

#include "core/pixel.h"
#include "media/still_picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  StillPicture still;
  if (!still.decode(data, size)) return 0;
  std::vector<Pixel16> pixels(13 * 7);
  PixelBuffer target;
  target.pixels = reinterpret_cast<uint8_t*>(pixels.data());
  target.width = 13;
  target.height = 7;
  target.pitch = 26;
  still.drawInto(target);
  std::vector<uint8_t> dib(40 + 9 * 5 * 4);
  dib[0] = 40;
  dib[4] = 9;
  dib[8] = 5;
  still.drawPreview(dib.data());
  return 0;
}
