#pragma once

#include <cstddef>
#include <cstdint>

// The headers of the two metafile kinds, each read in one place. Every reader takes the bytes
// from the header's first byte on and answers false when they are too few for it.

// The placeable header some Windows metafiles carry before their standard one: the picture's
// box in logical units and how many of those make an inch.
struct PlaceableHeader {
  static constexpr uint32_t kMagic = 0x9AC6CDD7;
  static constexpr size_t kSize = 22;
  uint32_t magic = 0;
  int16_t left = 0;
  int16_t top = 0;
  int16_t right = 0;
  int16_t bottom = 0;
  uint16_t unitsPerInch = 0;
};
bool readPlaceableHeader(const uint8_t* data, size_t size, PlaceableHeader* header);

// The standard header of a Windows metafile, its sizes counted in 16-bit words.
struct WindowsMetafileHeader {
  static constexpr size_t kSize = 18;
  uint16_t type = 0;  // 1 in memory, 2 on disk
  uint16_t headerWords = 0;
  uint32_t totalWords = 0;
  uint16_t objectCount = 0;

  // A memory or disk metafile of nine header words.
  bool plausible() const { return (type == 1 || type == 2) && headerWords == 9; }
};
bool readWindowsMetafileHeader(const uint8_t* data, size_t size, WindowsMetafileHeader* header);

// The header record of an enhanced metafile: boxes are left, top, right, bottom; the bounds in
// pixels of the reference device, the frame in hundredths of a millimetre.
struct EnhancedMetafileHeader {
  static constexpr uint32_t kType = 1;
  static constexpr uint32_t kSignature = 0x464D4520;  // " EMF"
  // Up to and with the reference device's size in millimetres.
  static constexpr size_t kMinimumSize = 88;
  uint32_t type = 0;
  uint32_t headerBytes = 0;
  int32_t bounds[4] = {};
  int32_t frame[4] = {};
  uint32_t signature = 0;
  uint32_t totalBytes = 0;
  uint16_t objectCount = 0;
  int32_t devicePixels[2] = {};
  int32_t deviceMillimetres[2] = {};

  bool plausible() const { return type == kType && signature == kSignature; }
};
bool readEnhancedMetafileHeader(const uint8_t* data, size_t size, EnhancedMetafileHeader* header);
