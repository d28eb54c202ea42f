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

void PixelScaler::scale(const PixelBuffer& destination, const PixelBuffer& source) {
  const int dw = destination.width;
  const int dh = destination.height;
  const int sw = source.width;
  const int sh = source.height;
  if (!destination.pixels || !source.pixels || dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
  if (sw == dw) {
    for (int y = 0; y < dh; ++y) {
      std::memcpy(destination.row16(y), source.row16(static_cast<int>(static_cast<int64_t>(y) * sh / dh)),
                  static_cast<size_t>(dw) * 2);
    }
    return;
  }
  if (sw != m_sourceWidth || dw != m_destinationWidth) {
    if (m_columns.size() < static_cast<size_t>(dw)) m_columns.resize(dw);
    for (int x = 0; x < dw; ++x)
      m_columns[x] = static_cast<int32_t>(static_cast<int64_t>(x) * sw / dw);
    m_sourceWidth = sw;
    m_destinationWidth = dw;
  }
  const int32_t* columns = m_columns.data();
  int previousRow = -1;
  for (int y = 0; y < dh; ++y) {
    const int sy = static_cast<int>(static_cast<int64_t>(y) * sh / dh);
    Pixel16* out = destination.row16(y);
    if (sy == previousRow) {
      // Enlarging repeats rows: copy the row just made.
      std::memcpy(out, destination.row16(y - 1), static_cast<size_t>(dw) * 2);
      continue;
    }
    const Pixel16* in = source.row16(sy);
    for (int x = 0; x < dw; ++x)
      out[x] = in[columns[x]];
    previousRow = sy;
  }
}

void drawPreviewBitmap(uint8_t* dib, const PixelBuffer& source) {
  if (!dib || !source.pixels || source.width <= 0 || source.height <= 0) return;
  const int32_t dw = static_cast<int32_t>(loadU32(dib + 4));
  const int32_t rawHeight = static_cast<int32_t>(loadU32(dib + 8));
  if (rawHeight == INT32_MIN) return;
  const int32_t dh = std::abs(rawHeight);
  if (dw <= 0 || dh <= 0 || dw > kMaxScaledSide || dh > kMaxScaledSide) return;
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
  buffer.pixels = reinterpret_cast<uint8_t*>(const_cast<Pixel16*>(pixels.data()));
  buffer.width = static_cast<int32_t>(width);
  buffer.height = static_cast<int32_t>(height);
  buffer.pitch = static_cast<int32_t>(width * 2);
  return buffer;
}
