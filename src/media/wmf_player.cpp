#include <algorithm>
#include <cstring>

#include "media/metafile_canvas.h"
#include "media/metafile_players.h"
#include "media/wmf_records.h"

namespace {

constexpr size_t kStandardHeaderSize = 18;

uint16_t readU16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// The first record follows the standard header, whose size in words it gives itself.
size_t firstRecord(const uint8_t* data) {
  return std::max<size_t>(kStandardHeaderSize, static_cast<size_t>(readU16(data + 2)) * 2);
}

}  // namespace

const char* playWindowsMetafile(const uint8_t* data, size_t size, QImage* image, const QRectF& window) {
  if (!image || image->isNull()) return "no image to play onto";
  if (!data || size < kStandardHeaderSize) return "shorter than the standard header";
  const uint16_t objects = readU16(data + 10);
  size_t at = firstRecord(data);
  MetafileCanvas canvas(image, QTransform(), objects);
  canvas.setMapMode(8);
  canvas.setWindowOrg(window.left(), window.top());
  canvas.setWindowExt(window.width(), window.height());
  canvas.setViewportOrg(0, 0);
  canvas.setViewportExt(image->width(), image->height());
  while (at + 6 <= size) {
    uint32_t words;
    std::memcpy(&words, data + at, 4);
    const uint16_t function = readU16(data + at + 4);
    if (function == wmf::kEof) return nullptr;
    // A record too short to hold itself, or running past the data, ends the play: a size of
    // zero would otherwise never move on.
    if (words < 3) return "a record shorter than its own size and function";
    if (words > (size - at) / 2) return "a record runs past the data";
    if (!canvas.spendRecord()) return "the drawing budget is spent";
    wmf::playRecord(canvas, wmf::Record{function, words, data + at + 6, words - 3});
    at += static_cast<size_t>(words) * 2;
  }
  return "the data ends before the end-of-file record";
}

size_t windowsMetafileEnd(const uint8_t* data, size_t size) {
  if (!data || size < kStandardHeaderSize) return 0;
  size_t at = firstRecord(data);
  while (at + 6 <= size) {
    uint32_t words;
    std::memcpy(&words, data + at, 4);
    const uint16_t function = readU16(data + at + 4);
    if (words < 3 || words > (size - at) / 2) return 0;
    at += static_cast<size_t>(words) * 2;
    if (function == wmf::kEof) return at;
  }
  return 0;
}
