/*
 * Decodes a Windows bitmap into one block of 16-bit pixels and paints a destination with it or
 * with a plain colour. Loading a path only wraps the file in a read function for loadFrom, which
 * checks header, palette and data size in turn before it makes room for pixels. The old picture is
 * dropped at the start and the members are set only after the last row is converted, so a failure
 * at any step leaves the object unloaded. fillBackground relies on that state to fall back to the
 * colour.
 */
#include "ui/background_picture.h"

#include <array>
#include <memory>
#include <new>

#include "archive/archive_fields.h"
#include "core/safe_file.h"
#include "platform/display.h"

namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr size_t kInfoHeaderSize = 40;
constexpr uint32_t kFileHeaderOffsetBits = 10;

// Packs blue, green, red bytes into 5-6-5 bits by dropping the low bits of each. The grey 0x90,
// 0x90, 0x90 gives 0x9000 | 0x0480 | 0x0012 = 0x9492.
constexpr Pixel16 pixelFromBgr(const uint8_t* bgr) {
  return static_cast<Pixel16>(((bgr[2] & 0xF8) << 8) | ((bgr[1] & 0xFC) << 3) | (bgr[0] >> 3));
}

}  // namespace

// m_image points into m_pixels, so the two are cleared together. The path is kept.
void BackgroundPicture::unload() {
  m_pixels.reset();
  m_image = PixelBuffer{};
  m_width = 0;
  m_height = 0;
  m_loaded = 0;
}

bool BackgroundPicture::load(const std::string& path) {
  // Cut to 259 bytes. It is set before the file is opened, so path() names the requested file even
  // when loading fails.
  m_path = path.substr(0, kPathCapacity - 1);
  unload();
  safe_file::Reader file;
  if (!file.open(m_path.c_str())) return false;
  // The reader is captured by reference, which holds because loadFrom uses the function only while
  // it runs.
  return loadFrom(file.size(), [&file](uint64_t offset, void* destination, size_t count) {
    return file.readAt(offset, destination, count);
  });
}

bool BackgroundPicture::loadFrom(uint64_t size, const ReadAt& read) {
  unload();
  uint8_t header[kFileHeaderSize + kInfoHeaderSize];
  if (size < sizeof(header) || !read(0, header, sizeof(header))) return false;
  const uint8_t* info = header + kFileHeaderSize;
  if (loadU32(info) != kInfoHeaderSize) return false;
  const int32_t width = loadI32(info + 4);
  const int32_t storedHeight = loadI32(info + 8);
  const uint16_t bits = loadU16(info + 14);
  const uint32_t compression = loadU32(info + 16);
  const uint32_t coloursUsed = loadU32(info + 32);
  if (compression != 0) return false;
  // A negative height marks rows stored from the top down. The lower bound also keeps out
  // INT32_MIN, whose negation below would overflow.
  if (width <= 0 || width > kMaxSide || storedHeight == 0 || storedHeight < -kMaxSide ||
      storedHeight > kMaxSide) {
    return false;
  }
  const int32_t height = storedHeight < 0 ? -storedHeight : storedHeight;
  if (uint64_t{static_cast<uint32_t>(width)} * static_cast<uint32_t>(height) > kMaxPixels) return false;

  uint32_t paletteEntries = 0;
  uint64_t rowBytes = 0;
  switch (bits) {
    case 1:
      paletteEntries = 2;
      rowBytes = (uint64_t{static_cast<uint32_t>(width)} + 7) / 8;
      break;
    case 4:
      // A count of 0 in the header stands for the full palette of the depth.
      paletteEntries = coloursUsed ? coloursUsed : 16;
      rowBytes = (uint64_t{static_cast<uint32_t>(width)} + 1) / 2;
      break;
    case 8:
      paletteEntries = coloursUsed ? coloursUsed : 256;
      rowBytes = static_cast<uint32_t>(width);
      break;
    case 24:
      rowBytes = uint64_t{3} * static_cast<uint32_t>(width);
      break;
    default:
      return false;
  }
  // A palette larger than the depth can index is a damaged header.
  if (bits != 24 && paletteEntries > (1u << bits)) return false;
  // Stored rows are padded to 4 bytes: a 24-bit row of 5 pixels is 15 bytes and takes 16, a 1-bit
  // row of 10 pixels is 2 bytes and takes 4.
  rowBytes = (rowBytes + 3) & ~uint64_t{3};

  // Indices past a short palette read black rather than bytes that are not there.
  std::array<Pixel16, 256> palette{};
  if (paletteEntries) {
    // The palette follows the two headers directly, at byte 54, with 4 bytes an entry. The pixel
    // rows are found through the offset field of the file header instead.
    const uint64_t paletteAt = sizeof(header);
    if (paletteAt + uint64_t{4} * paletteEntries > size) return false;
    // The depth check above holds paletteEntries to 256, the most this buffer and the palette
    // array can take.
    uint8_t entries[4 * 256];
    if (!read(paletteAt, entries, size_t{4} * paletteEntries)) return false;
    for (uint32_t i = 0; i < paletteEntries; ++i)
      palette[i] = pixelFromBgr(entries + 4 * i);
  }

  // The pixel rows must all be in the file before anything is made for them.
  const uint64_t dataAt = loadU32(header + kFileHeaderOffsetBits);
  const uint64_t dataBytes = rowBytes * static_cast<uint32_t>(height);
  // Subtracting after the first test avoids a sum of offset and length.
  if (dataAt > size || dataBytes > size - dataAt) return false;

  // Width 5 gives 13 rounded down to 12, which holds the 10 bytes of pixels.
  const int32_t pitch = (2 * width + 3) & ~3;
  // The nothrow form turns a lack of memory into a null pointer and an ordinary false.
  std::unique_ptr<uint8_t[]> pixels(new (std::nothrow)
                                        uint8_t[static_cast<size_t>(pitch) * static_cast<size_t>(height)]());
  std::unique_ptr<uint8_t[]> row(new (std::nothrow) uint8_t[static_cast<size_t>(rowBytes)]);
  if (!pixels || !row) return false;
  const bool bottomUp = storedHeight > 0;
  for (int32_t stored = 0; stored < height; ++stored) {
    if (!read(dataAt + rowBytes * static_cast<uint32_t>(stored), row.get(), static_cast<size_t>(rowBytes)))
      return false;
    // With 4 rows stored bottom-up, stored row 0 goes to y = 3.
    const int32_t y = bottomUp ? height - 1 - stored : stored;
    auto* out =
        reinterpret_cast<Pixel16*>(pixels.get() + static_cast<size_t>(y) * static_cast<size_t>(pitch));
    const uint8_t* in = row.get();
    switch (bits) {
      // The leftmost pixel is the highest bit: x = 10 reads byte 1, shifted right by 5.
      case 1:
        for (int32_t x = 0; x < width; ++x)
          out[x] = palette[(in[x >> 3] >> (7 - (x & 7))) & 1];
        break;
      // Two pixels a byte, the even x in the high half.
      case 4:
        for (int32_t x = 0; x < width; ++x)
          out[x] = palette[(x & 1) ? in[x >> 1] & 0x0F : in[x >> 1] >> 4];
        break;
      case 8:
        for (int32_t x = 0; x < width; ++x)
          out[x] = palette[in[x]];
        break;
      default:
        for (int32_t x = 0; x < width; ++x)
          out[x] = pixelFromBgr(in + 3 * x);
        break;
    }
  }
  m_pixels = std::move(pixels);
  m_width = width;
  m_height = height;
  m_image.pixels = m_pixels.get();
  m_image.width = width;
  m_image.height = height;
  m_image.pitch = pitch;
  m_image.bitsPerPixel = 16;
  m_loaded = 1;
  return true;
}

void fillBackground(Display& display, PixelBuffer& destination, const BackgroundPicture& picture,
                    Pixel16 colour, bool solid, bool tile) {
  const PixelBuffer* image = picture.loadedImage();
  if (image && !solid) {
    if (tile) {
      display.tileImage(destination, *image);
    } else {
      display.scaleImage(destination, *image);
    }
  } else {
    display.fillImage(destination, colour);
  }
}
