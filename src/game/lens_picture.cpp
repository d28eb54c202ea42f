/*
 * Turns a stored colour-mapped image into palette indices and a 16-bit colour table; the size
 * stays zero unless the data passes every check.
 */
#include "game/lens_picture.h"

#include "core/byte_reader.h"

bool LensPicture::read(const uint8_t* data, size_t size) {
  width = 0;
  height = 0;
  indices.clear();
  if (!data || size < kHeaderBytes + kMapBytes) return false;
  ByteReader header(data, kHeaderBytes);
  header.seek(12);
  const int32_t w = header.u16();
  const int32_t h = header.u16();
  const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
  // The size test above keeps this subtraction from wrapping, and the bound keeps the copy below
  // inside data.
  if (count == 0 || count > size - kHeaderBytes - kMapBytes) return false;
  const uint8_t* map = data + kHeaderBytes;
  for (int i = 0; i < 256; ++i) {
    const uint32_t blue = map[3 * i];
    const uint32_t green = map[3 * i + 1];
    const uint32_t red = map[3 * i + 2];
    // Red 255, green 128 and blue 0 pack to 0xFC00.
    palette[i] = static_cast<uint16_t>(((red & 0xF8) << 8) | ((green & 0xFC) << 3) | (blue >> 3));
  }
  const uint8_t* first = map + kMapBytes;
  indices.assign(first, first + count);
  width = w;
  height = h;
  return true;
}
