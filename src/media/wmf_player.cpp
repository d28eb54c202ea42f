#include <QString>

#include <algorithm>
#include <cstring>
#include <vector>

#include "media/metafile_canvas.h"
#include "media/metafile_players.h"

namespace {

constexpr size_t kStandardHeaderSize = 18;

// Record functions; the high byte of each is its usual count of parameter words.
enum Function : uint16_t {
  kEof = 0x0000,
  kArc = 0x0817,
  kChord = 0x0830,
  kCreateBrushIndirect = 0x02FC,
  kCreateFontIndirect = 0x02FB,
  kCreatePalette = 0x00F7,
  kCreatePatternBrush = 0x01F9,
  kCreatePenIndirect = 0x02FA,
  kCreateRegion = 0x06FF,
  kDeleteObject = 0x01F0,
  kDibBitBlt = 0x0940,
  kDibCreatePatternBrush = 0x0142,
  kDibStretchBlt = 0x0B41,
  kEllipse = 0x0418,
  kExcludeClipRect = 0x0415,
  kExtTextOut = 0x0A32,
  kIntersectClipRect = 0x0416,
  kLineTo = 0x0213,
  kMoveTo = 0x0214,
  kPie = 0x081A,
  kPolyPolygon = 0x0538,
  kPolygon = 0x0324,
  kPolyline = 0x0325,
  kRectangle = 0x041B,
  kRestoreDc = 0x0127,
  kRoundRect = 0x061C,
  kSaveDc = 0x001E,
  kSelectObject = 0x012D,
  kSetBkColor = 0x0201,
  kSetBkMode = 0x0102,
  kSetMapMode = 0x0103,
  kSetPixel = 0x041F,
  kSetPolyFillMode = 0x0106,
  kSetRop2 = 0x0104,
  kSetTextAlign = 0x012E,
  kSetTextColor = 0x0209,
  kSetViewportExt = 0x020E,
  kSetViewportOrg = 0x020D,
  kSetWindowExt = 0x020C,
  kSetWindowOrg = 0x020B,
  kStretchDib = 0x0F43,
  kTextOut = 0x0521,
};

// The parameters of one record: 16-bit words after the size and function, read with bounds.
struct Params {
  const uint8_t* data;
  size_t words;
  int16_t i(size_t k) const {
    return k < words ? static_cast<int16_t>(data[2 * k] | (data[2 * k + 1] << 8)) : 0;
  }
  uint16_t u(size_t k) const { return static_cast<uint16_t>(i(k)); }
  uint32_t u32(size_t k) const {
    return static_cast<uint32_t>(u(k)) | (static_cast<uint32_t>(u(k + 1)) << 16);
  }
  const uint8_t* bytes(size_t k) const { return data + 2 * k; }
  size_t bytesFrom(size_t k) const { return k < words ? 2 * (words - k) : 0; }
};

std::vector<QPointF> readPoints(const Params& p, size_t at, size_t count) {
  std::vector<QPointF> points;
  if (at + 2 * count > p.words) return points;
  points.reserve(count);
  for (size_t k = 0; k < count; ++k)
    points.emplace_back(p.i(at + 2 * k), p.i(at + 2 * k + 1));
  return points;
}

GdiObject readFont(const Params& p) {
  GdiObject f;
  f.type = GdiObject::Font;
  f.height = p.i(0);
  f.escapement = p.i(2);
  f.weight = p.i(4);
  const size_t n = p.bytesFrom(5);
  const uint8_t* b = p.bytes(5);
  if (n >= 3) {
    f.italic = b[0] != 0;
    f.underline = b[1] != 0;
    f.strikeOut = b[2] != 0;
  }
  if (n >= 7) f.quality = b[6];
  if (n > 8) {
    const char* face = reinterpret_cast<const char*>(b + 8);
    const size_t room = std::min<size_t>(n - 8, 32);
    f.faceName = QString::fromLatin1(face, static_cast<qsizetype>(strnlen(face, room)));
  }
  return f;
}

// A bitmap record that carries no bitmap is one word longer than its function's low byte says.
bool carriesNoBitmap(uint32_t recordWords, uint16_t function) {
  return recordWords == (function >> 8) + 3u;
}

void drawBitmap(MetafileCanvas& canvas, const Params& p, size_t dibAt, const QRectF& dest, const QRectF& src,
                uint32_t rop) {
  const size_t n = p.bytesFrom(dibAt);
  if (n < 4) {
    canvas.patBlt(dest, rop);
    return;
  }
  const uint8_t* dib = p.bytes(dibAt);
  uint32_t headerSize;
  std::memcpy(&headerSize, dib, 4);
  if (headerSize > n) return;
  // The bits follow the header and the colour table, whose size depends on the header.
  size_t tableBytes = 0;
  if (headerSize >= 40) {
    uint16_t bitCount;
    uint32_t compression, used;
    std::memcpy(&bitCount, dib + 14, 2);
    std::memcpy(&compression, dib + 16, 4);
    std::memcpy(&used, dib + 32, 4);
    if (bitCount <= 8)
      tableBytes = 4 * static_cast<size_t>(used ? std::min<uint32_t>(used, 256) : (1u << bitCount));
    if (compression == 3 && headerSize == 40) tableBytes = 12;
  } else if (headerSize == 12) {
    uint16_t bitCount;
    std::memcpy(&bitCount, dib + 10, 2);
    if (bitCount <= 8) tableBytes = 3 * static_cast<size_t>(1u << bitCount);
  }
  const size_t infoSize = headerSize + tableBytes;
  if (infoSize > n) return;
  canvas.drawDib(dest, src, dib, infoSize, dib + infoSize, n - infoSize, rop);
}

void playRecord(MetafileCanvas& canvas, uint16_t function, uint32_t recordWords, const Params& p) {
  switch (function) {
    case kSetWindowOrg:
      canvas.setWindowOrg(p.i(1), p.i(0));
      break;
    case kSetWindowExt:
      canvas.setWindowExt(p.i(1), p.i(0));
      break;
    case kSetViewportOrg:
      canvas.setViewportOrg(p.i(1), p.i(0));
      break;
    case kSetViewportExt:
      canvas.setViewportExt(p.i(1), p.i(0));
      break;
    case kSetMapMode:
      canvas.setMapMode(p.i(0));
      break;
    case kSaveDc:
      canvas.saveDc();
      break;
    case kRestoreDc:
      canvas.restoreDc(p.i(0));
      break;
    case kCreatePenIndirect: {
      GdiObject pen;
      pen.type = GdiObject::Pen;
      pen.style = p.u(0);
      pen.width = p.i(1);
      pen.colour = p.u32(3);
      canvas.createObject(pen);
      break;
    }
    case kCreateBrushIndirect: {
      GdiObject brush;
      brush.type = GdiObject::Brush;
      brush.style = p.u(0);
      brush.colour = p.u32(1);
      brush.hatch = p.u(3);
      canvas.createObject(brush);
      break;
    }
    case kDibCreatePatternBrush: {  // pattern brush from a packed bitmap
      GdiObject brush;
      brush.type = GdiObject::Brush;
      brush.style = 5;
      const size_t n = p.bytesFrom(2);
      if (n >= 40) {
        uint32_t headerSize;
        std::memcpy(&headerSize, p.bytes(2), 4);
        uint16_t bitCount = 0;
        if (headerSize >= 40 && headerSize <= n) std::memcpy(&bitCount, p.bytes(2) + 14, 2);
        const size_t info = headerSize + (bitCount <= 8 && bitCount ? 4 * (1u << bitCount) : 0);
        if (info <= n) brush.pattern = canvas.decodePattern(p.bytes(2), info, p.bytes(2) + info, n - info);
      }
      canvas.createObject(brush);
      break;
    }
    case kCreateFontIndirect:
      canvas.createObject(readFont(p));
      break;
    case kCreatePalette:         // palettes take their slot but change no colour
    case kCreatePatternBrush: {  // old-style pattern brushes take theirs and paint solid black
      GdiObject o;
      o.type = function == kCreatePalette ? GdiObject::Palette : GdiObject::Brush;
      canvas.createObject(o);
      break;
    }
    case kCreateRegion: {
      GdiObject o;
      o.type = GdiObject::Region;
      canvas.createObject(o);
      break;
    }
    case kSelectObject:
      canvas.selectObject(p.u(0));
      break;
    case kDeleteObject:
      canvas.deleteObject(p.u(0));
      break;
    case kSetBkMode:
      canvas.setBkMode(p.u(0));
      break;
    case kSetBkColor:
      canvas.setBkColour(p.u32(0));
      break;
    case kSetTextColor:
      canvas.setTextColour(p.u32(0));
      break;
    case kSetTextAlign:
      canvas.setTextAlign(p.u(0));
      break;
    case kSetPolyFillMode:
      canvas.setPolyFillMode(p.u(0));
      break;
    case kSetRop2:
      canvas.setRop2(p.u(0));
      break;
    case kMoveTo:
      canvas.moveTo(p.i(1), p.i(0));
      break;
    case kLineTo:
      canvas.lineTo(p.i(1), p.i(0));
      break;
    case kPolyline:
      canvas.polyline(readPoints(p, 1, p.u(0)));
      break;
    case kPolygon:
      canvas.polygon(readPoints(p, 1, p.u(0)));
      break;
    case kPolyPolygon: {
      const size_t polygons = p.u(0);
      if (1 + polygons > p.words) break;
      std::vector<std::vector<QPointF>> shapes;
      size_t at = 1 + polygons;
      for (size_t k = 0; k < polygons; ++k) {
        const size_t count = p.u(1 + k);
        if (at + 2 * count > p.words) break;
        shapes.push_back(readPoints(p, at, count));
        at += 2 * count;
      }
      canvas.polyPolygon(shapes);
      break;
    }
    case kRectangle:
      canvas.rectangle(p.i(3), p.i(2), p.i(1), p.i(0));
      break;
    case kRoundRect:
      canvas.roundRect(p.i(5), p.i(4), p.i(3), p.i(2), p.i(1), p.i(0));
      break;
    case kEllipse:
      canvas.ellipse(p.i(3), p.i(2), p.i(1), p.i(0));
      break;
    case kArc:
    case kPie:
    case kChord: {
      const auto kind = function == kArc   ? MetafileCanvas::ArcOnly
                        : function == kPie ? MetafileCanvas::PieShape
                                           : MetafileCanvas::ChordShape;
      canvas.arc(kind, QRectF(QPointF(p.i(7), p.i(6)), QPointF(p.i(5), p.i(4))), QPointF(p.i(3), p.i(2)),
                 QPointF(p.i(1), p.i(0)));
      break;
    }
    case kTextOut: {
      const size_t length = p.u(0);
      const size_t textWords = (length + 1) / 2;
      if (1 + textWords + 2 > p.words) break;
      const QString text =
          QString::fromLatin1(reinterpret_cast<const char*>(p.bytes(1)), static_cast<qsizetype>(length));
      canvas.textOut(p.i(2 + textWords), p.i(1 + textWords), text, 0, nullptr);
      break;
    }
    case kExtTextOut: {
      const double y = p.i(0);
      const double x = p.i(1);
      const size_t length = p.u(2);
      const uint32_t options = p.u(3);
      size_t at = 4;
      QRectF rect;
      const bool hasRect = (options & 0x6) != 0;
      if (hasRect) {
        rect = QRectF(QPointF(p.i(4), p.i(5)), QPointF(p.i(6), p.i(7)));
        at = 8;
      }
      if (at + (length + 1) / 2 > p.words) break;
      const QString text =
          QString::fromLatin1(reinterpret_cast<const char*>(p.bytes(at)), static_cast<qsizetype>(length));
      canvas.textOut(x, y, text, options, hasRect ? &rect : nullptr);
      break;
    }
    case kDibStretchBlt: {  // DIB stretch blit
      const uint32_t rop = p.u32(0);
      const size_t base = carriesNoBitmap(recordWords, function) ? 3 : 2;
      const QRectF src(p.i(base + 3), p.i(base + 2), p.i(base + 1), p.i(base));
      const QRectF dest(p.i(base + 7), p.i(base + 6), p.i(base + 5), p.i(base + 4));
      if (base == 3) {
        canvas.patBlt(dest, rop);
      } else {
        drawBitmap(canvas, p, base + 8, dest, src, rop);
      }
      break;
    }
    case kStretchDib: {  // stretch DIB
      const uint32_t rop = p.u32(0);
      const QRectF src(p.i(6), p.i(5), p.i(4), p.i(3));
      const QRectF dest(p.i(10), p.i(9), p.i(8), p.i(7));
      drawBitmap(canvas, p, 11, dest, src, rop);
      break;
    }
    case kDibBitBlt: {  // DIB blit
      const uint32_t rop = p.u32(0);
      const size_t base = carriesNoBitmap(recordWords, function) ? 3 : 2;
      const QRectF dest(p.i(base + 5), p.i(base + 4), p.i(base + 3), p.i(base + 2));
      const QRectF src(p.i(base + 1), p.i(base), p.i(base + 3), p.i(base + 2));
      if (base == 3) {
        canvas.patBlt(dest, rop);
      } else {
        drawBitmap(canvas, p, base + 6, dest, src, rop);
      }
      break;
    }
    case kSetPixel:
      canvas.setPixel(p.i(3), p.i(2), p.u32(0));
      break;
    case kIntersectClipRect:
      canvas.intersectClipRect(p.i(3), p.i(2), p.i(1), p.i(0));
      break;
    case kExcludeClipRect:
      canvas.excludeClipRect(p.i(3), p.i(2), p.i(1), p.i(0));
      break;
    default:
      break;  // escapes, palette changes and records of no meaning here
  }
}

}  // namespace

void playWindowsMetafile(const uint8_t* data, size_t size, QImage* image, const QRectF& window) {
  if (!data || size < kStandardHeaderSize || !image || image->isNull()) return;
  const uint16_t headerWords = static_cast<uint16_t>(data[2] | (data[3] << 8));
  const uint16_t objects = static_cast<uint16_t>(data[10] | (data[11] << 8));
  size_t at = std::max<size_t>(kStandardHeaderSize, static_cast<size_t>(headerWords) * 2);
  MetafileCanvas canvas(image, QTransform(), objects);
  canvas.setMapMode(8);
  canvas.setWindowOrg(window.left(), window.top());
  canvas.setWindowExt(window.width(), window.height());
  canvas.setViewportOrg(0, 0);
  canvas.setViewportExt(image->width(), image->height());
  while (at + 6 <= size) {
    uint32_t words;
    std::memcpy(&words, data + at, 4);
    const uint16_t function = static_cast<uint16_t>(data[at + 4] | (data[at + 5] << 8));
    if (function == kEof) break;
    // A record too short to hold itself, or running past the data, ends the play: a size of
    // zero would otherwise never move on.
    if (words < 3 || words > (size - at) / 2) break;
    if (!canvas.spendRecord()) break;
    const Params params{data + at + 6, words - 3};
    playRecord(canvas, function, words, params);
    at += static_cast<size_t>(words) * 2;
  }
}

size_t windowsMetafileEnd(const uint8_t* data, size_t size) {
  if (!data || size < kStandardHeaderSize) return 0;
  const uint16_t headerWords = static_cast<uint16_t>(data[2] | (data[3] << 8));
  size_t at = std::max<size_t>(kStandardHeaderSize, static_cast<size_t>(headerWords) * 2);
  while (at + 6 <= size) {
    uint32_t words;
    std::memcpy(&words, data + at, 4);
    const uint16_t function = static_cast<uint16_t>(data[at + 4] | (data[at + 5] << 8));
    if (words < 3 || words > (size - at) / 2) return 0;
    at += static_cast<size_t>(words) * 2;
    if (function == kEof) return at;
  }
  return 0;
}
