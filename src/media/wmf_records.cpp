#include "media/wmf_records.h"

#include <QString>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "media/metafile_canvas.h"
#include "media/metafile_record_table.h"

namespace wmf {
namespace {

std::vector<QPointF> readPoints(const Record& r, size_t at, size_t count) {
  std::vector<QPointF> points;
  if (at + 2 * count > r.words) return points;
  points.reserve(count);
  for (size_t k = 0; k < count; ++k)
    points.emplace_back(r.i(at + 2 * k), r.i(at + 2 * k + 1));
  return points;
}

// A bitmap record that carries no bitmap is one word longer than its function's low byte says.
bool carriesNoBitmap(const Record& r) {
  return r.recordWords == (r.function >> 8) + 3u;
}

void drawBitmap(MetafileCanvas& canvas, const Record& r, size_t dibAt, const QRectF& dest, const QRectF& src,
                uint32_t rop) {
  const size_t n = r.bytesFrom(dibAt);
  if (n < 4) {
    canvas.patBlt(dest, rop);
    return;
  }
  const uint8_t* dib = r.bytes(dibAt);
  const uint32_t headerSize = loadU32(dib);
  if (headerSize > n) return;
  // The bits follow the header and the colour table, whose size depends on the header.
  size_t tableBytes = 0;
  if (headerSize >= 40) {
    const uint16_t bitCount = loadU16(dib + 14);
    const uint32_t compression = loadU32(dib + 16);
    const uint32_t used = loadU32(dib + 32);
    if (bitCount <= 8)
      tableBytes = 4 * static_cast<size_t>(used ? std::min<uint32_t>(used, 256) : (1u << bitCount));
    if (compression == 3 && headerSize == 40) tableBytes = 12;
  } else if (headerSize == 12) {
    const uint16_t bitCount = loadU16(dib + 10);
    if (bitCount <= 8) tableBytes = 3 * static_cast<size_t>(1u << bitCount);
  }
  const size_t infoSize = headerSize + tableBytes;
  if (infoSize > n) return;
  canvas.drawDib(dest, src, dib, infoSize, dib + infoSize, n - infoSize, rop);
}

using Player = metafile::Player<Record>;

// Records of one word, one colour, one point or a box, every point stored y first and a box
// from its bottom right corner; and records of a count of points and the points.
template <metafile::ValueSet set>
constexpr Player word = metafile::value<Record, set, 0>;
template <metafile::PointSet set>
constexpr Player point = metafile::point<Record, set, 1, 0>;
template <metafile::BoxDraw draw>
constexpr Player box = metafile::box<Record, draw, 3, 2, 1, 0>;
template <metafile::ValueSet set>
void colour(MetafileCanvas& canvas, const Record& r) {
  (canvas.*set)(r.u32(0));
}
template <metafile::PointsDraw draw>
void points(MetafileCanvas& canvas, const Record& r) {
  (canvas.*draw)(readPoints(r, 1, r.u(0)));
}

// Mapping and device state.
void setMapMode(MetafileCanvas& canvas, const Record& r) {
  canvas.setMapMode(r.i(0));
}
void restoreDc(MetafileCanvas& canvas, const Record& r) {
  canvas.restoreDc(r.i(0));
}

// Objects; each takes the lowest free slot of the object table.
void createPenIndirect(MetafileCanvas& canvas, const Record& r) {
  canvas.createObject(GdiObject::pen(r.u(0), r.i(1), r.u32(3)));
}

void createBrushIndirect(MetafileCanvas& canvas, const Record& r) {
  canvas.createObject(GdiObject::brush(r.u(0), r.u32(1), r.u(3)));
}

// A pattern brush from a packed bitmap after the style and usage words.
void dibCreatePatternBrush(MetafileCanvas& canvas, const Record& r) {
  GdiObject brush = GdiObject::brush(5, 0, 0);
  const size_t n = r.bytesFrom(2);
  if (n >= 40) {
    const uint32_t headerSize = loadU32(r.bytes(2));
    const uint16_t bitCount = headerSize >= 40 && headerSize <= n ? loadU16(r.bytes(2) + 14) : 0;
    const size_t info = headerSize + (bitCount <= 8 && bitCount ? 4 * (1u << bitCount) : 0);
    if (info <= n) brush.pattern = canvas.decodePattern(r.bytes(2), info, r.bytes(2) + info, n - info);
  }
  canvas.createObject(brush);
}

void createFontIndirect(MetafileCanvas& canvas, const Record& r) {
  GdiObject f;
  f.type = GdiObject::Font;
  f.height = r.i(0);
  f.escapement = r.i(2);
  f.weight = r.i(4);
  const size_t n = r.bytesFrom(5);
  const uint8_t* b = r.bytes(5);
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
  canvas.createObject(f);
}

// Objects that only take their slot: palettes change no colour, old-style pattern brushes
// paint solid black, and regions are never selected for clipping here.
template <GdiObject::Type type>
void createPlaceholder(MetafileCanvas& canvas, const Record&) {
  GdiObject o;
  o.type = type;
  canvas.createObject(o);
}

// The count of polygons, the count of points of each, then all their points; a polygon whose
// points run past the record ends the list.
void polyPolygon(MetafileCanvas& canvas, const Record& r) {
  const size_t polygons = r.u(0);
  if (1 + polygons > r.words) return;
  std::vector<std::vector<QPointF>> shapes;
  size_t at = 1 + polygons;
  for (size_t k = 0; k < polygons; ++k) {
    const size_t count = r.u(1 + k);
    if (at + 2 * count > r.words) break;
    shapes.push_back(readPoints(r, at, count));
    at += 2 * count;
  }
  canvas.polyPolygon(shapes);
}

void roundRect(MetafileCanvas& canvas, const Record& r) {
  canvas.roundRect(r.i(5), r.i(4), r.i(3), r.i(2), r.i(1), r.i(0));
}
// Arcs, pies and chords: the end point, the start point, then the box, each y first.
template <MetafileCanvas::ArcKind kind>
void arc(MetafileCanvas& canvas, const Record& r) {
  canvas.arc(kind, QRectF(QPointF(r.i(7), r.i(6)), QPointF(r.i(5), r.i(4))), QPointF(r.i(3), r.i(2)),
             QPointF(r.i(1), r.i(0)));
}

void setPixel(MetafileCanvas& canvas, const Record& r) {
  canvas.setPixel(r.i(3), r.i(2), r.u32(0));
}

// Text: the length, the Latin-1 string padded to whole words, then the point.
void textOut(MetafileCanvas& canvas, const Record& r) {
  const size_t length = r.u(0);
  const size_t textWords = (length + 1) / 2;
  if (1 + textWords + 2 > r.words) return;
  const QString text =
      QString::fromLatin1(reinterpret_cast<const char*>(r.bytes(1)), static_cast<qsizetype>(length));
  canvas.textOut(r.i(2 + textWords), r.i(1 + textWords), text, 0, nullptr);
}

// The point, the length and the options, the rectangle when the options ask for one, then
// the string.
void extTextOut(MetafileCanvas& canvas, const Record& r) {
  const double y = r.i(0);
  const double x = r.i(1);
  const size_t length = r.u(2);
  const uint32_t options = r.u(3);
  size_t at = 4;
  QRectF rect;
  const bool hasRect = (options & 0x6) != 0;
  if (hasRect) {
    rect = QRectF(QPointF(r.i(4), r.i(5)), QPointF(r.i(6), r.i(7)));
    at = 8;
  }
  if (at + (length + 1) / 2 > r.words) return;
  const QString text =
      QString::fromLatin1(reinterpret_cast<const char*>(r.bytes(at)), static_cast<qsizetype>(length));
  canvas.textOut(x, y, text, options, hasRect ? &rect : nullptr);
}

// Bitmaps; a blit without a bitmap paints with the brush.
void dibStretchBlt(MetafileCanvas& canvas, const Record& r) {
  const uint32_t rop = r.u32(0);
  const size_t base = carriesNoBitmap(r) ? 3 : 2;
  const QRectF src(r.i(base + 3), r.i(base + 2), r.i(base + 1), r.i(base));
  const QRectF dest(r.i(base + 7), r.i(base + 6), r.i(base + 5), r.i(base + 4));
  if (base == 3) {
    canvas.patBlt(dest, rop);
  } else {
    drawBitmap(canvas, r, base + 8, dest, src, rop);
  }
}

void stretchDib(MetafileCanvas& canvas, const Record& r) {
  const uint32_t rop = r.u32(0);
  const QRectF src(r.i(6), r.i(5), r.i(4), r.i(3));
  const QRectF dest(r.i(10), r.i(9), r.i(8), r.i(7));
  drawBitmap(canvas, r, 11, dest, src, rop);
}

void dibBitBlt(MetafileCanvas& canvas, const Record& r) {
  const uint32_t rop = r.u32(0);
  const size_t base = carriesNoBitmap(r) ? 3 : 2;
  const QRectF dest(r.i(base + 5), r.i(base + 4), r.i(base + 3), r.i(base + 2));
  const QRectF src(r.i(base + 1), r.i(base), r.i(base + 3), r.i(base + 2));
  if (base == 3) {
    canvas.patBlt(dest, rop);
  } else {
    drawBitmap(canvas, r, base + 6, dest, src, rop);
  }
}

using M = MetafileCanvas;

constexpr metafile::Entry<uint16_t, Record> kEntries[] = {
    {kArc, arc<M::ArcOnly>},
    {kChord, arc<M::ChordShape>},
    {kCreateBrushIndirect, createBrushIndirect},
    {kCreateFontIndirect, createFontIndirect},
    {kCreatePalette, createPlaceholder<GdiObject::Palette>},
    {kCreatePatternBrush, createPlaceholder<GdiObject::Brush>},
    {kCreatePenIndirect, createPenIndirect},
    {kCreateRegion, createPlaceholder<GdiObject::Region>},
    {kDeleteObject, word<&M::deleteObject>},
    {kDibBitBlt, dibBitBlt},
    {kDibCreatePatternBrush, dibCreatePatternBrush},
    {kDibStretchBlt, dibStretchBlt},
    {kEllipse, box<&M::ellipse>},
    {kExcludeClipRect, box<&M::excludeClipRect>},
    {kExtTextOut, extTextOut},
    {kIntersectClipRect, box<&M::intersectClipRect>},
    {kLineTo, point<&M::lineTo>},
    {kMoveTo, point<&M::moveTo>},
    {kPie, arc<M::PieShape>},
    {kPolyPolygon, polyPolygon},
    {kPolygon, points<&M::polygon>},
    {kPolyline, points<&M::polyline>},
    {kRectangle, box<&M::rectangle>},
    {kRestoreDc, restoreDc},
    {kRoundRect, roundRect},
    {kSaveDc, metafile::noFields<Record, &M::saveDc>},
    {kSelectObject, word<&M::selectObject>},
    {kSetBkColor, colour<&M::setBkColour>},
    {kSetBkMode, word<&M::setBkMode>},
    {kSetMapMode, setMapMode},
    {kSetPixel, setPixel},
    {kSetPolyFillMode, word<&M::setPolyFillMode>},
    {kSetRop2, word<&M::setRop2>},
    {kSetTextAlign, word<&M::setTextAlign>},
    {kSetTextColor, colour<&M::setTextColour>},
    {kSetViewportExt, point<&M::setViewportExt>},
    {kSetViewportOrg, point<&M::setViewportOrg>},
    {kSetWindowExt, point<&M::setWindowExt>},
    {kSetWindowOrg, point<&M::setWindowOrg>},
    {kStretchDib, stretchDib},
    {kTextOut, textOut},
};

// The low byte tells the functions this player knows apart, so a table of 256 slots finds a
// record's entry in one step; the entry's whole number must still match.
constexpr metafile::RecordTable<uint16_t, Record, 256> kTable(kEntries);
static_assert(kTable.distinct(), "two record functions share a low byte");

}  // namespace

void playRecord(MetafileCanvas& canvas, const Record& record) {
  if (const Player play = kTable.find(record.function)) play(canvas, record);
}

}  // namespace wmf
