/*
 * Turns one enhanced metafile record into calls on a MetafileCanvas. playRecord looks the type up
 * in a constant table, whose entries are handlers written here or templates that bind a canvas
 * method to the offsets of its fields. Offsets count from the record's start, so the first field
 * after type and size lies at 8. Point lists and data blocks are measured against the record
 * before they are read, since their counts and offsets come from the file. No state stays here
 * between records: objects, paths and mapping belong to the canvas.
 */
#include "media/emf_records.h"

#include <QString>

#include <algorithm>
#include <array>
#include <vector>

#include "media/metafile_canvas.h"
#include "media/metafile_record_table.h"

namespace emf {
namespace {

// Points after the 16-byte bounds and the count at offset 24: 32-bit or 16-bit pairs.
std::vector<QPointF> readPoints(const Record& r, size_t at, size_t count, bool small) {
  std::vector<QPointF> points;
  const size_t each = small ? 4 : 8;
  // The first test keeps the subtraction from wrapping, and dividing the room avoids a product
  // that could overflow. From offset 28, a 60-byte record has room for 32 / 8 = 4 wide points; a
  // count of 5 gives an empty list.
  if (at > r.size || count > (r.size - at) / each) return points;
  points.reserve(count);
  for (size_t k = 0; k < count; ++k) {
    const size_t p = at + k * each;
    if (small) {
      points.emplace_back(r.i16(p), r.i16(p + 2));
    } else {
      points.emplace_back(r.i(p), r.i(p + 4));
    }
  }
  return points;
}

// The number of shapes is at 24, the total of points at 28 and one count per shape from 32; the
// points of all shapes follow in one run. With two shapes they start at 32 + 8 = 40.
std::vector<std::vector<QPointF>> readPolyPoints(const Record& r, bool small) {
  std::vector<std::vector<QPointF>> shapes;
  const uint32_t polygons = r.u(24);
  const uint32_t total = r.u(28);
  const size_t countsAt = 32;
  // For a record shorter than 32 bytes the minimum makes the room zero instead of letting it wrap.
  if (polygons > (r.size - std::min(r.size, countsAt)) / 4) return shapes;
  size_t at = countsAt + 4 * static_cast<size_t>(polygons);
  const size_t each = small ? 4 : 8;
  if (at > r.size || total > (r.size - at) / each) return shapes;
  size_t used = 0;
  for (uint32_t k = 0; k < polygons; ++k) {
    const uint32_t count = r.u(countsAt + 4 * k);
    // used never passes total, so the subtraction cannot wrap. With a total of 10 and counts 4, 5
    // and 3, the third exceeds the 1 left, and the first two shapes are returned.
    if (count > total - used) break;
    shapes.push_back(readPoints(r, at, count, small));
    at += count * each;
    used += count;
  }
  return shapes;
}

using metafile::PointsDraw;
using metafile::ShapesDraw;
using Player = metafile::Player<Record>;

// Records of one 32-bit value, one point or a box after the type and size, of no field, and of
// points in one list or in several.
template <metafile::ValueSet set>
constexpr Player value = metafile::value<Record, set, 8>;
template <metafile::PointSet set>
constexpr Player point = metafile::point<Record, set, 8, 12>;
template <metafile::BoxDraw draw>
constexpr Player box = metafile::box<Record, draw, 8, 12, 16, 20>;
template <metafile::CanvasStep action>
constexpr Player pathStep = metafile::noFields<Record, action>;
// The bounds in bytes 8 to 23 are passed over. A count that does not fit still reaches the canvas,
// as an empty list.
template <PointsDraw draw, bool small>
void points(MetafileCanvas& canvas, const Record& r) {
  (canvas.*draw)(readPoints(r, 28, r.u(24), small));
}
template <ShapesDraw draw, bool small>
void shapes(MetafileCanvas& canvas, const Record& r) {
  (canvas.*draw)(readPolyPoints(r, small));
}

// Mapping and device state.
void setMapMode(MetafileCanvas& canvas, const Record& r) {
  canvas.setMapMode(r.i(8));
}
void setWorldTransform(MetafileCanvas& canvas, const Record& r) {
  canvas.setWorldTransform(r.xform(8));
}
void modifyWorldTransform(MetafileCanvas& canvas, const Record& r) {
  // The matrix is six 4-byte floats, so the mode follows it at 8 + 24 = 32.
  canvas.modifyWorldTransform(r.xform(8), r.u(32));
}
void restoreDc(MetafileCanvas& canvas, const Record& r) {
  canvas.restoreDc(r.i(8));
}

// Objects; each names its slot of the object table.
void createPen(MetafileCanvas& canvas, const Record& r) {
  // The width is stored as a point: its x at 16 is used, its y at 20 is not.
  canvas.createObjectAt(r.u(8), GdiObject::pen(r.u(12), r.i(16), r.u(24)));
}

// Style, width, brush style and colour lie from 28 on; the bitmap fields at 12 to 27 are not read.
void extCreatePen(MetafileCanvas& canvas, const Record& r) {
  GdiObject pen = GdiObject::pen(r.u(28), r.i(32), r.u(40));
  // Only the low four bits, the line style, are replaced; 5 is GDI's null pen, and the bits for
  // type, caps and joins stay.
  if (r.u(36) == 1) pen.style = (pen.style & ~0xFu) | 5;  // a null brush draws nothing
  canvas.createObjectAt(r.u(8), pen);
}

void createBrushIndirect(MetafileCanvas& canvas, const Record& r) {
  canvas.createObjectAt(r.u(8), GdiObject::brush(r.u(12), r.u(16), r.u(20)));
}

// A pattern brush from a packed bitmap whose header and bits the record places by offset.
void createDibPatternBrushPt(MetafileCanvas& canvas, const Record& r) {
  GdiObject brush = GdiObject::brush(6, 0, 0);
  const uint8_t* info = r.span(r.u(16), r.u(20));
  const uint8_t* bits = r.span(r.u(24), r.u(28));
  if (info && bits) brush.pattern = canvas.decodePattern(info, r.u(20), bits, r.u(28));
  // The brush takes its slot even when the bitmap is absent or out of range, merely without a
  // pattern, so later records can still refer to that slot.
  canvas.createObjectAt(r.u(8), brush);
}

void extCreateFontIndirectW(MetafileCanvas& canvas, const Record& r) {
  GdiObject font;
  font.type = GdiObject::Font;
  font.height = r.i(12);
  font.escapement = r.i(20);
  font.weight = r.i(28);
  // These fields are single bytes read directly from the data, so each needs its own size test; a
  // record that ends earlier leaves the flag off.
  font.italic = r.size > 32 && r.data[32] != 0;
  font.underline = r.size > 33 && r.data[33] != 0;
  font.strikeOut = r.size > 34 && r.data[34] != 0;
  font.quality = r.size > 38 ? r.data[38] : 0;
  // The face name is a fixed field of 32 UTF-16 units. A name that fills it has no terminating
  // zero, hence the loop's own limit.
  if (const uint8_t* face = r.span(40, 64)) {
    QString name;
    for (int k = 0; k < 32; ++k) {
      const char16_t c = loadU16(face + 2 * k);
      if (c == 0) break;
      name.append(QChar(c));
    }
    font.faceName = name;
  }
  canvas.createObjectAt(r.u(8), font);
}

// Shapes.
void roundRect(MetafileCanvas& canvas, const Record& r) {
  const QRectF b = r.rect(8);
  canvas.roundRect(b.left(), b.top(), b.right(), b.bottom(), r.i(24), r.i(28));
}

template <MetafileCanvas::ArcKind kind>
void arc(MetafileCanvas& canvas, const Record& r) {
  canvas.arc(kind, r.rect(8), QPointF(r.i(24), r.i(28)), QPointF(r.i(32), r.i(36)));
}

// The region's size and mode, then the region: a header and its rectangles in device units.
void extSelectClipRgn(MetafileCanvas& canvas, const Record& r) {
  const uint32_t regionBytes = r.u(8);
  const uint32_t mode = r.u(12);
  std::vector<QRect> rects;
  const uint8_t* region = r.span(16, regionBytes);
  if (region && regionBytes >= 32) {
    const Record header{region, regionBytes};
    const uint32_t count = header.u(8);
    const uint32_t headerSize = header.u(0);
    // Rectangles take 16 bytes each after the header, so 64 region bytes with a 32-byte header
    // hold at most 2. A larger count yields no rectangles at all.
    if (headerSize >= 32 && headerSize <= regionBytes && count <= (regionBytes - headerSize) / 16) {
      for (uint32_t k = 0; k < count; ++k) {
        // The stored right and bottom edges are exclusive, while QRect's corner constructor takes
        // the last pixel inside: 10 to 20 becomes 10 to 19, still 10 wide.
        const QRectF b = header.rect(headerSize + 16 * k);
        rects.push_back(QRect(QPoint(static_cast<int>(b.left()), static_cast<int>(b.top())),
                              QPoint(static_cast<int>(b.right()) - 1, static_cast<int>(b.bottom()) - 1)));
      }
    }
  }
  // A missing or malformed region still gets here, as an empty list with its mode.
  canvas.selectClipRegion(rects, mode);
}

// The text block: reference point, character count, offset of the string from the record's
// start, options, rectangle and offset of the spacing. The A record holds one byte a
// character (Latin-1 here), the W record two.
template <uint32_t each>
void extTextOut(MetafileCanvas& canvas, const Record& r) {
  const QPointF at(r.i(36), r.i(40));
  const uint32_t count = r.u(44);
  const uint32_t offset = r.u(48);
  const uint32_t options = r.u(52);
  const QRectF rect = r.rect(56);
  // Bounds the 32-bit product below: at two bytes each, a count of 0x80000001 would wrap to 2
  // bytes, and the loop would then run far past them.
  if (count > r.size / each) return;
  const uint8_t* chars = r.span(offset, count * each);
  if (!chars) return;
  QString text;
  text.reserve(static_cast<qsizetype>(count));
  for (uint32_t k = 0; k < count; ++k) {
    const uint8_t* c = chars + each * k;
    text.append(QChar(static_cast<char16_t>(each == 1 ? c[0] : loadU16(c))));
  }
  // The rectangle counts only when the options ask for an opaque background (0x2) or clipping
  // (0x4).
  canvas.textOut(at.x(), at.y(), text, options, (options & 0x6) ? &rect : nullptr);
}

// Bitmaps, their header and bits placed by offset from the record's start.
void stretchDiBits(MetafileCanvas& canvas, const Record& r) {
  // The destination's position is at 24 and 28, but its size comes last, at 72 and 76, after the
  // source box and the bitmap fields.
  const QRectF dest(r.i(8 + 16), r.i(12 + 16), r.i(72), r.i(76));
  const QRectF src(r.i(32), r.i(36), r.i(40), r.i(44));
  const uint8_t* info = r.span(r.u(48), r.u(52));
  const uint8_t* bits = r.span(r.u(56), r.u(60));
  if (info && bits) canvas.drawDib(dest, src, info, r.u(52), bits, r.u(60), r.u(68));
}

// Without a bitmap a blit paints with the brush.
void bitBlt(MetafileCanvas& canvas, const Record& r) {
  const QRectF dest(r.i(24), r.i(28), r.i(32), r.i(36));
  const uint32_t rop = r.u(40);
  const uint32_t infoBytes = r.u(88);
  const uint8_t* info = r.span(r.u(84), infoBytes);
  const uint8_t* bits = r.span(r.u(92), r.u(96));
  // A bitmap that does not fit the record is treated like an absent one and also ends in the brush
  // fill.
  if (infoBytes == 0 || !info || !bits) {
    canvas.patBlt(dest, rop);
  } else {
    // A plain blit does not scale, so the source takes the destination's width and height.
    canvas.drawDib(dest, QRectF(r.i(44), r.i(48), r.i(32), r.i(36)), info, infoBytes, bits, r.u(96), rop);
  }
}

using M = MetafileCanvas;

// A record with 16-bit points shares its canvas method with the wide one and differs only in the
// last template argument. Types not listed here draw nothing.
constexpr metafile::Entry<uint32_t, Record> kEntries[] = {
    {kPolyBezier, points<&M::polyBezier, false>},
    {kPolygon, points<&M::polygon, false>},
    {kPolyline, points<&M::polyline, false>},
    {kPolyBezierTo, points<&M::polyBezierTo, false>},
    {kPolylineTo, points<&M::polylineTo, false>},
    {kPolyPolyline, shapes<&M::polyPolyline, false>},
    {kPolyPolygon, shapes<&M::polyPolygon, false>},
    {kSetWindowExtEx, point<&M::setWindowExt>},
    {kSetWindowOrgEx, point<&M::setWindowOrg>},
    {kSetViewportExtEx, point<&M::setViewportExt>},
    {kSetViewportOrgEx, point<&M::setViewportOrg>},
    {kSetMapMode, setMapMode},
    {kSetBkMode, value<&M::setBkMode>},
    {kSetPolyFillMode, value<&M::setPolyFillMode>},
    {kSetRop2, value<&M::setRop2>},
    {kSetTextAlign, value<&M::setTextAlign>},
    {kSetTextColor, value<&M::setTextColour>},
    {kSetBkColor, value<&M::setBkColour>},
    {kMoveToEx, point<&M::moveTo>},
    {kExcludeClipRect, box<&M::excludeClipRect>},
    {kIntersectClipRect, box<&M::intersectClipRect>},
    {kSaveDc, pathStep<&M::saveDc>},
    {kRestoreDc, restoreDc},
    {kSetWorldTransform, setWorldTransform},
    {kModifyWorldTransform, modifyWorldTransform},
    {kSelectObject, value<&M::selectObject>},
    {kCreatePen, createPen},
    {kCreateBrushIndirect, createBrushIndirect},
    {kDeleteObject, value<&M::deleteObject>},
    {kEllipse, box<&M::ellipse>},
    {kRectangle, box<&M::rectangle>},
    {kRoundRect, roundRect},
    {kArc, arc<M::ArcOnly>},
    {kChord, arc<M::ChordShape>},
    {kPie, arc<M::PieShape>},
    {kLineTo, point<&M::lineTo>},
    {kBeginPath, pathStep<&M::beginPath>},
    {kEndPath, pathStep<&M::endPath>},
    {kCloseFigure, pathStep<&M::closeFigure>},
    {kFillPath, pathStep<&M::fillPath>},
    {kStrokeAndFillPath, pathStep<&M::strokeAndFillPath>},
    {kStrokePath, pathStep<&M::strokePath>},
    {kSelectClipPath, value<&M::selectClipPath>},
    {kAbortPath, pathStep<&M::abortPath>},
    {kExtSelectClipRgn, extSelectClipRgn},
    {kBitBlt, bitBlt},
    {kStretchDiBits, stretchDiBits},
    {kExtCreateFontIndirectW, extCreateFontIndirectW},
    {kExtTextOutA, extTextOut<1>},
    {kExtTextOutW, extTextOut<2>},
    {kPolyBezier16, points<&M::polyBezier, true>},
    {kPolygon16, points<&M::polygon, true>},
    {kPolyline16, points<&M::polyline, true>},
    {kPolyBezierTo16, points<&M::polyBezierTo, true>},
    {kPolylineTo16, points<&M::polylineTo, true>},
    {kPolyPolyline16, shapes<&M::polyPolyline, true>},
    {kPolyPolygon16, shapes<&M::polyPolygon, true>},
    {kCreateDibPatternBrushPt, createDibPatternBrushPt},
    {kExtCreatePen, extCreatePen},
};

// Record types run from 1 to under 128, so each has a slot of its own.
constexpr metafile::RecordTable<uint32_t, Record, 128> kTable(kEntries);
// Checked while compiling, so a type listed twice stops the build.
static_assert(kTable.distinct(), "two record types share a slot of the table");

}  // namespace

// A type without an entry is skipped and the play goes on. The player passes a record cut to its
// own length, so size tests in the handlers stop at its end, not at the end of the file.
void playRecord(MetafileCanvas& canvas, uint32_t type, const Record& record) {
  if (const Player play = kTable.find(type)) play(canvas, record);
}

}  // namespace emf
