/*
 * Fills a caller's 32-bit preview bitmap from 16-bit pixels by picking one source pixel for each
 * target pixel, without blending. The header must be written before the drawing, which takes the
 * target's size from it.
 */
#include "media/picture_scaling.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/byte_reader.h"
#include "core/byte_writer.h"
#include "core/pixel.h"

namespace {

constexpr int kPreviewHeaderSize = 40;

}  // namespace

void drawPreviewBitmap(uint8_t* dib, const PixelBuffer& source) {
  if (!dib || !source.pixels || source.width <= 0 || source.height <= 0) return;
  const int32_t dw = static_cast<int32_t>(loadU32(dib + 4));
  const int32_t rawHeight = static_cast<int32_t>(loadU32(dib + 8));
  // This value has no positive counterpart in 32 bits, so std::abs could not answer it.
  if (rawHeight == INT32_MIN) return;
  const int32_t dh = std::abs(rawHeight);
  if (dw <= 0 || dh <= 0 || dw > kMaxScaledSide || dh > kMaxScaledSide) return;
  // The source columns are worked out once and reused for every row. From 640 pixels to 160,
  // column 10 reads 10 * 640 / 160 = 40; as x stays below dw, the result stays below the source
  // width.
  std::array<int32_t, kMaxScaledSide> columns;
  for (int x = 0; x < dw; ++x)
    columns[x] = static_cast<int32_t>(static_cast<int64_t>(source.width) * x / dw);
  uint8_t* out = dib + kPreviewHeaderSize;
  for (int y = 0; y < dh; ++y) {
    const Pixel16* in = source.row16(static_cast<int>(static_cast<int64_t>(source.height) * y / dh));
    for (int x = 0; x < dw; ++x, out += 4)
      storeU32(out, pixelToRgb32(in[columns[x]]));
  }
}

void writePreviewHeader(uint8_t* dib, int32_t width, int32_t height) {
  // A bitmap info header: its size, the sides, one plane of 32 bits a pixel, the rest zero.
  ByteWriter header(dib, kPreviewHeaderSize);
  header.u32(kPreviewHeaderSize);
  header.i32(width);
  header.i32(height);
  header.u16(1);
  header.u16(32);
  header.zeros(kPreviewHeaderSize - 16);
}

PixelBuffer packedView(const std::vector<Pixel16>& pixels, uint32_t width, uint32_t height) {
  PixelBuffer buffer;
  if (pixels.empty() || pixels.size() < static_cast<size_t>(width) * height) return buffer;
  // The view borrows the vector's memory, so it holds only while the vector lives and is not
  // reallocated.
  buffer.pixels = reinterpret_cast<uint8_t*>(const_cast<Pixel16*>(pixels.data()));
  buffer.width = static_cast<int32_t>(width);
  buffer.height = static_cast<int32_t>(height);
  buffer.pitch = static_cast<int32_t>(width * 2);
  return buffer;
}
