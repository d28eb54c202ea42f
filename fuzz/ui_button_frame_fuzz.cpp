// The reader of a skin animation's leading fields and of one frame block: the first 8 bytes
// are the offsets added to the frame, the rest is the block. An accepted frame is drawn into a
// 64 x 32 canvas at every shift, which must stay inside the canvas.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ui/button_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint32_t count = 0;
  int32_t offsetX = 0, offsetY = 0;
  ButtonImage::readEntryHeader(data, size, &count, &offsetX, &offsetY);
  if (size < 8) return 0;
  std::memcpy(&offsetX, data, 4);
  std::memcpy(&offsetY, data + 4, 4);
  ButtonFrame frame;
  if (!ButtonImage::readFrame(data + 8, size - 8, offsetX, offsetY, &frame)) return 0;
  if (frame.rows.size() != static_cast<size_t>(frame.rowBytes) * static_cast<size_t>(frame.height()))
    std::abort();
  std::vector<uint32_t> canvas(64 * 32, 0);
  ButtonImage::drawFrame(frame, canvas.data(), 64, 32, 0, 0);
  ButtonImage::drawFrame(frame, canvas.data(), 64, 32, 2, 2);
  return 0;
}
