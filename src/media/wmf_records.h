#pragma once

#include <cstddef>
#include <cstdint>

#include "core/byte_reader.h"

class MetafileCanvas;

// Record functions of a Windows metafile; the high byte of each is its usual count of
// parameter words.
namespace wmf {
constexpr uint16_t kEof = 0x0000;
constexpr uint16_t kArc = 0x0817;
constexpr uint16_t kChord = 0x0830;
constexpr uint16_t kCreateBrushIndirect = 0x02FC;
constexpr uint16_t kCreateFontIndirect = 0x02FB;
constexpr uint16_t kCreatePalette = 0x00F7;
constexpr uint16_t kCreatePatternBrush = 0x01F9;
constexpr uint16_t kCreatePenIndirect = 0x02FA;
constexpr uint16_t kCreateRegion = 0x06FF;
constexpr uint16_t kDeleteObject = 0x01F0;
constexpr uint16_t kDibBitBlt = 0x0940;
constexpr uint16_t kDibCreatePatternBrush = 0x0142;
constexpr uint16_t kDibStretchBlt = 0x0B41;
constexpr uint16_t kEllipse = 0x0418;
constexpr uint16_t kExcludeClipRect = 0x0415;
constexpr uint16_t kExtTextOut = 0x0A32;
constexpr uint16_t kIntersectClipRect = 0x0416;
constexpr uint16_t kLineTo = 0x0213;
constexpr uint16_t kMoveTo = 0x0214;
constexpr uint16_t kPie = 0x081A;
constexpr uint16_t kPolyPolygon = 0x0538;
constexpr uint16_t kPolygon = 0x0324;
constexpr uint16_t kPolyline = 0x0325;
constexpr uint16_t kRectangle = 0x041B;
constexpr uint16_t kRestoreDc = 0x0127;
constexpr uint16_t kRoundRect = 0x061C;
constexpr uint16_t kSaveDc = 0x001E;
constexpr uint16_t kSelectObject = 0x012D;
constexpr uint16_t kSetBkColor = 0x0201;
constexpr uint16_t kSetBkMode = 0x0102;
constexpr uint16_t kSetMapMode = 0x0103;
constexpr uint16_t kSetPixel = 0x041F;
constexpr uint16_t kSetPolyFillMode = 0x0106;
constexpr uint16_t kSetRop2 = 0x0104;
constexpr uint16_t kSetTextAlign = 0x012E;
constexpr uint16_t kSetTextColor = 0x0209;
constexpr uint16_t kSetViewportExt = 0x020E;
constexpr uint16_t kSetViewportOrg = 0x020D;
constexpr uint16_t kSetWindowExt = 0x020C;
constexpr uint16_t kSetWindowOrg = 0x020B;
constexpr uint16_t kStretchDib = 0x0F43;
constexpr uint16_t kTextOut = 0x0521;

// One record: its function, its size in 16-bit words (the six-byte size and function
// included) and its parameter words, read with bounds.
struct Record {
  uint16_t function;
  uint32_t recordWords;
  const uint8_t* data;  // the first parameter word
  size_t words;

  int16_t i(size_t k) const { return k < words ? static_cast<int16_t>(loadU16(data + 2 * k)) : 0; }
  uint16_t u(size_t k) const { return static_cast<uint16_t>(i(k)); }
  uint32_t u32(size_t k) const {
    return static_cast<uint32_t>(u(k)) | (static_cast<uint32_t>(u(k + 1)) << 16);
  }
  const uint8_t* bytes(size_t k) const { return data + 2 * k; }
  size_t bytesFrom(size_t k) const { return k < words ? 2 * (words - k) : 0; }
};

// Plays one record onto the canvas; escapes, palette changes and records of no meaning here
// are passed over.
void playRecord(MetafileCanvas& canvas, const Record& record);
}  // namespace wmf
