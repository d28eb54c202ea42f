#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/pixel.h"
#include "core/pixel_buffer.h"

class Display;

// The board's background bitmap: a Windows bitmap file with the 40-byte information header,
// uncompressed, of 1, 4, 8 or 24 bits per pixel, rows bottom-up or top-down, converted to
// Pixel16 rows with the pitch (2 x width + 3) rounded down to a multiple of 4.
class BackgroundPicture {
 public:
  static constexpr size_t kPathCapacity = 260;
  // Larger sides are refused: no bitmap file of the kind the game reads is that big.
  static constexpr int32_t kMaxSide = 32767;
  // The bitmap is kept whole at 16 bits a pixel beside the board it fills; more pixels than an
  // 8192 x 4096 photograph (64 MiB kept) are refused before anything is made for them, since a
  // sparse file of a few bytes on disk can claim a 1-bit bitmap of 32767 x 32767 (2 GiB kept).
  static constexpr uint64_t kMaxPixels = uint64_t{8192} * 4096;

  // Reads count bytes at offset; false when the source does not hold them all.
  using ReadAt = std::function<bool(uint64_t offset, void* destination, size_t count)>;

  // Remembers the path, drops the previous bitmap and loads the file; false (and nothing
  // loaded) for a missing file, another header size, compression, another depth, sizes that do
  // not fit the file, more than kMaxPixels, or a short read. Only a regular file is
  // read, opened without blocking.
  bool load(const std::string& path);
  // The same from any bytes: size is the source's length, read gets them.
  bool loadFrom(uint64_t size, const ReadAt& read);
  void unload();

  const std::string& path() const { return m_path; }
  bool loaded() const { return m_loaded != 0; }
  int32_t width() const { return m_width; }
  int32_t height() const { return m_height; }
  const PixelBuffer& image() const { return m_image; }
  // The image while one is loaded, or null.
  const PixelBuffer* loadedImage() const { return m_loaded ? &m_image : nullptr; }

 private:
  std::string m_path;
  int32_t m_width = 0;
  int32_t m_height = 0;
  PixelBuffer m_image;
  std::unique_ptr<uint8_t[]> m_pixels;
  uint8_t m_loaded = 0;
};

// Fills the whole destination with the background: the picture tiled from the top-left corner
// or stretched over it when it is loaded and solid is 0, the colour otherwise.
void fillBackground(Display& display, PixelBuffer& destination, const BackgroundPicture& picture,
                    Pixel16 colour, bool solid, bool tile);
