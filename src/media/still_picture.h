#pragma once

#include <cstddef>
#include <cstdint>

#include "core/pixel_buffer.h"
#include "media/decoded_still.h"

// A still image of any format Qt's image readers know (PNG, BMP, GIF, WebP, TIFF and what the
// plug-ins add), turned upright as its EXIF orientation says, decoded once into 16-bit pixels
// and afterwards only stretched. Transparent parts lie on white.
class StillPicture {
 public:
  enum class Failure { kNone, kNotPicture, kTooLarge };

  // Reads the whole (regular) file and decodes it; false (and no pixels) on any failure.
  bool load(const char* path);
  bool decode(const uint8_t* data, size_t size);
  void drawInto(const PixelBuffer& target) const { m_decoded.drawInto(target); }
  void drawPreview(uint8_t* dib) const { m_decoded.drawPreview(dib); }

  uint32_t width() const { return m_decoded.width(); }
  uint32_t height() const { return m_decoded.height(); }
  Failure failure() const { return m_failure; }
  PixelBuffer view() const { return m_decoded.view(); }

 private:
  void clear();

  Failure m_failure = Failure::kNone;
  DecodedStill m_decoded;
};
