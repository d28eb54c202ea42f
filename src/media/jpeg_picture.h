#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/pixel.h"
#include "core/pixel_buffer.h"
#include "media/decoded_still.h"

// A JPEG picture, decoded once into 16-bit pixels and afterwards only copied.
class JpegPicture : public DecodedPicture {
 public:
  JpegPicture() = default;
  ~JpegPicture() { clear(); }

  // Reads the whole file and decodes it; false (and no pixels) on any failure.
  bool load(const char* path);
  // Decodes JPEG bytes held in memory.
  bool decode(const uint8_t* data, size_t size);

  // The last load failed because the picture is larger than the game cuts.
  bool tooLarge() const { return m_tooLarge; }
  const char* path() const { return m_path.c_str(); }

 private:
  void clear();

  bool m_tooLarge = false;
  std::string m_path;
};
