/*
 * Walks the records of a Windows metafile held in memory. One walk plays each record onto a canvas
 * over the image, with the caller's window rectangle stretched to the whole image; the other draws
 * nothing and finds where the metafile ends. Both step by the size each record gives itself, in
 * 16-bit words.
 */
#include <algorithm>

#include "core/byte_reader.h"
#include "media/metafile_canvas.h"
#include "media/metafile_headers.h"
#include "media/metafile_players.h"
#include "media/wmf_records.h"

namespace {

// The first record follows the standard header, whose size in words it gives itself.
size_t firstRecord(const WindowsMetafileHeader& header) {
  // Taking the larger keeps a header that claims too few words from putting the first record
  // inside the header.
  return std::max<size_t>(WindowsMetafileHeader::kSize, static_cast<size_t>(header.headerWords) * 2);
}

}  // namespace

const char* playWindowsMetafile(const uint8_t* data, size_t size, QImage* image, const QRectF& window) {
  if (!image || image->isNull()) return "no image to play onto";
  WindowsMetafileHeader header;
  if (!data || !readWindowsMetafileHeader(data, size, &header)) return "shorter than the standard header";
  size_t at = firstRecord(header);
  MetafileCanvas canvas(image, QTransform(), header.objectCount);
  // This mapping is only the starting state: records that set the mode, window or viewport call
  // the same setters and replace it.
  canvas.setMapMode(8);
  canvas.setWindowOrg(window.left(), window.top());
  canvas.setWindowExt(window.width(), window.height());
  canvas.setViewportOrg(0, 0);
  canvas.setViewportExt(image->width(), image->height());
  while (at + 6 <= size) {
    const uint32_t words = loadU32(data + at);
    const uint16_t function = loadU16(data + at + 4);
    if (function == wmf::kEof) return nullptr;
    // A record too short to hold itself, or running past the data, ends the play: a size of
    // zero would otherwise never move on.
    if (words < 3) return "a record shorter than its own size and function";
    // Halving the bytes left cannot wrap, while doubling a 32-bit count could: 0x80000000 words
    // would come out as 0 bytes.
    if (words > (size - at) / 2) return "a record runs past the data";
    if (!canvas.spendRecord()) return "the drawing budget is spent";
    wmf::playRecord(canvas, wmf::Record{function, words, data + at + 6, words - 3});
    at += static_cast<size_t>(words) * 2;
  }
  return "the data ends before the end-of-file record";
}

// Returns the offset just past the end-of-file record, or 0 on failure. Unlike playing, this
// checks the size of the end record too, since that size is part of the result.
size_t windowsMetafileEnd(const uint8_t* data, size_t size) {
  WindowsMetafileHeader header;
  if (!data || !readWindowsMetafileHeader(data, size, &header)) return 0;
  size_t at = firstRecord(header);
  while (at + 6 <= size) {
    const uint32_t words = loadU32(data + at);
    const uint16_t function = loadU16(data + at + 4);
    if (words < 3 || words > (size - at) / 2) return 0;
    at += static_cast<size_t>(words) * 2;
    if (function == wmf::kEof) return at;
  }
  return 0;
}
