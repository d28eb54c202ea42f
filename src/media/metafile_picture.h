#pragma once

#include "media/picture_scaling.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/pixel.h"
#include "core/pixel_buffer.h"

// A Windows or enhanced metafile, rendered once at load time onto a white 16-bit image of the
// size its header gives (a larger one shrunk to 4096 pixels a side), and afterwards only
// stretched. The rendering is antialiased and stops at a drawing budget (metafile_canvas.cpp).
class MetafilePicture {
 public:
  MetafilePicture() = default;
  ~MetafilePicture() { release(); }

  // The size of a placeable file comes from its bounding box at its units per inch (0 counts
  // as 96); a plain file renders at the default size. A refusal answers false and, given
  // `reason`, puts a short text there saying why.
  bool loadWmf(const char* path, int32_t defaultWidth, int32_t defaultHeight, std::string* reason = nullptr);
  bool loadEmf(const char* path, std::string* reason = nullptr);
  // The same from bytes held in memory.
  bool loadWmfBytes(const uint8_t* data, size_t size, int32_t defaultWidth, int32_t defaultHeight,
                    std::string* reason = nullptr);
  bool loadEmfBytes(const uint8_t* data, size_t size, std::string* reason = nullptr);

  void drawInto(const PixelBuffer& target) const;
  void drawPreview(uint8_t* dib) const;

  // Null when nothing is loaded.
  const PixelBuffer* image() const { return m_pixels.empty() ? nullptr : &m_image; }
  uint32_t width() const { return m_width; }
  uint32_t height() const { return m_height; }
  // Why the loaded picture's records ended before their end-of-file record (a broken record,
  // the drawing budget spent), what came before drawn all the same; null when they reached it.
  const char* playStop() const { return m_playStop; }

 private:
  // The column table that stretches the picture onto the target (a cache: drawing stays const).
  mutable pixels::ScaleColumns m_scaleColumns;
  void release();
  bool allocate(int64_t width, int64_t height);
  // Renders by `play` onto a white image of the size asked for, then keeps its pixels.
  template <typename Play>
  bool render(double width, double height, std::string* reason, Play play);

  PixelBuffer m_image;
  std::vector<Pixel16> m_pixels;
  uint32_t m_width = 0;
  uint32_t m_height = 0;
  const char* m_playStop = nullptr;
};
