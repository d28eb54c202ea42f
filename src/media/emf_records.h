#pragma once

#include <QRectF>
#include <QTransform>

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "core/byte_reader.h"

class MetafileCanvas;

// Record types of an enhanced metafile.
namespace emf {
constexpr uint32_t kHeader = 1;
constexpr uint32_t kPolyBezier = 2;
constexpr uint32_t kPolygon = 3;
constexpr uint32_t kPolyline = 4;
constexpr uint32_t kPolyBezierTo = 5;
constexpr uint32_t kPolylineTo = 6;
constexpr uint32_t kPolyPolyline = 7;
constexpr uint32_t kPolyPolygon = 8;
constexpr uint32_t kSetWindowExtEx = 9;
constexpr uint32_t kSetWindowOrgEx = 10;
constexpr uint32_t kSetViewportExtEx = 11;
constexpr uint32_t kSetViewportOrgEx = 12;
constexpr uint32_t kEof = 14;
constexpr uint32_t kSetMapMode = 17;
constexpr uint32_t kSetBkMode = 18;
constexpr uint32_t kSetPolyFillMode = 19;
constexpr uint32_t kSetRop2 = 20;
constexpr uint32_t kSetTextAlign = 22;
constexpr uint32_t kSetTextColor = 24;
constexpr uint32_t kSetBkColor = 25;
constexpr uint32_t kMoveToEx = 27;
constexpr uint32_t kExcludeClipRect = 29;
constexpr uint32_t kIntersectClipRect = 30;
constexpr uint32_t kSaveDc = 33;
constexpr uint32_t kRestoreDc = 34;
constexpr uint32_t kSetWorldTransform = 35;
constexpr uint32_t kModifyWorldTransform = 36;
constexpr uint32_t kSelectObject = 37;
constexpr uint32_t kCreatePen = 38;
constexpr uint32_t kCreateBrushIndirect = 39;
constexpr uint32_t kDeleteObject = 40;
constexpr uint32_t kEllipse = 42;
constexpr uint32_t kRectangle = 43;
constexpr uint32_t kRoundRect = 44;
constexpr uint32_t kArc = 45;
constexpr uint32_t kChord = 46;
constexpr uint32_t kPie = 47;
constexpr uint32_t kLineTo = 54;
constexpr uint32_t kBeginPath = 59;
constexpr uint32_t kEndPath = 60;
constexpr uint32_t kCloseFigure = 61;
constexpr uint32_t kFillPath = 62;
constexpr uint32_t kStrokeAndFillPath = 63;
constexpr uint32_t kStrokePath = 64;
constexpr uint32_t kSelectClipPath = 67;
constexpr uint32_t kAbortPath = 68;
constexpr uint32_t kExtSelectClipRgn = 75;
constexpr uint32_t kBitBlt = 76;
constexpr uint32_t kStretchDiBits = 81;
constexpr uint32_t kExtCreateFontIndirectW = 82;
constexpr uint32_t kExtTextOutA = 83;
constexpr uint32_t kExtTextOutW = 84;
constexpr uint32_t kPolyBezier16 = 85;
constexpr uint32_t kPolygon16 = 86;
constexpr uint32_t kPolyline16 = 87;
constexpr uint32_t kPolyBezierTo16 = 88;
constexpr uint32_t kPolylineTo16 = 89;
constexpr uint32_t kPolyPolyline16 = 90;
constexpr uint32_t kPolyPolygon16 = 91;
constexpr uint32_t kCreateDibPatternBrushPt = 94;
constexpr uint32_t kExtCreatePen = 95;

// One record's bytes from its type and size on, read with bounds: a field past the end
// reads as 0.
struct Record {
  const uint8_t* data;  // the record's start (type and size included)
  size_t size;

  uint32_t u(size_t offset) const { return offset + 4 <= size ? loadU32(data + offset) : 0; }
  int32_t i(size_t offset) const { return static_cast<int32_t>(u(offset)); }
  int16_t i16(size_t offset) const {
    return offset + 2 <= size ? static_cast<int16_t>(loadU16(data + offset)) : 0;
  }
  float f(size_t offset) const {
    const float v = std::bit_cast<float>(u(offset));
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

// Plays one record of the given type onto the canvas; comments (and the records of the
// extended format inside them), stretch modes and the rest are passed over.
void playRecord(MetafileCanvas& canvas, uint32_t type, const Record& record);
}  // namespace emf
