/*
 * Paints the pictures with QPainter on transparent images of fixed size and saves them as PNG
 * files. Within a picture the order of drawing is the depth: tails, band, piping, shadow, words
 * and stars each cover what came before. writeEndPictures creates the folder, then draws and saves
 * one picture after another and stops at the first that fails, leaving the earlier files in place.
 * The fonts are asked for by name, so the lettering depends on what is installed.
 */
#include "end_pictures.h"

#include <QDir>
#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <numbers>

#include "packer_sources.h"

namespace {

constexpr double kPi = std::numbers::pi;

// Ten points, 36 degrees apart, alternate between the outer and the inner radius. The start at -90
// degrees points straight up because y grows downwards: point 0 is (c.x, c.y - outer).
QPainterPath star(QPointF c, double outer, double inner) {
  QPainterPath path;
  for (int i = 0; i < 10; ++i) {
    const double a = -kPi / 2 + i * kPi / 5;
    const double r = i % 2 ? inner : outer;
    const QPointF p(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
    if (i == 0)
      path.moveTo(p);
    else
      path.lineTo(p);
  }
  path.closeSubpath();
  return path;
}

QImage drawBanner() {
  QImage image(381, 84, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds undefined pixels, so it must be cleared before painting.
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // The ribbon's folded tails behind its band.
  const QColor ink(40, 10, 20);
  for (int side = 0; side < 2; ++side) {
    QPainterPath tail;
    // One outline serves both sides, mirrored by `dir`: the left tail runs from x = 2 to 48, the
    // right one from 379 to 333. Both reach under the band, which spans 36 to 345, and the notch
    // lies 14 pixels in from the outer end.
    const double x0 = side == 0 ? 2 : 379, dir = side == 0 ? 1 : -1;
    tail.moveTo(x0, 26);
    tail.lineTo(x0 + dir * 46, 26);
    tail.lineTo(x0 + dir * 46, 80);
    tail.lineTo(x0, 80);
    tail.lineTo(x0 + dir * 14, 53);
    tail.closeSubpath();
    p.setPen(QPen(ink, 1.5));
    p.setBrush(QColor(132, 18, 34));
    p.drawPath(tail);
    // The small dark triangle joins the band's lower corner at y = 70 to the tail's bottom at y =
    // 80, so the ribbon seems to turn behind itself.
    QPainterPath fold;
    fold.moveTo(x0 + dir * 34, 70);
    fold.lineTo(x0 + dir * 46, 80);
    fold.lineTo(x0 + dir * 46, 70);
    fold.closeSubpath();
    p.setBrush(QColor(70, 8, 18));
    p.drawPath(fold);
  }
  // The band, curved gently like cloth.
  QPainterPath band;
  band.moveTo(36, 8);
  // A quadratic curve goes halfway to its control point: with ends at y = 8 and the control at 0,
  // the middle lies at y = 4, which is where the cloth gradient starts.
  band.quadTo(190, 0, 345, 8);
  band.lineTo(345, 70);
  band.quadTo(190, 62, 36, 70);
  band.closeSubpath();
  QLinearGradient cloth(0, 4, 0, 70);
  cloth.setColorAt(0.0, QColor(236, 70, 70));
  cloth.setColorAt(0.45, QColor(196, 28, 46));
  cloth.setColorAt(1.0, QColor(128, 14, 30));
  p.setPen(QPen(ink, 1.6));
  p.setBrush(cloth);
  p.drawPath(band);
  // Gold piping along both edges.
  QPainterPath piping;
  piping.moveTo(40, 13);
  piping.quadTo(190, 5, 341, 13);
  piping.moveTo(40, 65);
  piping.quadTo(190, 57, 341, 65);
  p.setPen(QPen(QColor(255, 208, 90), 2.0));
  // The piping is two open curves; with the cloth brush still set, drawPath would fill the area
  // under each.
  p.setBrush(Qt::NoBrush);
  p.drawPath(piping);

  // The words, in gold with a dark edge and a soft shadow.
  QFont font("DejaVu Serif");
  font.setPixelSize(27);
  font.setBold(true);
  QPainterPath words;
  words.addText(0, 0, font, "Congratulations!");
  const QRectF box = words.boundingRect();
  // The path starts at the text's baseline origin, so the words are centred by their measured box,
  // on the middle of the 381 pixel width. That holds for a substituted font as well.
  words.translate(190.5 - box.center().x(), 37 - box.center().y());
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(60, 0, 10, 170));
  p.drawPath(words.translated(2, 2));
  QLinearGradient gold(0, 20, 0, 52);
  gold.setColorAt(0.0, QColor(255, 250, 200));
  gold.setColorAt(0.5, QColor(255, 206, 70));
  gold.setColorAt(1.0, QColor(214, 134, 20));
  p.setPen(QPen(QColor(70, 30, 0), 1.3));
  p.setBrush(gold);
  p.drawPath(words);
  // Stars at the band's ends.
  p.setPen(QPen(QColor(90, 50, 0), 1.0));
  p.setBrush(QColor(255, 220, 90));
  p.drawPath(star(QPointF(48, 38), 7.5, 3.2));
  p.drawPath(star(QPointF(333, 38), 7.5, 3.2));
  return image;
}

// Both looks share the same shape, font and text position and differ in colours and underline, so
// nothing shifts when one replaces the other.
QImage drawLink(bool hot) {
  QImage image(381, 30, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF pill(40, 2, 301, 26);
  QLinearGradient fill(0, pill.top(), 0, pill.bottom());
  fill.setColorAt(0.0, hot ? QColor(90, 140, 250) : QColor(44, 60, 140));
  fill.setColorAt(1.0, hot ? QColor(40, 80, 200) : QColor(22, 30, 84));
  p.setPen(QPen(hot ? QColor(255, 236, 150) : QColor(214, 170, 70), 1.8));
  p.setBrush(fill);
  p.drawRoundedRect(pill, 13, 13);
  QFont font("DejaVu Sans");
  font.setPixelSize(14);
  font.setBold(true);
  p.setFont(font);
  p.setPen(hot ? QColor(255, 255, 255) : QColor(240, 230, 200));
  const QString text = QString::fromUtf8("More moving puzzles on the web \u00BB");
  p.drawText(pill, Qt::AlignCenter, text);
  if (hot) {
    // The text is centred in the pill, whose middle is 40 + 301 / 2 = 190.5, so the underline runs
    // half the measured width to each side of that.
    const double w = QFontMetricsF(font).horizontalAdvance(text);
    p.setPen(QPen(QColor(255, 236, 150), 1.2));
    p.drawLine(QPointF(190.5 - w / 2, 22), QPointF(190.5 + w / 2, 22));
  }
  return image;
}

// A firework: sparks fly out from the centre, fall a little and fade.
QImage drawSalut(int frame, int frames) {
  QImage image(96, 96, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // Runs from 0 at the first frame to 1 at the last; `frames` must be at least 2, or this divides
  // by zero.
  const double u = static_cast<double>(frame) / (frames - 1);
  const QColor colours[] = {QColor(255, 90, 90), QColor(255, 220, 80), QColor(120, 220, 255),
                            QColor(180, 255, 140)};
  p.setPen(Qt::NoPen);
  // With eight frames the second one already has u = 1/7, so the flash appears in frame 0 alone.
  if (u < 0.1) {
    p.setBrush(QColor(255, 250, 220));
    p.drawEllipse(QPointF(48, 48), 4, 4);
  }
  for (int i = 0; i < 24; ++i) {
    const double a = i * 2 * kPi / 24 + (i % 2) * 0.1;
    // The square root makes the sparks leave fast and slow down: the radius is 10 at the start,
    // about 26 at u = 0.25 and 42 at the end. Two sparks in three stay at 0.8 of that, which gives
    // a second, inner ring.
    const double r = (10 + 32 * std::sqrt(u)) * (i % 3 == 0 ? 1.0 : 0.8);
    const QPointF c(48 + r * std::cos(a), 48 + r * std::sin(a) + 10 * u * u);
    const double size = 3.2 * (1.0 - 0.7 * u);
    // The factor falls from 160 to 100, and 100 leaves the colour unchanged, so sparks start
    // bright and settle to their own colour.
    p.setBrush(colours[i % 4].lighter(100 + static_cast<int>(60 * (1 - u))));
    p.drawEllipse(c, size, size);
    // A short trail towards the centre.
    p.setBrush(QColor(255, 240, 200, 160));
    p.drawEllipse(QPointF(48 + r * 0.8 * std::cos(a), 48 + r * 0.8 * std::sin(a) + 8 * u * u), size * 0.5,
                  size * 0.5);
  }
  return image;
}

}  // namespace

bool writeEndPictures(const QString& folder) {
  if (!QDir().mkpath(folder)) return false;
  bool ok = savePicture(drawBanner(), folder, "make.png") &&
            savePicture(drawLink(false), folder, "vorel0.png") &&
            savePicture(drawLink(true), folder, "vorel1.png");
  constexpr int kSalutFrames = 8;
  for (int i = 0; ok && i < kSalutFrames; ++i)
    ok = savePicture(drawSalut(i, kSalutFrames), folder, QString("salut_%1.png").arg(i, 2, 10, QChar('0')));
  return ok;
}
