#include "lens_picture.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include "indexed_picture.h"

namespace {

constexpr int kWidth = 300;
constexpr int kHeight = 364;
// The game centres its enlarged square on (150, 150): the glass sits there.
constexpr QPointF kCentre(150.0, 150.0);
constexpr double kRimOuter = 147.0;
constexpr double kRimInner = 126.0;

void drawHandle(QPainter& p) {
  // Wooden grip: a rounded bar shaded like a cylinder, with a few grain lines.
  const QRectF grip(127, 300, 46, 62);
  QLinearGradient wood(grip.left(), 0, grip.right(), 0);
  wood.setColorAt(0.0, QColor(58, 28, 14));
  wood.setColorAt(0.3, QColor(150, 82, 40));
  wood.setColorAt(0.45, QColor(184, 112, 58));
  wood.setColorAt(0.75, QColor(112, 56, 26));
  wood.setColorAt(1.0, QColor(48, 22, 10));
  QPainterPath gripPath;
  gripPath.addRoundedRect(grip, 14, 14);
  p.setPen(QPen(QColor(34, 16, 8), 1.5));
  p.setBrush(wood);
  p.drawPath(gripPath);
  p.save();
  p.setClipPath(gripPath);
  p.setPen(QPen(QColor(96, 46, 20, 150), 1.0));
  for (int i = 0; i < 5; ++i) {
    const double x = grip.left() + 8 + i * 7.0;
    QPainterPath grain;
    grain.moveTo(x, grip.top());
    grain.cubicTo(x + 3, grip.top() + 20, x - 3, grip.top() + 40, x + 1, grip.bottom());
    p.drawPath(grain);
  }
  p.restore();

  // Brass ferrule joining the grip to the rim, with two turned bands.
  const QRectF neck(123, 276, 54, 30);
  QLinearGradient brass(neck.left(), 0, neck.right(), 0);
  brass.setColorAt(0.0, QColor(96, 66, 18));
  brass.setColorAt(0.35, QColor(236, 200, 110));
  brass.setColorAt(0.5, QColor(255, 236, 170));
  brass.setColorAt(0.8, QColor(150, 108, 36));
  brass.setColorAt(1.0, QColor(82, 54, 14));
  p.setPen(QPen(QColor(60, 40, 10), 1.5));
  p.setBrush(brass);
  p.drawRoundedRect(neck, 4, 4);
  p.setPen(QPen(QColor(90, 60, 16), 2.0));
  p.drawLine(QPointF(neck.left() + 2, 288), QPointF(neck.right() - 2, 288));
  p.drawLine(QPointF(neck.left() + 2, 296), QPointF(neck.right() - 2, 296));
}

void drawRim(QPainter& p) {
  // Outer bevel lit from the top left, an inner bevel lit from the bottom right.
  QLinearGradient outer(kCentre.x() - kRimOuter, kCentre.y() - kRimOuter, kCentre.x() + kRimOuter,
                        kCentre.y() + kRimOuter);
  outer.setColorAt(0.0, QColor(255, 240, 180));
  outer.setColorAt(0.3, QColor(222, 178, 84));
  outer.setColorAt(0.65, QColor(150, 104, 32));
  outer.setColorAt(1.0, QColor(70, 46, 12));
  p.setPen(QPen(QColor(48, 30, 8), 2.0));
  p.setBrush(outer);
  p.drawEllipse(kCentre, kRimOuter, kRimOuter);

  QLinearGradient inner(kCentre.x() + kRimOuter, kCentre.y() + kRimOuter, kCentre.x() - kRimOuter,
                        kCentre.y() - kRimOuter);
  inner.setColorAt(0.0, QColor(250, 224, 150));
  inner.setColorAt(0.4, QColor(196, 150, 62));
  inner.setColorAt(1.0, QColor(92, 62, 18));
  p.setPen(Qt::NoPen);
  p.setBrush(inner);
  p.drawEllipse(kCentre, kRimInner + 11, kRimInner + 11);

  // A dark groove where the glass is seated.
  p.setBrush(QColor(40, 26, 8));
  p.drawEllipse(kCentre, kRimInner + 3, kRimInner + 3);
}

}  // namespace

QImage drawLensPicture() {
  QImage canvas(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  canvas.fill(Qt::transparent);
  QPainter p(&canvas);
  p.setRenderHint(QPainter::Antialiasing, true);
  drawHandle(p);
  drawRim(p);

  // The glass itself is pure white without anti-aliasing, so that its edge is one clean
  // circle of white pixels for the game to fill with the enlargement.
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawEllipse(kCentre, kRimInner, kRimInner);

  // A thin glint near the upper left edge of the glass, as light catches the curved lens.
  p.setRenderHint(QPainter::Antialiasing, true);
  QPen glint(QColor(232, 240, 255), 5.0, Qt::SolidLine, Qt::RoundCap);
  p.setPen(glint);
  p.setBrush(Qt::NoBrush);
  const QRectF arc(kCentre.x() - 108, kCentre.y() - 108, 216, 216);
  p.drawArc(arc, 112 * 16, 40 * 16);
  p.setPen(QPen(QColor(232, 240, 255), 3.0, Qt::SolidLine, Qt::RoundCap));
  p.drawArc(arc, 158 * 16, 6 * 16);
  p.end();
  return indexedPicture(canvas, true);
}
