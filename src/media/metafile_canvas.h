#pragma once

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QString>
#include <QTransform>

#include <cstddef>
#include <cstdint>
#include <vector>

// A drawing object of a metafile's object table.
struct GdiObject {
  enum Type { None, Pen, Brush, Font, Palette, Region };
  Type type = None;
  // Pen: style bits, width in logical units (0 is one device pixel). Brush: style and hatch.
  uint32_t style = 0;
  int32_t width = 0;
  uint32_t colour = 0;  // 0x00BBGGRR
  uint32_t hatch = 0;
  QImage pattern;  // pattern brushes
  // Font.
  int32_t height = 0;
  int32_t escapement = 0;
  int32_t weight = 0;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  uint8_t quality = 0;  // 3 asks for glyphs without antialiasing
  QString faceName;

  static GdiObject pen(uint32_t style, int32_t width, uint32_t colour) {
    GdiObject o;
    o.type = Pen, o.style = style, o.width = width, o.colour = colour;
    return o;
  }
  static GdiObject brush(uint32_t style, uint32_t colour, uint32_t hatch) {
    GdiObject o;
    o.type = Brush, o.style = style, o.colour = colour, o.hatch = hatch;
    return o;
  }
};

// The device state of a metafile being played, and its drawing operations, on a QPainter. Both
// metafile kinds play through it: logical coordinates go through the world transform (enhanced
// metafiles only), the window-to-viewport mapping of the map mode, and the mapping of the
// picture's frame onto the image.
class MetafileCanvas {
 public:
  MetafileCanvas(QImage* image, const QTransform& deviceToImage, size_t objectCount);
  ~MetafileCanvas();

  // Mapping.
  void setMapMode(int mode);
  void setWindowOrg(double x, double y);
  void setWindowExt(double x, double y);
  void setViewportOrg(double x, double y);
  void setViewportExt(double x, double y);
  void setWorldTransform(const QTransform& transform);
  void modifyWorldTransform(const QTransform& transform, uint32_t mode);
  void saveDc();
  void restoreDc(int32_t which);

  // Objects. A Windows metafile takes the lowest free slot; an enhanced one names the slot.
  void createObject(const GdiObject& object);
  void createObjectAt(uint32_t index, const GdiObject& object);
  void selectObject(uint32_t index);
  void selectStockObject(uint32_t stock);
  void deleteObject(uint32_t index);

  // Attributes.
  void setBkMode(uint32_t mode) { m_state.bkMode = mode; }
  void setBkColour(uint32_t colour) { m_state.bkColour = colour; }
  void setTextColour(uint32_t colour) { m_state.textColour = colour; }
  void setTextAlign(uint32_t align) { m_state.textAlign = align; }
  void setPolyFillMode(uint32_t mode) { m_state.polyFillMode = mode; }
  void setRop2(uint32_t rop) { m_state.rop2 = rop; }

  // Lines and shapes, in logical coordinates.
  void moveTo(double x, double y);
  void lineTo(double x, double y);
  void polyline(const std::vector<QPointF>& points);
  void polylineTo(const std::vector<QPointF>& points);
  void polyBezier(const std::vector<QPointF>& points);
  void polyBezierTo(const std::vector<QPointF>& points);
  void polygon(const std::vector<QPointF>& points);
  void polyPolygon(const std::vector<std::vector<QPointF>>& polygons);
  void polyPolyline(const std::vector<std::vector<QPointF>>& lines);
  void rectangle(double left, double top, double right, double bottom);
  void roundRect(double left, double top, double right, double bottom, double width, double height);
  void ellipse(double left, double top, double right, double bottom);
  enum ArcKind { ArcOnly, PieShape, ChordShape };
  void arc(ArcKind kind, const QRectF& box, QPointF start, QPointF end);
  void setPixel(double x, double y, uint32_t colour);

  // Paths.
  void beginPath();
  void endPath() { m_inPath = false; }
  void abortPath();
  void closeFigure();
  void fillPath();
  void strokePath();
  void strokeAndFillPath();
  void selectClipPath(uint32_t mode);

  // Clipping: rectangles in logical units, regions in device units.
  void intersectClipRect(double left, double top, double right, double bottom);
  void excludeClipRect(double left, double top, double right, double bottom);
  void selectClipRegion(const std::vector<QRect>& rects, uint32_t mode);

  // Text at a logical point; options and rect as in an extended text record.
  void textOut(double x, double y, const QString& text, uint32_t options, const QRectF* rect);

  // Bitmaps: a packed device-independent bitmap (header, colour table) and its bits.
  void drawDib(const QRectF& dest, const QRectF& source, const uint8_t* info, size_t infoSize,
               const uint8_t* bits, size_t bitsSize, uint32_t rop);
  void patBlt(const QRectF& dest, uint32_t rop);

  // The drawing budget. A player spends one record for each record it plays and stops once
  // the budget is spent; shapes spend the pixels they cover, and one that would overspend is
  // not drawn and spends the rest, so the picture keeps what came before it.
  bool spendRecord();
  bool exhausted() const { return m_recordsLeft == 0 || m_areaLeft <= 0; }

  // A packed bitmap as an image (decodePackedBitmap), its pixels taken from the budget; null
  // as well once the budget is spent.
  QImage decodePattern(const uint8_t* info, size_t infoSize, const uint8_t* bits, size_t bitsSize);

 private:
  struct State {
    int mapMode = 1;
    QPointF windowOrg{0, 0};
    QPointF windowExt{1, 1};
    QPointF viewportOrg{0, 0};
    QPointF viewportExt{1, 1};
    QTransform world;
    GdiObject pen;
    GdiObject brush;
    GdiObject font;
    uint32_t bkMode = 2;  // opaque
    uint32_t bkColour = 0x00FFFFFF;
    uint32_t textColour = 0;
    uint32_t textAlign = 0;
    uint32_t polyFillMode = 1;  // alternate
    uint32_t rop2 = 13;         // copy pen
    QPointF position{0, 0};
    bool clipping = false;
    QRegion clip;  // in image pixels
  };

  QTransform pageTransform() const;
  QTransform logicalToImage() const;
  // Whether a logical rectangle lands within the reach of the image's coordinates.
  bool inReach(const QRectF& logical) const;
  bool beginDraw(bool stroke, bool fill);
  void endDraw();
  // Whether the state's mix mode leaves colours as they are, so that edges may be blended.
  bool blendsEdges() const;
  // Takes the pixels that drawing `path` (on the image) with the pen and brush would touch
  // from the budget; false, and nothing taken, when they are more than what is left.
  bool affordPath(const QPainterPath& path, bool stroke, bool fill, double penWidth);
  // The part of a rectangle on the image that lies on the image, in pixels.
  double coveredArea(const QRectF& onImage) const;
  bool spendArea(double pixels);
  // Draws a path that `toImage` maps onto the image: its fill, then its outline.
  void paint(const QPainterPath& path, const QTransform& toImage, bool stroke, bool fill);
  void strokeAndFill(bool fill);
  QPen makePen() const;
  QBrush makeBrush() const;
  void drawShape(const QPainterPath& path, bool fill);
  void applyClip();
  QRegion wholeImage() const;

  QImage* m_image;
  QPainter m_painter;
  QTransform m_deviceToImage;
  State m_state;
  std::vector<State> m_saved;
  std::vector<GdiObject> m_objects;
  size_t m_freeFrom = 0;  // the lowest object slot that may be free
  bool m_inPath = false;
  uint32_t m_recordsLeft;
  double m_areaLeft;
  QPainterPath m_path;  // in logical coordinates of the time each part was added
};
