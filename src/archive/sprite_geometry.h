#pragma once

#include <cstdint>

#include "archive/archive_fields.h"

// Where an image record's pixels go: the anchor, the top-left edge relative to it, the size.
struct SpriteGeometry {
  int32_t anchorX = 0;
  int32_t anchorY = 0;
  int32_t dx = 0;
  int32_t dy = 0;
  int32_t width = 0;
  int32_t height = 0;

  int32_t left() const { return anchorX + dx; }
  int32_t top() const { return anchorY + dy; }
};

// The six integers that follow a record's tag and length word.
inline SpriteGeometry readGeometry(const uint8_t* p) {
  return SpriteGeometry{loadI32(p),      loadI32(p + 4),  loadI32(p + 8),
                        loadI32(p + 12), loadI32(p + 16), loadI32(p + 20)};
}

// Image records: tag, 24, geometry, 256-entry palette, then width x height palette indices.
constexpr uint32_t kImageGeometryOffset = 8;
constexpr uint32_t kImagePaletteOffset = 32;
constexpr uint32_t kImagePixelsOffset = 544;

// Whether a record of `size` bytes holds the pixels its geometry promises.
inline bool imageRecordFits(const uint8_t* record, uint32_t size) {
  if (size < kImagePixelsOffset) return false;
  SpriteGeometry g = readGeometry(record + kImageGeometryOffset);
  if (g.width < 0 || g.height < 0) return false;
  return static_cast<uint64_t>(g.width) * static_cast<uint64_t>(g.height) <= size - kImagePixelsOffset;
}
