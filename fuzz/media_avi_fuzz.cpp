// The AVI reader over a file in memory: its information, a few frames forward, back and far
// ahead (into a plain buffer and into one padded for direct conversion), and its sound at a few
// positions.
#include <cstdint>
#include <vector>

#include "core/pixel.h"
#include "media/avi_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  AviReader reader;
  if (!reader.openMemory(data, size)) return 0;
  std::vector<Pixel16> pixels(static_cast<size_t>(reader.width()) * reader.height());
  PixelBuffer frame;
  frame.pixels = reinterpret_cast<uint8_t*>(pixels.data());
  frame.width = reader.width();
  frame.height = reader.height();
  frame.pitch = reader.width() * 2;
  const int last = reader.frameCount() - 1;
  for (int n : {0, 1, last, 0, last / 2, 2})
    reader.readFrame(n, frame);
  std::vector<Pixel16> padded(static_cast<size_t>(reader.paddedPitch() / 2) * reader.paddedRows());
  PixelBuffer direct = frame;
  direct.pixels = reinterpret_cast<uint8_t*>(padded.data());
  direct.pitch = reader.paddedPitch();
  for (int n : {1, 0, last})
    reader.readFrame(n, direct, padded.size() * sizeof(Pixel16));
  if (reader.hasAudio()) {
    std::vector<uint8_t> sound(8192);
    const uint32_t length = reader.audioLength();
    for (uint32_t first : {0u, length / 2, 10u, length}) {
      reader.readAudio(first, 1024, sound.data(), static_cast<uint32_t>(sound.size()));
    }
  }
  return 0;
}
