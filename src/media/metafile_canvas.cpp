#include "media/metafile_canvas.h"

#include "media/packed_bitmap.h"

#include <QFont>
#include <QFontMetricsF>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr uint32_t kPenStyleMask = 0x0F;
constexpr uint32_t kPenNull = 5;
constexpr uint32_t kBrushNull = 1;
constexpr uint32_t kBrushHatched = 2;
constexpr uint32_t kBrushPattern = 3;
constexpr uint32_t kBrushDibPattern = 5;
constexpr uint32_t kBrushDibPatternPt = 6;

constexpr uint32_t kTransparent = 1;
constexpr uint32_t kWinding = 2;

constexpr uint32_t kAlignUpdateCp = 1;
constexpr uint32_t kAlignRight = 2;
constexpr uint32_t kAlignCenter = 6;
constexpr uint32_t kAlignBottom = 8;
constexpr uint32_t kAlignBaseline = 24;
constexpr uint32_t kTextOpaque = 2;
constexpr uint32_t kTextClipped = 4;

constexpr uint32_t kRgnAnd = 1;
constexpr uint32_t kRgnOr = 2;
constexpr uint32_t kRgnXor = 3;
constexpr uint32_t kRgnDiff = 4;
constexpr uint32_t kRgnCopy = 5;

// Coordinates on the image beyond this are no drawing of the picture; shapes that reach them
// are left out, and clip rectangles are cut there, so that no conversion to integers overflows.
constexpr double kReach = 1 << 20;
constexpr double kMaxFontPixels = 2000;
// Text whose letters would be larger than this on the image (the largest image's side), or
// squeezed more than kMaxGlyphSqueeze times flatter one way than the other, is not drawn: Qt
// renders each glyph into a bitmap of its own and crashes on glyphs of such a shape.
constexpr double kMaxGlyphOnImage = 4096;
constexpr double kMaxGlyphSqueeze = 256;
constexpr int32_t kMaxPenWidth = 10000;

// The drawing budget, so that a picture made to be slow shows what it drew within a moment
// instead of holding the game, while drawings from real tools (some thousands of records,
// covering their picture a few times over) keep a hundredfold room. It is counted in the
// pixels of a fill: Qt fills some 1,000 antialiased pixels a microsecond, so the budget is
// half a second here, the image covered thirty times at the largest size (4096 x 4096).
// Records apart from their drawing cost some tens of nanoseconds each: a million of them stay
// within a few hundredths of a second.
constexpr uint32_t kRecordBudget = 1000000;
constexpr double kAreaBudget = 500e6;
// What Qt spends on any shape before its pixels (building, transforming and cutting the path,
// setting up the pen and brush): some 5 microseconds.
constexpr double kShapeCost = 5000;
// Laying out and drawing a line of text: a font and its metrics are made for each.
constexpr double kTextCost = 20000;
// Thin antialiased outlines come out at some 40 pixels a microsecond, for the stroker and the
// blended pixels along both sides.
constexpr double kOutlineWeight = 25;
// Adding a rectangle to a clip region goes through the whole region.
constexpr double kClipRectCost = 20000;

constexpr uint32_t kRopBlack = 1;
constexpr uint32_t kRopNop = 11;
constexpr uint32_t kRopCopyPen = 13;
constexpr uint32_t kRopWhite = 16;
// The raster operations of a blit without a bitmap that paint anything.
constexpr uint32_t kBlitBlackness = 0x00000042;
constexpr uint32_t kBlitWhiteness = 0x00FF0062;
constexpr uint32_t kBlitPatternCopy = 0x00F00021;
constexpr uint32_t kFontNoAntialias = 3;

bool withinReach(const QRectF& r) {
  return std::isfinite(r.left()) && std::isfinite(r.top()) && std::isfinite(r.right()) &&
         std::isfinite(r.bottom()) && std::abs(r.left()) < kReach && std::abs(r.right()) < kReach &&
         std::abs(r.top()) < kReach && std::abs(r.bottom()) < kReach;
}

double clampReach(double v) {
  return std::isfinite(v) ? std::clamp(v, -kReach, kReach) : 0.0;
}

// The part of a polygon inside a rectangle, one side of the rectangle at a time. Every point
// of the rectangle keeps its winding number and its parity, so either fill rule gives the
// same area there as it gives for the whole polygon.
QPolygonF clipToRect(const QPolygonF& polygon, const QRectF& rect) {
  QPolygonF in = polygon;
  QPolygonF out;
  const auto clipSide = [&](auto inside, auto cross) {
    out.clear();
    for (qsizetype i = 0; i < in.size(); ++i) {
      const QPointF& a = in[i];
      const QPointF& b = in[(i + 1) % in.size()];
      if (inside(a)) {
        out.append(a);
        if (!inside(b)) out.append(cross(a, b));
      } else if (inside(b)) {
        out.append(cross(a, b));
      }
    }
    std::swap(in, out);
  };
  const auto atX = [](double x) {
    return [x](const QPointF& a, const QPointF& b) {
      return QPointF(x, a.y() + (b.y() - a.y()) * (x - a.x()) / (b.x() - a.x()));
    };
  };
  const auto atY = [](double y) {
    return [y](const QPointF& a, const QPointF& b) {
      return QPointF(a.x() + (b.x() - a.x()) * (y - a.y()) / (b.y() - a.y()), y);
    };
  };
  clipSide([&](const QPointF& p) { return p.x() >= rect.left(); }, atX(rect.left()));
  clipSide([&](const QPointF& p) { return p.x() <= rect.right(); }, atX(rect.right()));
  clipSide([&](const QPointF& p) { return p.y() >= rect.top(); }, atY(rect.top()));
  clipSide([&](const QPointF& p) { return p.y() <= rect.bottom(); }, atY(rect.bottom()));
  return in;
}

// The length of a path's control polygon: no shorter than the path, and cheap to take, where
// measuring its curves would cost more than drawing them.
double outlineLength(const QPainterPath& path) {
  double length = 0;
  for (int i = 1; i < path.elementCount(); ++i) {
    const QPainterPath::Element& e = path.elementAt(i);
    if (e.isMoveTo()) continue;
    const QPainterPath::Element& before = path.elementAt(i - 1);
    const double dx = e.x - before.x;
    const double dy = e.y - before.y;
    length += std::sqrt(dx * dx + dy * dy);
  }
  return length;
}

QRect imageRect(const QRectF& r) {
  const QRectF c(QPointF(clampReach(r.left()), clampReach(r.top())),
                 QPointF(clampReach(r.right()), clampReach(r.bottom())));
  return c.toRect();
}

QColor colourOf(uint32_t ref) {
  return QColor(ref & 0xFF, (ref >> 8) & 0xFF, (ref >> 16) & 0xFF);
}

// Map modes: from 2 on five metric units (0.1 mm, 0.01 mm, 0.01 inch, 0.001 inch, twips),
// given here by how many of each make an inch; then the two that map the window's extents.
constexpr int kFirstMetricMode = 2;
constexpr double kMetricUnitsPerInch[] = {254.0, 2540.0, 100.0, 1000.0, 1440.0};
constexpr int kIsotropic = 7;
constexpr int kAnisotropic = 8;

// The raster operations that mix a pen or brush with what is there; every other one paints
// over it.
struct RopMode {
  uint32_t rop2;
  QPainter::CompositionMode mode;
};

constexpr RopMode kRopModes[] = {
    {4, QPainter::RasterOp_NotSource},
    {6, QPainter::RasterOp_NotDestination},
    {7, QPainter::RasterOp_SourceXorDestination},
    {9, QPainter::RasterOp_SourceAndDestination},
    {15, QPainter::RasterOp_SourceOrDestination},
};

// The stock objects by number: what each one is, its colour and its style. The numbers that
// are not listed here and lie below 18 are the stock fonts; 15 is the default palette.
struct StockEntry {
  uint32_t stock;
  GdiObject::Type type;
  uint32_t colour;
  uint32_t style;
};

constexpr StockEntry kStockObjects[] = {
    {0, GdiObject::Brush, 0xFFFFFF, 0},  {1, GdiObject::Brush, 0xC0C0C0, 0},
    {2, GdiObject::Brush, 0x808080, 0},  {3, GdiObject::Brush, 0x404040, 0},
    {4, GdiObject::Brush, 0, 0},         {5, GdiObject::Brush, 0, kBrushNull},
    {6, GdiObject::Pen, 0xFFFFFF, 0},    {7, GdiObject::Pen, 0, 0},
    {8, GdiObject::Pen, 0, kPenNull},    {15, GdiObject::Palette, 0, 0},
    {18, GdiObject::Brush, 0xFFFFFF, 0}, {19, GdiObject::Pen, 0, 0},
};

GdiObject stockObject(uint32_t stock) {
  GdiObject o;
  for (const StockEntry& e : kStockObjects) {
    if (e.stock != stock) continue;
    o.type = e.type;
    o.colour = e.colour;
    o.style = e.style;
    return o;
  }
  if (stock <= 17) o.type = GdiObject::Font, o.height = -12;
  return o;
}

}  // namespace

MetafileCanvas::MetafileCanvas(QImage* image, const QTransform& deviceToImage, size_t objectCount)
    : m_image(image),
      m_painter(image),
      m_deviceToImage(deviceToImage),
      m_objects(std::min<size_t>(objectCount, 65536)),
      m_recordsLeft(kRecordBudget),
      m_areaLeft(kAreaBudget) {
  m_painter.setRenderHint(QPainter::TextAntialiasing, true);
  m_state.pen = stockObject(7);
  m_state.brush = stockObject(0);
  m_state.font = stockObject(13);
}

MetafileCanvas::~MetafileCanvas() {
  m_painter.end();
}

void MetafileCanvas::setMapMode(int mode) {
  m_state.mapMode = mode;
}
void MetafileCanvas::setWindowOrg(double x, double y) {
  m_state.windowOrg = {x, y};
}
void MetafileCanvas::setWindowExt(double x, double y) {
  m_state.windowExt = {x, y};
}
void MetafileCanvas::setViewportOrg(double x, double y) {
  m_state.viewportOrg = {x, y};
}
void MetafileCanvas::setViewportExt(double x, double y) {
  m_state.viewportExt = {x, y};
}
void MetafileCanvas::setWorldTransform(const QTransform& transform) {
  m_state.world = transform;
}

void MetafileCanvas::modifyWorldTransform(const QTransform& transform, uint32_t mode) {
  switch (mode) {
    case 1:
      m_state.world = QTransform();
      break;
    case 2:
      m_state.world = transform * m_state.world;
      break;
    case 3:
      m_state.world = m_state.world * transform;
      break;
    case 4:
      m_state.world = transform;
      break;
    default:
      break;
  }
}

void MetafileCanvas::saveDc() {
  if (m_saved.size() < 4096) m_saved.push_back(m_state);
}

void MetafileCanvas::restoreDc(int32_t which) {
  // Negative: relative to the newest saved state; positive: that saved state, counted from 1.
  size_t keep = 0;
  if (which < 0) {
    const size_t back = static_cast<size_t>(-static_cast<int64_t>(which));
    if (back > m_saved.size()) return;
    keep = m_saved.size() - back;
  } else {
    if (which == 0 || static_cast<size_t>(which) > m_saved.size()) return;
    keep = static_cast<size_t>(which) - 1;
  }
  m_state = m_saved[keep];
  m_saved.resize(keep);
}

void MetafileCanvas::createObject(const GdiObject& object) {
  // Every slot below m_freeFrom is taken, so a full table costs nothing to try again.
  for (; m_freeFrom < m_objects.size(); ++m_freeFrom) {
    if (m_objects[m_freeFrom].type == GdiObject::None) {
      m_objects[m_freeFrom++] = object;
      return;
    }
  }
}

void MetafileCanvas::createObjectAt(uint32_t index, const GdiObject& object) {
  if (index < m_objects.size()) m_objects[index] = object;
}

void MetafileCanvas::selectObject(uint32_t index) {
  if (index & 0x80000000u) {
    selectStockObject(index & 0x7FFFFFFFu);
    return;
  }
  if (index >= m_objects.size()) return;
  const GdiObject& o = m_objects[index];
  if (o.type == GdiObject::Pen) m_state.pen = o;
  if (o.type == GdiObject::Brush) m_state.brush = o;
  if (o.type == GdiObject::Font) m_state.font = o;
}

void MetafileCanvas::selectStockObject(uint32_t stock) {
  const GdiObject o = stockObject(stock);
  if (o.type == GdiObject::Pen) m_state.pen = o;
  if (o.type == GdiObject::Brush) m_state.brush = o;
  if (o.type == GdiObject::Font) m_state.font = o;
}

void MetafileCanvas::deleteObject(uint32_t index) {
  if (index >= m_objects.size()) return;
  m_objects[index] = GdiObject{};
  m_freeFrom = std::min<size_t>(m_freeFrom, index);
}

QTransform MetafileCanvas::pageTransform() const {
  const State& s = m_state;
  double sx = 1;
  double sy = 1;
  if (s.mapMode >= kFirstMetricMode && s.mapMode < kFirstMetricMode + std::ssize(kMetricUnitsPerInch)) {
    // The metric modes count up the page on a device of 96 pixels to the inch.
    sx = 96.0 / kMetricUnitsPerInch[s.mapMode - kFirstMetricMode];
    sy = -sx;
  } else if (s.mapMode == kIsotropic || s.mapMode == kAnisotropic) {
    const double wx = s.windowExt.x() == 0 ? 1 : s.windowExt.x();
    const double wy = s.windowExt.y() == 0 ? 1 : s.windowExt.y();
    sx = s.viewportExt.x() / wx;
    sy = s.viewportExt.y() / wy;
    if (s.mapMode == kIsotropic) {
      const double m = std::min(std::abs(sx), std::abs(sy));
      sx = sx < 0 ? -m : m;
      sy = sy < 0 ? -m : m;
    }
  }
  // The window origin lands on the viewport origin; the fixed modes ignore both extents.
  return QTransform(sx, 0, 0, sy, s.viewportOrg.x() - s.windowOrg.x() * sx,
                    s.viewportOrg.y() - s.windowOrg.y() * sy);
}

QTransform MetafileCanvas::logicalToImage() const {
  return m_state.world * pageTransform() * m_deviceToImage;
}

QRegion MetafileCanvas::wholeImage() const {
  return QRegion(0, 0, m_image->width(), m_image->height());
}

void MetafileCanvas::applyClip() {
  m_painter.resetTransform();
  if (m_state.clipping) {
    m_painter.setClipRegion(m_state.clip);
  } else {
    m_painter.setClipping(false);
  }
}

QPen MetafileCanvas::makePen() const {
  const GdiObject& p = m_state.pen;
  const uint32_t kind = p.style & kPenStyleMask;
  if (p.type != GdiObject::Pen || kind == kPenNull) return QPen(Qt::NoPen);
  QColor colour = colourOf(p.colour);
  if (m_state.rop2 == kRopBlack) colour = Qt::black;
  if (m_state.rop2 == kRopWhite) colour = Qt::white;
  QPen pen(colour);
  if (p.width <= 1 || p.width > kMaxPenWidth) {
    pen.setWidth(0);  // one device pixel whatever the scale
    pen.setCosmetic(true);
  } else {
    pen.setWidthF(p.width);
  }
  // Dashes, dots, dash-dots and dash-dot-dots; every other kind draws solid.
  static constexpr Qt::PenStyle kBrokenStyles[] = {Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                                   Qt::DashDotDotLine};
  pen.setStyle(kind >= 1 && kind <= 4 ? kBrokenStyles[kind - 1] : Qt::SolidLine);
  if (p.width <= 1) return pen;  // one-pixel lines have no ends or joins to shape
  const uint32_t cap = p.style & 0xF00;
  pen.setCapStyle(cap == 0x100 ? Qt::SquareCap : cap == 0x200 ? Qt::FlatCap : Qt::RoundCap);
  const uint32_t join = p.style & 0xF000;
  pen.setJoinStyle(join == 0x1000 ? Qt::BevelJoin : join == 0x2000 ? Qt::MiterJoin : Qt::RoundJoin);
  return pen;
}

QBrush MetafileCanvas::makeBrush() const {
  const GdiObject& b = m_state.brush;
  if (b.type != GdiObject::Brush || b.style == kBrushNull) return QBrush(Qt::NoBrush);
  QColor colour = colourOf(b.colour);
  if (m_state.rop2 == kRopBlack) colour = Qt::black;
  if (m_state.rop2 == kRopWhite) colour = Qt::white;
  if (b.style == kBrushHatched) {
    static const Qt::BrushStyle hatches[6] = {Qt::HorPattern,   Qt::VerPattern,   Qt::FDiagPattern,
                                              Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
    return QBrush(colour, b.hatch < 6 ? hatches[b.hatch] : Qt::SolidPattern);
  }
  if ((b.style == kBrushPattern || b.style == kBrushDibPattern || b.style == kBrushDibPatternPt) &&
      !b.pattern.isNull()) {
    return QBrush(b.pattern);
  }
  return QBrush(colour, Qt::SolidPattern);
}

bool MetafileCanvas::blendsEdges() const {
  return m_state.rop2 == kRopCopyPen || m_state.rop2 == kRopBlack || m_state.rop2 == kRopWhite;
}

bool MetafileCanvas::spendRecord() {
  if (exhausted()) return false;
  --m_recordsLeft;
  return true;
}

double MetafileCanvas::coveredArea(const QRectF& onImage) const {
  const QRectF covered = onImage.normalized() & QRectF(0, 0, m_image->width(), m_image->height());
  return covered.isEmpty() ? 0.0 : covered.width() * covered.height();
}

bool MetafileCanvas::spendArea(double pixels) {
  if (!(pixels <= m_areaLeft)) {
    m_areaLeft = 0;
    return false;
  }
  m_areaLeft -= pixels;
  return true;
}

bool MetafileCanvas::affordPath(const QPainterPath& path, bool stroke, bool fill, double penWidth) {
  // A fill covers at most its bounds on the image. An outline costs its length times the pen's
  // width wherever it runs, since the stroker outlines all of it, and each of its pixels
  // costs as much as kOutlineWeight of a fill's.
  double pixels = kShapeCost + (fill ? coveredArea(path.boundingRect()) : 0.0);
  if (stroke) pixels += outlineLength(path) * std::max(1.0, penWidth) * kOutlineWeight;
  return spendArea(pixels);
}

bool MetafileCanvas::beginDraw(bool stroke, bool fill) {
  if (m_state.rop2 == kRopNop) return false;
  applyClip();
  // A raster operation mixes whole pixels with what is there: a pixel is in the shape or not.
  m_painter.setRenderHint(QPainter::Antialiasing, blendsEdges());
  const QTransform transform = logicalToImage();
  if (!transform.isIdentity()) m_painter.setTransform(transform);
  m_painter.setPen(stroke ? makePen() : QPen(Qt::NoPen));
  m_painter.setBrush(fill ? makeBrush() : QBrush(Qt::NoBrush));
  // The background shows only in the gaps of hatches and broken lines.
  const bool gaps =
      (fill && m_state.brush.style == kBrushHatched) ||
      (stroke && (m_state.pen.style & kPenStyleMask) >= 1 && (m_state.pen.style & kPenStyleMask) <= 4);
  m_painter.setBackgroundMode(gaps && m_state.bkMode != kTransparent ? Qt::OpaqueMode : Qt::TransparentMode);
  m_painter.setBackground(colourOf(m_state.bkColour));
  QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
  for (const RopMode& r : kRopModes) {
    if (r.rop2 == m_state.rop2) mode = r.mode;
  }
  m_painter.setCompositionMode(mode);
  return true;
}

void MetafileCanvas::endDraw() {
  m_painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

bool MetafileCanvas::inReach(const QRectF& logical) const {
  return withinReach(logicalToImage().mapRect(logical));
}

void MetafileCanvas::paint(const QPainterPath& shape, const QTransform& toImage, bool stroke, bool fill) {
  if (!beginDraw(stroke, fill)) return;
  QPen pen = m_painter.pen();
  const bool outlined = pen.style() != Qt::NoPen;
  const bool filled = m_painter.brush().style() != Qt::NoBrush;
  double penWidth = pen.isCosmetic() ? 1.0 : pen.widthF() * std::sqrt(std::abs(toImage.determinant()));
  if (outlined && penWidth < 1) {
    // A pen draws at least one pixel wide, however far the picture is shrunk; blended thinner
    // it would fade.
    pen.setWidth(0);
    pen.setCosmetic(true);
    m_painter.setPen(pen);
    penWidth = 1;
  }
  if (!affordPath(toImage.map(shape), outlined, filled, penWidth)) {
    endDraw();
    return;
  }
  QPainterPath path = shape;
  path.setFillRule(m_state.polyFillMode == kWinding ? Qt::WindingFill : Qt::OddEvenFill);
  m_painter.setTransform(toImage);
  if (outlined && m_painter.testRenderHint(QPainter::Antialiasing)) {
    // A pen's line at x paints the pixel column from x to x + 1: its centre line runs half a
    // pixel further on than the edge of a fill. Fill and outline go apart for that.
    if (filled) {
      m_painter.setPen(Qt::NoPen);
      m_painter.drawPath(path);
      m_painter.setPen(pen);
      m_painter.setBrush(Qt::NoBrush);
    }
    m_painter.setTransform(toImage * QTransform::fromTranslate(0.5, 0.5));
  }
  m_painter.drawPath(path);
  endDraw();
}

void MetafileCanvas::drawShape(const QPainterPath& shape, bool fill) {
  if (!inReach(shape.boundingRect())) return;
  if (m_inPath) {
    m_path.addPath(logicalToImage().map(shape));
    return;
  }
  paint(shape, logicalToImage(), true, fill);
}

void MetafileCanvas::moveTo(double x, double y) {
  m_state.position = {x, y};
  if (m_inPath && inReach(QRectF(QPointF(x, y), QPointF(x, y))))
    m_path.moveTo(logicalToImage().map(QPointF(x, y)));
}

void MetafileCanvas::lineTo(double x, double y) {
  const QPointF from = m_state.position;
  m_state.position = {x, y};
  if (!inReach(QRectF(from, QPointF(x, y)).normalized())) return;
  if (m_inPath) {
    const QTransform t = logicalToImage();
    if (m_path.elementCount() == 0) m_path.moveTo(t.map(from));
    m_path.lineTo(t.map(QPointF(x, y)));
    return;
  }
  QPainterPath line(from);
  line.lineTo(x, y);
  paint(line, logicalToImage(), true, false);
}

void MetafileCanvas::polyline(const std::vector<QPointF>& points) {
  if (points.size() < 2) return;
  QPainterPath path(points[0]);
  for (size_t i = 1; i < points.size(); ++i)
    path.lineTo(points[i]);
  drawShape(path, false);
}

void MetafileCanvas::polylineTo(const std::vector<QPointF>& points) {
  for (const QPointF& p : points)
    lineTo(p.x(), p.y());
}

void MetafileCanvas::polyBezier(const std::vector<QPointF>& points) {
  if (points.size() < 4) return;
  QPainterPath path(points[0]);
  for (size_t i = 1; i + 2 < points.size(); i += 3)
    path.cubicTo(points[i], points[i + 1], points[i + 2]);
  drawShape(path, false);
}

void MetafileCanvas::polyBezierTo(const std::vector<QPointF>& points) {
  if (points.size() < 3) return;
  QPainterPath path(m_state.position);
  for (size_t i = 0; i + 2 < points.size(); i += 3)
    path.cubicTo(points[i], points[i + 1], points[i + 2]);
  m_state.position = points[(points.size() / 3) * 3 - 1];
  if (m_inPath) {
    const QTransform t = logicalToImage();
    if (m_path.elementCount() == 0) m_path.moveTo(t.map(path.elementAt(0)));
    for (size_t i = 0; i + 2 < points.size(); i += 3) {
      m_path.cubicTo(t.map(points[i]), t.map(points[i + 1]), t.map(points[i + 2]));
    }
    return;
  }
  drawShape(path, false);
}

void MetafileCanvas::polygon(const std::vector<QPointF>& points) {
  if (points.size() < 2) return;
  QPainterPath path;
  path.addPolygon(QPolygonF(QList<QPointF>(points.begin(), points.end())));
  path.closeSubpath();
  drawShape(path, true);
}

void MetafileCanvas::polyPolygon(const std::vector<std::vector<QPointF>>& polygons) {
  QPainterPath path;
  for (const auto& points : polygons) {
    if (points.size() < 2) continue;
    path.addPolygon(QPolygonF(QList<QPointF>(points.begin(), points.end())));
    path.closeSubpath();
  }
  drawShape(path, true);
}

void MetafileCanvas::polyPolyline(const std::vector<std::vector<QPointF>>& lines) {
  for (const auto& points : lines)
    polyline(points);
}

void MetafileCanvas::rectangle(double left, double top, double right, double bottom) {
  QPainterPath path;
  path.addRect(QRectF(QPointF(left, top), QPointF(right, bottom)).normalized());
  drawShape(path, true);
}

void MetafileCanvas::roundRect(double left, double top, double right, double bottom, double width,
                               double height) {
  QPainterPath path;
  path.addRoundedRect(QRectF(QPointF(left, top), QPointF(right, bottom)).normalized(), std::abs(width) / 2,
                      std::abs(height) / 2);
  drawShape(path, true);
}

void MetafileCanvas::ellipse(double left, double top, double right, double bottom) {
  QPainterPath path;
  path.addEllipse(QRectF(QPointF(left, top), QPointF(right, bottom)).normalized());
  drawShape(path, true);
}

void MetafileCanvas::arc(ArcKind kind, const QRectF& box, QPointF start, QPointF end) {
  const QRectF r = box.normalized();
  if (r.width() <= 0 || r.height() <= 0) return;
  const QPointF c = r.center();
  // Arcs run counter-clockwise from the start radial to the end radial.
  const double a0 = std::atan2(-(start.y() - c.y()), start.x() - c.x()) * 180.0 / M_PI;
  const double a1 = std::atan2(-(end.y() - c.y()), end.x() - c.x()) * 180.0 / M_PI;
  double span = a1 - a0;
  while (span <= 0)
    span += 360.0;
  QPainterPath path;
  if (kind == PieShape) {
    path.moveTo(c);
    path.arcTo(r, a0, span);
    path.closeSubpath();
  } else {
    path.arcMoveTo(r, a0);
    path.arcTo(r, a0, span);
    if (kind == ChordShape) path.closeSubpath();
  }
  drawShape(path, kind != ArcOnly);
}

void MetafileCanvas::setPixel(double x, double y, uint32_t colour) {
  applyClip();
  const QPointF p = logicalToImage().map(QPointF(x, y));
  if (!withinReach(QRectF(p, p))) return;
  const int px = static_cast<int>(std::floor(p.x()));
  const int py = static_cast<int>(std::floor(p.y()));
  if (px < 0 || py < 0 || px >= m_image->width() || py >= m_image->height()) return;
  if (m_state.clipping && !m_state.clip.contains(QPoint(px, py))) return;
  m_painter.fillRect(QRect(px, py, 1, 1), colourOf(colour));
}

void MetafileCanvas::beginPath() {
  m_inPath = true;
  m_path = QPainterPath();
}

void MetafileCanvas::abortPath() {
  m_inPath = false;
  m_path = QPainterPath();
}

void MetafileCanvas::closeFigure() {
  if (m_inPath) m_path.closeSubpath();
}

void MetafileCanvas::fillPath() {
  m_inPath = false;
  paint(m_path, QTransform(), false, true);
  m_path = QPainterPath();
}

void MetafileCanvas::strokePath() {
  strokeAndFill(false);
}

void MetafileCanvas::strokeAndFillPath() {
  strokeAndFill(true);
}

void MetafileCanvas::strokeAndFill(bool fill) {
  // The path is kept on the image; the pen's width is in logical units, so it is drawn back
  // through the transform that put it there.
  m_inPath = false;
  bool invertible = false;
  const QTransform toImage = logicalToImage();
  const QTransform back = toImage.inverted(&invertible);
  if (invertible) paint(back.map(m_path), toImage, true, fill);
  m_path = QPainterPath();
}

namespace {

QRegion combine(const QRegion& current, bool clipping, const QRegion& whole, const QRegion& with,
                uint32_t mode) {
  const QRegion base = clipping ? current : whole;
  switch (mode) {
    case kRgnAnd:
      return base & with;
    case kRgnOr:
      return base | with;
    case kRgnXor:
      return base ^ with;
    case kRgnDiff:
      return base - with;
    default:
      return with;
  }
}

}  // namespace

void MetafileCanvas::selectClipPath(uint32_t mode) {
  m_inPath = false;
  if (!withinReach(m_path.boundingRect())) {
    m_path = QPainterPath();
    return;
  }
  // Only the part on the image matters; Qt makes no region of a polygon more than 100000
  // pixels tall (and loses memory trying), so the polygon is cut to the image first.
  const QRectF image = QRectF(wholeImage().boundingRect()).adjusted(-1, -1, 1, 1);
  const QRegion region(clipToRect(m_path.toFillPolygon(), image).toPolygon(),
                       m_state.polyFillMode == kWinding ? Qt::WindingFill : Qt::OddEvenFill);
  m_state.clip = combine(m_state.clip, m_state.clipping, wholeImage(), region, mode);
  m_state.clipping = true;
  m_path = QPainterPath();
}

void MetafileCanvas::intersectClipRect(double left, double top, double right, double bottom) {
  const QRect r =
      imageRect(logicalToImage().mapRect(QRectF(QPointF(left, top), QPointF(right, bottom)).normalized()));
  m_state.clip = (m_state.clipping ? m_state.clip : wholeImage()) & QRegion(r);
  m_state.clipping = true;
}

void MetafileCanvas::excludeClipRect(double left, double top, double right, double bottom) {
  const QRect r =
      imageRect(logicalToImage().mapRect(QRectF(QPointF(left, top), QPointF(right, bottom)).normalized()));
  m_state.clip = (m_state.clipping ? m_state.clip : wholeImage()) - QRegion(r);
  m_state.clipping = true;
}

void MetafileCanvas::selectClipRegion(const std::vector<QRect>& rects, uint32_t mode) {
  if (mode == kRgnCopy && rects.empty()) {
    m_state.clipping = false;
    m_state.clip = QRegion();
    return;
  }
  QRegion region;
  for (const QRect& r : rects) {
    if (!spendArea(kClipRectCost)) return;
    region |= imageRect(m_deviceToImage.mapRect(QRectF(r)));
  }
  m_state.clip = combine(m_state.clip, m_state.clipping, wholeImage(), region, mode);
  m_state.clipping = true;
}

namespace {

// Whether letters of `pixelSize` drawn through `transform` have a size and shape Qt renders: the
// transform's largest and smallest stretch (its singular values) bound them.
bool glyphsDrawable(const QTransform& transform, int pixelSize) {
  const double a = transform.m11(), b = transform.m12(), c = transform.m21(), d = transform.m22();
  const double squares = a * a + b * b + c * c + d * d;
  const double determinant = std::abs(a * d - b * c);
  const double largest =
      std::sqrt((squares + std::sqrt(std::max(0.0, squares * squares - 4 * determinant * determinant))) / 2);
  const double smallest = largest > 0 ? determinant / largest : 0;
  return pixelSize * largest <= kMaxGlyphOnImage && smallest * kMaxGlyphSqueeze >= largest;
}

}  // namespace

void MetafileCanvas::textOut(double x, double y, const QString& text, uint32_t options, const QRectF* rect) {
  const QPointF reference = (m_state.textAlign & kAlignUpdateCp) ? m_state.position : QPointF(x, y);
  const double extent = kMaxFontPixels * (text.size() + 1);
  if (!inReach(QRectF(reference - QPointF(extent, extent), reference + QPointF(extent, extent)))) return;
  if (rect && !inReach(rect->normalized())) return;
  if (!beginDraw(false, false)) return;
  const GdiObject& f = m_state.font;
  QFont font;
  const double height =
      f.height == 0 ? 12 : std::min(kMaxFontPixels, std::abs(static_cast<double>(f.height)));
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(height))));
  if (f.height > 0) {
    // A positive height is that of the whole cell, a negative one that of the characters.
    const QFontMetricsF cell(font);
    if (cell.height() > 0)
      font.setPixelSize(std::max(1, static_cast<int>(std::lround(height * height / cell.height()))));
  }
  if (!f.faceName.isEmpty()) font.setFamily(f.faceName);
  font.setWeight(f.weight >= 600 ? QFont::Bold : QFont::Normal);
  font.setItalic(f.italic);
  font.setUnderline(f.underline);
  font.setStrikeOut(f.strikeOut);
  font.setStyleStrategy(f.quality == kFontNoAntialias ? QFont::NoAntialias : QFont::PreferDefault);
  m_painter.setFont(font);
  const QFontMetricsF metrics(font);
  QPointF at(x, y);
  if (m_state.textAlign & kAlignUpdateCp) at = m_state.position;
  const double advance = metrics.horizontalAdvance(text);
  const uint32_t horizontal = m_state.textAlign & kAlignCenter;
  double left = at.x();
  if (horizontal == kAlignCenter) {
    left -= advance / 2;
  } else if (horizontal == kAlignRight) {
    left -= advance;
  }
  const uint32_t vertical = m_state.textAlign & kAlignBaseline;
  double baseline = at.y() + metrics.ascent();
  if (vertical == kAlignBaseline) {
    baseline = at.y();
  } else if (vertical == kAlignBottom) {
    baseline = at.y() - metrics.descent();
  }
  if (m_state.textAlign & kAlignUpdateCp) {
    m_state.position.setX(horizontal == kAlignRight ? at.x() - advance : at.x() + advance);
  }
  const QTransform toImage = logicalToImage();
  if (!glyphsDrawable(toImage, font.pixelSize())) {
    endDraw();
    return;
  }
  double pixels =
      kTextCost +
      coveredArea(toImage.mapRect(QRectF(left, baseline - metrics.ascent(), advance, metrics.height())));
  if (rect && (options & kTextOpaque)) pixels += coveredArea(toImage.mapRect(rect->normalized()));
  if (!spendArea(pixels)) {
    endDraw();
    return;
  }
  if (rect && (options & kTextOpaque)) m_painter.fillRect(rect->normalized(), colourOf(m_state.bkColour));
  if (rect && (options & kTextClipped)) {
    m_painter.setClipRect(rect->normalized(), m_state.clipping ? Qt::IntersectClip : Qt::ReplaceClip);
  }
  if (f.escapement != 0) {
    m_painter.translate(at);
    m_painter.rotate(-static_cast<double>(f.escapement) / 10.0);
    m_painter.translate(-at);
  }
  if (m_state.bkMode != kTransparent && !(rect && (options & kTextOpaque))) {
    m_painter.fillRect(QRectF(left, baseline - metrics.ascent(), advance, metrics.height()),
                       colourOf(m_state.bkColour));
  }
  m_painter.setPen(colourOf(m_state.textColour));
  m_painter.drawText(QPointF(left, baseline), text);
  endDraw();
}

QImage MetafileCanvas::decodePattern(const uint8_t* info, size_t infoSize, const uint8_t* bits,
                                     size_t bitsSize) {
  QImage image = decodePackedBitmap(info, infoSize, bits, bitsSize);
  // Decoding costs about what filling the bitmap's pixels does.
  if (!spendArea(static_cast<double>(image.width()) * image.height())) return {};
  return image;
}

void MetafileCanvas::drawDib(const QRectF& dest, const QRectF& source, const uint8_t* info, size_t infoSize,
                             const uint8_t* bits, size_t bitsSize, uint32_t rop) {
  if (!inReach(dest.normalized())) return;
  const QImage image = decodePattern(info, infoSize, bits, bitsSize);
  if (exhausted()) return;
  if (image.isNull()) {
    patBlt(dest, rop);
    return;
  }
  applyClip();
  const QTransform toImage = logicalToImage();
  if (!spendArea(kShapeCost + coveredArea(toImage.mapRect(dest.normalized())))) return;
  // Bitmaps keep their pixels' edges: blending them would soften every pixel of the bitmap.
  m_painter.setRenderHint(QPainter::Antialiasing, false);
  m_painter.setTransform(toImage);
  QRectF from = source;
  // An empty source stands for the whole bitmap.
  if (from.width() <= 0 || from.height() <= 0) from = QRectF(0, 0, image.width(), image.height());
  m_painter.drawImage(dest, image, from);
}

void MetafileCanvas::patBlt(const QRectF& dest, uint32_t rop) {
  if (!inReach(dest.normalized())) return;
  applyClip();
  const QTransform toImage = logicalToImage();
  if (!spendArea(kShapeCost + coveredArea(toImage.mapRect(dest.normalized())))) return;
  m_painter.setRenderHint(QPainter::Antialiasing, false);
  m_painter.setTransform(toImage);
  if (rop == kBlitBlackness) {
    m_painter.fillRect(dest, Qt::black);
  } else if (rop == kBlitWhiteness) {
    m_painter.fillRect(dest, Qt::white);
  } else if (rop == kBlitPatternCopy) {
    m_painter.fillRect(dest, makeBrush());
  }
}
