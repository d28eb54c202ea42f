// A file's first bytes as the picture source sniffs them, and what it takes for a video opened
// through FFmpeg's probe: a few frames forward and back, scaled into a small picture, and its
// sound.
#include <cstdint>
#include <vector>

#include "core/pixel.h"
#include "media/avi_reader.h"
#include "media/picture_sniffing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const SniffedKind kind = sniffPicture(data, size);
  if (kind == SniffedKind::kJpeg || kind == SniffedKind::kStill) return 0;
  AviReader reader;
  if (!reader.openMemory(data, size, VideoContainer::kAny)) return 0;
  std::vector<Pixel16> pixels(11 * 7);
  PixelBuffer picture;
  picture.pixels = reinterpret_cast<uint8_t*>(pixels.data());
  picture.width = 11;
  picture.height = 7;
  picture.pitch = 22;
  const int last = reader.frameCount() - 1;
  for (int n : {0, 1, last, 0, last / 2})
    reader.readFrame(n, picture);
  if (reader.hasAudio()) {
    std::vector<uint8_t> sound(4096);
    for (uint32_t first : {0u, reader.audioLength() / 2, 0u})
      reader.readAudio(first, 512, sound.data(), static_cast<uint32_t>(sound.size()));
  }
  return 0;
}
