/*
 * Turns a device-independent bitmap, its header and colour table in one byte range and its rows in
 * another, into a 32-bit image. The header fields are read and limited first, then the channel
 * masks or the palette are settled, then the length of the rows is checked, and only after that is
 * the image allocated and filled. A bitmap whose header, kind or row length is refused gives a
 * null image, while a colour table cut short does not stop it.
 */
#include "media/packed_bitmap.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/byte_reader.h"

namespace {

// Pictures larger than this many pixels in a bitmap record are not decoded.
constexpr int64_t kMaxDibPixels = 16 * 1024 * 1024;

}  // namespace

QImage decodePackedBitmap(const uint8_t* info, size_t infoSize, const uint8_t* bits, size_t bitsSize) {
  if (!info || infoSize < 12) return {};
  const uint32_t headerSize = loadU32(info);
  int64_t width = 0;
  int64_t height = 0;
  uint32_t bitCount = 0;
  uint32_t compression = 0;
  uint32_t coloursUsed = 0;
  size_t paletteEntry = 4;
  // The 12-byte header holds 16-bit sides and is followed by three-byte colours; the longer
  // headers hold 32-bit sides and use four-byte colours.
  if (headerSize == 12) {
    width = loadU16(info + 4);
    height = static_cast<int16_t>(loadU16(info + 6));
    bitCount = loadU16(info + 10);
    paletteEntry = 3;
  } else if (headerSize >= 40 && headerSize <= infoSize) {
    width = static_cast<int32_t>(loadU32(info + 4));
    height = static_cast<int32_t>(loadU32(info + 8));
    bitCount = loadU16(info + 14);
    compression = loadU32(info + 16);
    coloursUsed = loadU32(info + 32);
  } else {
    return {};
  }
  const bool topDown = height < 0;
  // A negative height marks rows stored top first. The sides are held in 64 bits, so neither this
  // negation nor the product below can overflow.
  height = std::abs(height);
  if (width <= 0 || height <= 0 || width * height > kMaxDibPixels) return {};
  if (compression != 0 && compression != 3) return {};  // run-length and JPEG bitmaps are not drawn
  if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
    return {};
  uint32_t masks[3] = {0, 0, 0};
  size_t tableAt = headerSize;
  if (bitCount == 16) masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
  if (bitCount == 32) masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
  if (compression == 3) {
    if (bitCount != 16 && bitCount != 32) return {};
    if (headerSize == 40) {
      if (infoSize < 52) return {};
      for (int i = 0; i < 3; ++i)
        masks[i] = loadU32(info + 40 + 4 * i);
      tableAt = 52;
    } else {
      for (int i = 0; i < 3; ++i)
        masks[i] = loadU32(info + 40 + 4 * i);
    }
  }
  std::vector<QRgb> palette;
  if (bitCount <= 8) {
    size_t entries = coloursUsed ? coloursUsed : (1u << bitCount);
    entries = std::min<size_t>(entries, 256);
    // A table that runs past the info bytes is cut to its whole entries: with the table at 40,
    // four-byte entries and 100 bytes of info, (100 - 40) / 4 = 15 are read.
    if (tableAt + entries * paletteEntry > infoSize) {
      entries = infoSize > tableAt ? (infoSize - tableAt) / paletteEntry : 0;
    }
    // Sized by the bit depth, so that whatever index a pixel holds finds an entry; colours the
    // table does not supply stay black.
    palette.assign(1u << bitCount, qRgb(0, 0, 0));
    for (size_t i = 0; i < entries; ++i) {
      const uint8_t* e = info + tableAt + i * paletteEntry;
      palette[i] = qRgb(e[2], e[1], e[0]);
    }
  }
  // Rows are padded to whole 32-bit words: 5 pixels of 24 bits are 120 bits, which (120 + 31) / 32
  // * 4 rounds up to 16 bytes.
  const size_t stride = ((static_cast<size_t>(width) * bitCount + 31) / 32) * 4;
  if (!bits || stride * static_cast<size_t>(height) > bitsSize) return {};
  QImage image(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGB32);
  if (image.isNull()) return {};
  // Stretches a masked field to 0..255: under 0x7C00 the shift is 10 and the maximum 31, so a
  // field of 16 gives 16 * 255 / 31 = 131. An empty mask must leave first, as the search for its
  // lowest bit would find none.
  auto channel = [](uint32_t value, uint32_t mask) -> int {
    if (mask == 0) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1))
      ++shift;
    const uint32_t max = mask >> shift;
    return static_cast<int>(((value & mask) >> shift) * 255 / max);
  };
  for (int64_t y = 0; y < height; ++y) {
    const uint8_t* row = bits + stride * static_cast<size_t>(topDown ? y : height - 1 - y);
    auto* out = reinterpret_cast<QRgb*>(image.scanLine(static_cast<int>(y)));
    for (int64_t x = 0; x < width; ++x) {
      switch (bitCount) {
        case 1:
          // The leftmost pixel sits in the highest bit: x = 10 reads byte 1 shifted down by 5.
          out[x] = palette[(row[x >> 3] >> (7 - (x & 7))) & 1];
          break;
        case 4:
          out[x] = palette[(row[x >> 1] >> ((x & 1) ? 0 : 4)) & 15];
          break;
        case 8:
          out[x] = palette[row[x]];
          break;
        case 16: {
          const uint32_t v = loadU16(row + 2 * x);
          out[x] = qRgb(channel(v, masks[0]), channel(v, masks[1]), channel(v, masks[2]));
          break;
        }
        case 24:
          out[x] = qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
          break;
        default: {
          const uint32_t v = loadU32(row + 4 * x);
          out[x] = qRgb(channel(v, masks[0]), channel(v, masks[1]), channel(v, masks[2]));
          break;
        }
      }
    }
  }
  return image;
}
