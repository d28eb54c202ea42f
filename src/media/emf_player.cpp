#include <QString>

#include <cmath>
#include <cstring>
#include <vector>

#include "media/metafile_canvas.h"
#include "media/metafile_players.h"

namespace {

constexpr size_t kHeaderMinimum = 88;
constexpr uint32_t kEmfSignature = 0x464D4520;  // " EMF"

// Record types.
enum RecordType : uint32_t {
  kHeader = 1,
  kPolyBezier = 2,
  kPolygon = 3,
  kPolyline = 4,
  kPolyBezierTo = 5,
  kPolylineTo = 6,
  kPolyPolyline = 7,
  kPolyPolygon = 8,
  kSetWindowExtEx = 9,
  kSetWindowOrgEx = 10,
  kSetViewportExtEx = 11,
  kSetViewportOrgEx = 12,
  kEof = 14,
  kSetMapMode = 17,
  kSetBkMode = 18,
  kSetPolyFillMode = 19,
  kSetRop2 = 20,
  kSetTextAlign = 22,
  kSetTextColor = 24,
  kSetBkColor = 25,
  kMoveToEx = 27,
  kExcludeClipRect = 29,
  kIntersectClipRect = 30,
  kSaveDc = 33,
  kRestoreDc = 34,
  kSetWorldTransform = 35,
  kModifyWorldTransform = 36,
  kSelectObject = 37,
  kCreatePen = 38,
  kCreateBrushIndirect = 39,
  kDeleteObject = 40,
  kEllipse = 42,
  kRectangle = 43,
  kRoundRect = 44,
  kArc = 45,
  kChord = 46,
  kPie = 47,
  kLineTo = 54,
  kBeginPath = 59,
  kEndPath = 60,
  kCloseFigure = 61,
  kFillPath = 62,
  kStrokeAndFillPath = 63,
  kStrokePath = 64,
  kSelectClipPath = 67,
  kAbortPath = 68,
  kExtSelectClipRgn = 75,
  kBitBlt = 76,
  kStretchDiBits = 81,
  kExtCreateFontIndirectW = 82,
  kExtTextOutA = 83,
  kExtTextOutW = 84,
  kPolyBezier16 = 85,
  kPolygon16 = 86,
  kPolyline16 = 87,
  kPolyBezierTo16 = 88,
  kPolylineTo16 = 89,
  kPolyPolyline16 = 90,
  kPolyPolygon16 = 91,
  kCreateDibPatternBrushPt = 94,
  kExtCreatePen = 95,
};

// One record's bytes after its type and size, read with bounds.
struct Record {
  const uint8_t* data;  // the record's start (type and size included)
  size_t size;
  uint32_t u(size_t offset) const {
    if (offset + 4 > size) return 0;
    uint32_t v;
    std::memcpy(&v, data + offset, 4);
    return v;
  }
  int32_t i(size_t offset) const { return static_cast<int32_t>(u(offset)); }
  int16_t i16(size_t offset) const {
    if (offset + 2 > size) return 0;
    return static_cast<int16_t>(data[offset] | (data[offset + 1] << 8));
  }
  float f(size_t offset) const {
    const uint32_t bits = u(offset);
    float v;
    std::memcpy(&v, &bits, 4);
    return std::isfinite(v) ? v : 0.0f;
  }
  QRectF rect(size_t offset) const {
    return QRectF(QPointF(i(offset), i(offset + 4)), QPointF(i(offset + 8), i(offset + 12)));
  }
  QTransform xform(size_t offset) const {
    return QTransform(f(offset), f(offset + 4), f(offset + 8), f(offset + 12), f(offset + 16),
                      f(offset + 20));
  }
  // A span inside the record given by an offset from its start and a length; null when outside.
  const uint8_t* span(uint32_t offset, uint32_t length) const {
    if (offset > size || length > size - offset) return nullptr;
    return data + offset;
  }
};

// Points after the 16-byte bounds and the count at offset 24: 32-bit or 16-bit pairs.
std::vector<QPointF> readPoints(const Record& r, size_t at, size_t count, bool small) {
  std::vector<QPointF> points;
  const size_t each = small ? 4 : 8;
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

std::vector<std::vector<QPointF>> readPolyPoints(const Record& r, bool small) {
  std::vector<std::vector<QPointF>> shapes;
  const uint32_t polygons = r.u(24);
  const uint32_t total = r.u(28);
  const size_t countsAt = 32;
  if (polygons > (r.size - std::min(r.size, countsAt)) / 4) return shapes;
  size_t at = countsAt + 4 * static_cast<size_t>(polygons);
  const size_t each = small ? 4 : 8;
  if (at > r.size || total > (r.size - at) / each) return shapes;
  size_t used = 0;
  for (uint32_t k = 0; k < polygons; ++k) {
    const uint32_t count = r.u(countsAt + 4 * k);
    if (count > total - used) break;
    shapes.push_back(readPoints(r, at, count, small));
    at += count * each;
    used += count;
  }
  return shapes;
}

void playRecord(MetafileCanvas& canvas, uint32_t type, const Record& r) {
  switch (type) {
    case kSetWindowExtEx:
      canvas.setWindowExt(r.i(8), r.i(12));
      break;
    case kSetWindowOrgEx:
      canvas.setWindowOrg(r.i(8), r.i(12));
      break;
    case kSetViewportExtEx:
      canvas.setViewportExt(r.i(8), r.i(12));
      break;
    case kSetViewportOrgEx:
      canvas.setViewportOrg(r.i(8), r.i(12));
      break;
    case kSetMapMode:
      canvas.setMapMode(r.i(8));
      break;
    case kSetWorldTransform:
      canvas.setWorldTransform(r.xform(8));
      break;
    case kModifyWorldTransform:
      canvas.modifyWorldTransform(r.xform(8), r.u(32));
      break;
    case kSaveDc:
      canvas.saveDc();
      break;
    case kRestoreDc:
      canvas.restoreDc(r.i(8));
      break;
    case kCreatePen: {
      GdiObject pen;
      pen.type = GdiObject::Pen;
      pen.style = r.u(12);
      pen.width = r.i(16);
      pen.colour = r.u(24);
      canvas.createObjectAt(r.u(8), pen);
      break;
    }
    case kExtCreatePen: {
      GdiObject pen;
      pen.type = GdiObject::Pen;
      pen.style = r.u(28);
      pen.width = r.i(32);
      pen.colour = r.u(40);
      if (r.u(36) == 1) pen.style = (pen.style & ~0xFu) | 5;  // a null brush draws nothing
      canvas.createObjectAt(r.u(8), pen);
      break;
    }
    case kCreateBrushIndirect: {
      GdiObject brush;
      brush.type = GdiObject::Brush;
      brush.style = r.u(12);
      brush.colour = r.u(16);
      brush.hatch = r.u(20);
      canvas.createObjectAt(r.u(8), brush);
      break;
    }
    case kCreateDibPatternBrushPt: {  // pattern brush from a packed bitmap
      GdiObject brush;
      brush.type = GdiObject::Brush;
      brush.style = 6;
      const uint8_t* info = r.span(r.u(16), r.u(20));
      const uint8_t* bits = r.span(r.u(24), r.u(28));
      if (info && bits) brush.pattern = canvas.decodePattern(info, r.u(20), bits, r.u(28));
      canvas.createObjectAt(r.u(8), brush);
      break;
    }
    case kExtCreateFontIndirectW: {
      GdiObject font;
      font.type = GdiObject::Font;
      font.height = r.i(12);
      font.escapement = r.i(20);
      font.weight = r.i(28);
      font.italic = r.size > 32 && r.data[32] != 0;
      font.underline = r.size > 33 && r.data[33] != 0;
      font.strikeOut = r.size > 34 && r.data[34] != 0;
      font.quality = r.size > 38 ? r.data[38] : 0;
      if (const uint8_t* face = r.span(40, 64)) {
        QString name;
        for (int k = 0; k < 32; ++k) {
          const char16_t c = static_cast<char16_t>(face[2 * k] | (face[2 * k + 1] << 8));
          if (c == 0) break;
          name.append(QChar(c));
        }
        font.faceName = name;
      }
      canvas.createObjectAt(r.u(8), font);
      break;
    }
    case kSelectObject:
      canvas.selectObject(r.u(8));
      break;
    case kDeleteObject:
      canvas.deleteObject(r.u(8));
      break;
    case kSetBkMode:
      canvas.setBkMode(r.u(8));
      break;
    case kSetBkColor:
      canvas.setBkColour(r.u(8));
      break;
    case kSetTextColor:
      canvas.setTextColour(r.u(8));
      break;
    case kSetTextAlign:
      canvas.setTextAlign(r.u(8));
      break;
    case kSetPolyFillMode:
      canvas.setPolyFillMode(r.u(8));
      break;
    case kSetRop2:
      canvas.setRop2(r.u(8));
      break;
    case kMoveToEx:
      canvas.moveTo(r.i(8), r.i(12));
      break;
    case kLineTo:
      canvas.lineTo(r.i(8), r.i(12));
      break;
    case kPolyBezier:
    case kPolyBezier16:
      canvas.polyBezier(readPoints(r, 28, r.u(24), type == kPolyBezier16));
      break;
    case kPolygon:
    case kPolygon16:
      canvas.polygon(readPoints(r, 28, r.u(24), type == kPolygon16));
      break;
    case kPolyline:
    case kPolyline16:
      canvas.polyline(readPoints(r, 28, r.u(24), type == kPolyline16));
      break;
    case kPolyBezierTo:
    case kPolyBezierTo16:
      canvas.polyBezierTo(readPoints(r, 28, r.u(24), type == kPolyBezierTo16));
      break;
    case kPolylineTo:
    case kPolylineTo16:
      canvas.polylineTo(readPoints(r, 28, r.u(24), type == kPolylineTo16));
      break;
    case kPolyPolyline:
    case kPolyPolyline16:
      canvas.polyPolyline(readPolyPoints(r, type == kPolyPolyline16));
      break;
    case kPolyPolygon:
    case kPolyPolygon16:
      canvas.polyPolygon(readPolyPoints(r, type == kPolyPolygon16));
      break;
    case kRectangle: {
      const QRectF b = r.rect(8);
      canvas.rectangle(b.left(), b.top(), b.right(), b.bottom());
      break;
    }
    case kRoundRect: {
      const QRectF b = r.rect(8);
      canvas.roundRect(b.left(), b.top(), b.right(), b.bottom(), r.i(24), r.i(28));
      break;
    }
    case kEllipse: {
      const QRectF b = r.rect(8);
      canvas.ellipse(b.left(), b.top(), b.right(), b.bottom());
      break;
    }
    case kArc:
    case kChord:
    case kPie: {
      const auto kind = type == kArc   ? MetafileCanvas::ArcOnly
                        : type == kPie ? MetafileCanvas::PieShape
                                       : MetafileCanvas::ChordShape;
      canvas.arc(kind, r.rect(8), QPointF(r.i(24), r.i(28)), QPointF(r.i(32), r.i(36)));
      break;
    }
    case kBeginPath:
      canvas.beginPath();
      break;
    case kEndPath:
      canvas.endPath();
      break;
    case kCloseFigure:
      canvas.closeFigure();
      break;
    case kFillPath:
      canvas.fillPath();
      break;
    case kStrokeAndFillPath:
      canvas.strokeAndFillPath();
      break;
    case kStrokePath:
      canvas.strokePath();
      break;
    case kSelectClipPath:
      canvas.selectClipPath(r.u(8));
      break;
    case kAbortPath:
      canvas.abortPath();
      break;
    case kIntersectClipRect: {
      const QRectF b = r.rect(8);
      canvas.intersectClipRect(b.left(), b.top(), b.right(), b.bottom());
      break;
    }
    case kExcludeClipRect: {
      const QRectF b = r.rect(8);
      canvas.excludeClipRect(b.left(), b.top(), b.right(), b.bottom());
      break;
    }
    case kExtSelectClipRgn: {
      const uint32_t regionBytes = r.u(8);
      const uint32_t mode = r.u(12);
      std::vector<QRect> rects;
      const uint8_t* region = r.span(16, regionBytes);
      if (region && regionBytes >= 32) {
        const Record header{region, regionBytes};
        const uint32_t count = header.u(8);
        const uint32_t headerSize = header.u(0);
        if (headerSize >= 32 && headerSize <= regionBytes && count <= (regionBytes - headerSize) / 16) {
          for (uint32_t k = 0; k < count; ++k) {
            const QRectF b = header.rect(headerSize + 16 * k);
            rects.push_back(QRect(QPoint(static_cast<int>(b.left()), static_cast<int>(b.top())),
                                  QPoint(static_cast<int>(b.right()) - 1, static_cast<int>(b.bottom()) - 1)));
          }
        }
      }
      canvas.selectClipRegion(rects, mode);
      break;
    }
    case kExtTextOutA:
    case kExtTextOutW: {
      // The text block: reference point, character count, offset of the string from the
      // record's start, options, rectangle and offset of the spacing. The A record holds
      // one byte a character (Latin-1 here), the W record two.
      const QPointF at(r.i(36), r.i(40));
      const uint32_t count = r.u(44);
      const uint32_t offset = r.u(48);
      const uint32_t options = r.u(52);
      const QRectF rect = r.rect(56);
      const uint32_t each = type == kExtTextOutW ? 2 : 1;
      if (count > r.size / each) break;
      const uint8_t* chars = r.span(offset, count * each);
      if (!chars) break;
      QString text;
      text.reserve(static_cast<qsizetype>(count));
      for (uint32_t k = 0; k < count; ++k) {
        const uint8_t* c = chars + each * k;
        text.append(QChar(static_cast<char16_t>(each == 1 ? c[0] : c[0] | (c[1] << 8))));
      }
      canvas.textOut(at.x(), at.y(), text, options, (options & 0x6) ? &rect : nullptr);
      break;
    }
    case kStretchDiBits: {  // stretch DIB bits
      const QRectF dest(r.i(8 + 16), r.i(12 + 16), r.i(72), r.i(76));
      const QRectF src(r.i(32), r.i(36), r.i(40), r.i(44));
      const uint8_t* info = r.span(r.u(48), r.u(52));
      const uint8_t* bits = r.span(r.u(56), r.u(60));
      if (info && bits) {
        canvas.drawDib(dest, src, info, r.u(52), bits, r.u(60), r.u(68));
      }
      break;
    }
    case kBitBlt: {  // bit blit; without a bitmap it paints with the brush
      const QRectF dest(r.i(24), r.i(28), r.i(32), r.i(36));
      const uint32_t rop = r.u(40);
      const uint32_t infoBytes = r.u(88);
      const uint8_t* info = r.span(r.u(84), infoBytes);
      const uint8_t* bits = r.span(r.u(92), r.u(96));
      if (infoBytes == 0 || !info || !bits) {
        canvas.patBlt(dest, rop);
      } else {
        canvas.drawDib(dest, QRectF(r.i(44), r.i(48), r.i(32), r.i(36)), info, infoBytes, bits, r.u(96), rop);
      }
      break;
    }
    default:
      break;  // comments (and the EMF+ records inside them), stretch modes and the rest
  }
}

}  // namespace

void playEnhancedMetafile(const uint8_t* data, size_t size, QImage* image) {
  if (!data || size < kHeaderMinimum || !image || image->isNull()) return;
  const Record header{data, size};
  if (header.u(0) != 1 || header.u(40) != kEmfSignature) return;
  const uint32_t headerSize = header.u(4);
  if (headerSize < kHeaderMinimum || headerSize > size || headerSize % 4) return;
  // The picture frame, in hundredths of a millimetre, in pixels of the reference device.
  const QRectF bounds = header.rect(8);
  QRectF frame = header.rect(24);
  const double devX = header.i(72), devY = header.i(76), mmX = header.i(80), mmY = header.i(84);
  if (devX > 0 && devY > 0 && mmX > 0 && mmY > 0) {
    const double sx = devX / (mmX * 100.0);
    const double sy = devY / (mmY * 100.0);
    frame = QRectF(QPointF(frame.left() * sx, frame.top() * sy),
                   QPointF(frame.right() * sx, frame.bottom() * sy));
  } else {
    frame = bounds;
  }
  if (frame.width() <= 0 || frame.height() <= 0) frame = bounds;
  QTransform toImage;
  if (frame.width() > 0 && frame.height() > 0) {
    toImage = QTransform::fromTranslate(-frame.left(), -frame.top()) *
              QTransform::fromScale(image->width() / frame.width(), image->height() / frame.height());
  }
  MetafileCanvas canvas(image, toImage, header.u(56) & 0xFFFF);
  size_t at = headerSize;
  while (at + 8 <= size) {
    const Record r{data + at, size - at};
    const uint32_t type = r.u(0);
    const uint32_t length = r.u(4);
    // A record too short to hold itself, of a size that is no multiple of four, or running past
    // the data ends the play.
    if (length < 8 || length % 4 || length > size - at) break;
    if (type == kEof) break;
    if (!canvas.spendRecord()) break;
    playRecord(canvas, type, Record{data + at, length});
    at += length;
  }
}
