#pragma once

#include <cstddef>
#include <cstdint>

#include "core/pixel_buffer.h"
#include "media/decoded_still.h"

// A still image of any format Qt's image readers know (PNG, BMP, GIF, WebP, TIFF and what the
// plug-ins add), turned upright as its EXIF orientation says, decoded once into 16-bit pixels
// and afterwards only stretched. Transparent parts lie on white.
class StillPicture : public DecodedPicture {
 public:
  enum class Failure { kNone, kNotPicture, kTooLarge };

  // Reads the whole (regular) file and decodes it; false (and no pixels) on any failure.
  bool load(const char* path);
  bool decode(const uint8_t* data, size_t size);
  Failure failure() const { return m_failure; }
  bool tooLarge() const { return m_failure == Failure::kTooLarge; }

 private:
  // Fails as too large, with the reason.
  bool refuseTooLarge(const char* reason);

  Failure m_failure = Failure::kNone;
};
