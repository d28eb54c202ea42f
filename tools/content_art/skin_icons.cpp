/*
 * Draws the animated button icons and returns them as a list of named frame sequences.
 * drawSkinIcons hands a small painting lambda to frames, which calls it once per frame with a
 * fresh transparent image and a progress value u; the lambda turns u into positions, angles or
 * sizes and calls the shared shape helpers. Nothing carries over from one frame to the next, so a
 * picture depends on u alone. Looping icons therefore need motions that return to their start as u
 * nears 1. The helpers often leave their own pen and brush behind, so set both before drawing
 * after them.
 */
#include "skin_icons.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <functional>
#include <numbers>

// The set shares one look: bright gold and ivory shapes with a dark ink outline, lit from the
// top left, sitting inside the button's five-pixel bevel (the drawing area is about 6 .. 26).
namespace {

constexpr double kPi = std::numbers::pi;
const QColor kInk(22, 18, 40);
const QColor kGold(255, 196, 58);
const QColor kGoldLight(255, 236, 150);
const QColor kGoldDark(196, 120, 20);
const QColor kIvory(250, 246, 232);
const QColor kRed(232, 64, 52);
const QColor kGreen(92, 200, 96);
const QColor kSky(110, 190, 250);

using Painter = std::function<void(QPainter&, double)>;

// Draws `count` frames; u runs over 0 .. 1 without reaching 1, so frame 0 follows the last
// one smoothly in a looping animation. For a one-way animation `inclusive` makes u reach 1.
std::vector<QImage> frames(int count, const Painter& paint, int width = 32, bool inclusive = false) {
  // Eight looping frames get u = 0, 0.125 .. 0.875; six inclusive ones get 0, 0.2 .. 1. Inclusive
  // needs a count of at least 2, because count - 1 is the divisor. The height is fixed at 32 and
  // just the width can vary.
  std::vector<QImage> out;
  for (int i = 0; i < count; ++i) {
    QImage image(width, 32, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, and the icons don't cover their whole area.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double u = inclusive ? static_cast<double>(i) / (count - 1) : static_cast<double>(i) / count;
    paint(p, u);
    out.push_back(image);
  }
  return out;
}

// The rectangle sets where the gradient runs, from its top left to its bottom right corner, and
// not what is filled. Outside it the end colours continue, so pass a box about as large as the
// shape, and move it along if the highlight should follow a moving shape.
QLinearGradient goldFill(QRectF r) {
  QLinearGradient g(r.topLeft(), r.bottomRight());
  g.setColorAt(0.0, kGoldLight);
  g.setColorAt(0.5, kGold);
  g.setColorAt(1.0, kGoldDark);
  return g;
}

// Round joins keep the sharp corners of stars, roofs and gears from growing long spikes at these
// line widths.
QPen ink(double width = 1.4) {
  return QPen(kInk, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A jigsaw piece outline with knobs on the right and top, centred on `c`.
QPainterPath puzzlePiece(QPointF c, double s) {
  // The side s measures the square body without its knobs. These stick out a further 0.55 of half
  // the side: with s = 9 that is about 2.5 pixels above and to the right, so leave room there.
  QPainterPath path;
  const double h = s / 2;
  path.moveTo(c.x() - h, c.y() - h);
  path.lineTo(c.x() - h * 0.3, c.y() - h);
  // Qt measures arc angles counterclockwise, so the negative sweep runs clockwise, from the lower
  // left of the knob over its top to the lower right. A straight line joins the path to the arc's
  // start and forms the neck. The right knob does the same, turned by 90 degrees.
  path.arcTo(QRectF(c.x() - h * 0.35, c.y() - h - h * 0.55, h * 0.7, h * 0.7), 200, -220);
  path.lineTo(c.x() + h, c.y() - h);
  path.lineTo(c.x() + h, c.y() - h * 0.3);
  path.arcTo(QRectF(c.x() + h - h * 0.15, c.y() - h * 0.35, h * 0.7, h * 0.7), 110, -220);
  path.lineTo(c.x() + h, c.y() + h);
  path.lineTo(c.x() - h, c.y() + h);
  path.closeSubpath();
  return path;
}

// Expects open in 0..1. The back is painted first so that the flap covers it.
void drawFolder(QPainter& p, double open) {
  // Back of the folder with its tab.
  p.setPen(ink());
  p.setBrush(kGoldDark);
  QPainterPath back;
  back.moveTo(6, 10);
  back.lineTo(12, 10);
  back.lineTo(14, 12);
  back.lineTo(26, 12);
  back.lineTo(26, 25);
  back.lineTo(6, 25);
  back.closeSubpath();
  p.drawPath(back);
  // Front flap, leaning forward as it opens.
  QPainterPath front;
  // The flap's bottom edge stays put while its top slides right and down. Closed, the top runs
  // from x 6 to 27 at y 15; fully open, from 12 to 30.6 at y 17, near the image's right edge.
  const double lean = 6.0 * open;
  front.moveTo(6 + lean, 15 + 2 * open);
  front.lineTo(27 + lean * 0.6, 15 + 2 * open);
  front.lineTo(26, 25);
  front.lineTo(6, 25);
  front.closeSubpath();
  p.setBrush(goldFill(QRectF(6, 15, 20, 10)));
  p.drawPath(front);
}

// Keeps to the left, up to x 17, so that callers can put a cross or sound waves in the free space
// on the right.
void drawSpeaker(QPainter& p) {
  p.setPen(ink());
  p.setBrush(goldFill(QRectF(6, 11, 12, 10)));
  QPainterPath cone;
  cone.moveTo(7, 13);
  cone.lineTo(11, 13);
  cone.lineTo(17, 8);
  cone.lineTo(17, 24);
  cone.lineTo(11, 19);
  cone.lineTo(7, 19);
  cone.closeSubpath();
  p.drawPath(cone);
}

// The angle is in degrees and turns clockwise on screen about c, which lies one pixel below the
// glass's centre. A glint from 0 to 1 places a streak of light on the glass; a negative one leaves
// it out. Saving and restoring keeps the rotation and the clip from affecting later drawing.
void drawLens(QPainter& p, QPointF c, double angle, double glint) {
  p.save();
  p.translate(c);
  p.rotate(angle);
  p.setPen(QPen(kInk, 1.2));
  p.setBrush(QColor(120, 70, 30));
  // The handle goes first so that the rim overlaps its upper end.
  p.drawRoundedRect(QRectF(-2.2, 5.5, 4.4, 9), 2, 2);
  p.setPen(ink(1.4));
  p.setBrush(goldFill(QRectF(-8, -8, 16, 16)));
  p.drawEllipse(QPointF(0, -1), 7.5, 7.5);
  QRadialGradient glass(QPointF(-2, -3), 8);
  glass.setColorAt(0.0, QColor(240, 250, 255));
  glass.setColorAt(1.0, kSky);
  p.setPen(Qt::NoPen);
  p.setBrush(glass);
  p.drawEllipse(QPointF(0, -1), 5.2, 5.2);
  if (glint >= 0) {
    // The clip is the square round the glass and rotates with the lens. The streak needs it
    // because it is drawn longer than the glass is high.
    p.setClipRect(QRectF(-5.2, -6.2, 10.4, 10.4));
    p.setBrush(QColor(255, 255, 255, 230));
    // At glint 0 the whole streak lies left of the clip and can't be seen; at 0.5 its top runs
    // from x 0 to 3 and its bottom from -6 to -3.
    const double x = -9 + 18 * glint;
    QPainterPath band;
    band.moveTo(x, -7);
    band.lineTo(x + 3, -7);
    band.lineTo(x - 3, 5);
    band.lineTo(x - 6, 5);
    band.closeSubpath();
    p.drawPath(band);
  }
  p.restore();
}

// The angle is in radians here, unlike in drawLens. Turning by one tooth, 2 pi / teeth, gives the
// same outline again, which the gear animations rely on to loop.
void drawGear(QPainter& p, QPointF c, double radius, int teeth, double angle, const QColor& light) {
  QPainterPath gear;
  for (int i = 0; i < teeth * 4; ++i) {
    const double a = angle + i * 2 * kPi / (teeth * 4);
    // Four points make one tooth: the first and last lie on the inner radius, the middle two on
    // the outer one. Eight teeth give 32 points, 11.25 degrees apart.
    const double r = (i % 4 == 1 || i % 4 == 2) ? radius : radius * 0.76;
    const QPointF pt(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
    if (i == 0)
      gear.moveTo(pt);
    else
      gear.lineTo(pt);
  }
  gear.closeSubpath();
  gear.addEllipse(c, radius * 0.28, radius * 0.28);
  // The odd-even rule turns the small inner circle into the axle hole.
  gear.setFillRule(Qt::OddEvenFill);
  QLinearGradient g(c.x() - radius, c.y() - radius, c.x() + radius, c.y() + radius);
  g.setColorAt(0.0, light.lighter(130));
  g.setColorAt(1.0, light.darker(160));
  p.setPen(ink(1.1));
  p.setBrush(g);
  p.drawPath(gear);
}

// The scale runs from 0 to 1 and takes the frame from 8 x 6 to 17 x 13 pixels.
void drawPicture(QPainter& p, double scale) {
  // A framed landscape, scaled about the button's centre.
  const double w = 8 + 9 * scale, h = 6 + 7 * scale;
  const QRectF frame(16 - w / 2, 16 - h / 2, w, h);
  p.setPen(ink(1.2));
  p.setBrush(goldFill(frame));
  p.drawRect(frame);
  // The two-pixel border has a fixed width, so the frame must stay larger than 4 in both
  // directions. At scale 0 the picture inside is still 4 x 2.
  const QRectF inside = frame.adjusted(2, 2, -2, -2);
  QLinearGradient sky(inside.topLeft(), inside.bottomLeft());
  sky.setColorAt(0.0, kSky);
  sky.setColorAt(1.0, QColor(250, 220, 160));
  p.setPen(Qt::NoPen);
  p.setBrush(sky);
  p.drawRect(inside);
  QPainterPath hill;
  // The hill and the sun are placed by fractions of the inner rectangle, so they grow with it.
  hill.moveTo(inside.bottomLeft());
  hill.lineTo(inside.left() + inside.width() * 0.35, inside.top() + inside.height() * 0.45);
  hill.lineTo(inside.left() + inside.width() * 0.6, inside.top() + inside.height() * 0.75);
  hill.lineTo(inside.left() + inside.width() * 0.8, inside.top() + inside.height() * 0.55);
  hill.lineTo(inside.bottomRight());
  hill.closeSubpath();
  p.setBrush(kGreen);
  p.drawPath(hill);
  p.setBrush(QColor(255, 240, 120));
  p.drawEllipse(QPointF(inside.right() - inside.width() * 0.22, inside.top() + inside.height() * 0.28),
                inside.height() * 0.14, inside.height() * 0.14);
  // Growth arrows at the corners.
  p.setPen(QPen(kIvory, 1.3, Qt::SolidLine, Qt::RoundCap));
  // The corner marks move outward from 1.5 to 2.5 pixels off the frame. At full size the left one
  // starts at x 16 - 8.5 - 2.5 = 5.
  const double d = 1.5 + 1.0 * scale;
  p.drawLine(QPointF(frame.left() - d, frame.top() - d), QPointF(frame.left() - d + 3, frame.top() - d));
  p.drawLine(QPointF(frame.left() - d, frame.top() - d), QPointF(frame.left() - d, frame.top() - d + 3));
  p.drawLine(QPointF(frame.right() + d, frame.bottom() + d),
             QPointF(frame.right() + d - 3, frame.bottom() + d));
  p.drawLine(QPointF(frame.right() + d, frame.bottom() + d),
             QPointF(frame.right() + d, frame.bottom() + d - 3));
}

// Grows from 8 x 6 to 16 x 13 about the centre. The title bar and its buttons keep their size and
// their distance from the right edge, so the width must stay large enough for both buttons.
void drawWindow(QPainter& p, double scale) {
  const double w = 8 + 8 * scale, h = 6 + 7 * scale;
  const QRectF frame(16 - w / 2, 16 - h / 2, w, h);
  p.setPen(ink(1.2));
  p.setBrush(kIvory);
  p.drawRect(frame);
  p.setBrush(QColor(60, 110, 210));
  p.drawRect(QRectF(frame.left(), frame.top(), frame.width(), 3.5));
  p.setPen(Qt::NoPen);
  p.setBrush(kRed);
  p.drawEllipse(QPointF(frame.right() - 2, frame.top() + 1.75), 1.1, 1.1);
  p.setBrush(kGold);
  p.drawEllipse(QPointF(frame.right() - 5, frame.top() + 1.75), 1.1, 1.1);
  // The outward arrows that say "bigger" (played backwards they draw inward).
  p.setPen(QPen(kGold, 1.5, Qt::SolidLine, Qt::RoundCap));
  // The arrows lengthen from 1 to 2.5 pixels while the frame widens, so at full size they end at x
  // 4.5 and 27.5.
  const double reach = 1 + 1.5 * scale;
  p.drawLine(QPointF(frame.right() + 1, 16), QPointF(frame.right() + 1 + reach, 16));
  p.drawLine(QPointF(frame.left() - 1, 16), QPointF(frame.left() - 1 - reach, 16));
}

// The look value, -1 to 1, shifts the iris up to 4 pixels sideways. An open value of 1 is a wide
// eye; below 0.5 a separate closed shape is drawn, and look has no effect.
void drawEye(QPainter& p, double look, double open) {
  if (open < 0.5) {
    // Closed: the lowered lid, light against the button, with its lashes below.
    QPainterPath lid;
    lid.moveTo(5, 16);
    lid.quadTo(16, 6, 27, 16);
    lid.quadTo(16, 22, 5, 16);
    p.setPen(ink(1.4));
    p.setBrush(kGoldLight);
    p.drawPath(lid);
    p.setPen(ink(1.3));
    // The middle lash starts lower because the lid's lower curve reaches y 19 at its centre and is
    // higher at the sides. The outer lashes lean away from the middle.
    for (double x : {10.0, 16.0, 22.0})
      p.drawLine(QPointF(x, x == 16.0 ? 19.0 : 18.2), QPointF(x + (x - 16) * 0.15, 21.5));
    return;
  }
  QPainterPath lid;
  const double h = 8.0 * open;
  lid.moveTo(5, 16);
  // A quadratic curve reaches just half way to its control point, hence the doubled height: with
  // open = 1 the lid spans y 8 to 24, which is h on both sides of 16.
  lid.quadTo(16, 16 - 2 * h, 27, 16);
  lid.quadTo(16, 16 + 2 * h, 5, 16);
  p.setPen(ink(1.5));
  p.setBrush(kIvory);
  p.drawPath(lid);
  p.save();
  // Keeps the iris within the lids when the eye is partly closed or looks aside.
  p.setClipPath(lid);
  QRadialGradient iris(QPointF(16 + 4 * look - 1, 15), 6);
  iris.setColorAt(0.0, QColor(140, 220, 255));
  iris.setColorAt(1.0, QColor(30, 110, 190));
  p.setBrush(iris);
  p.setPen(ink(1.0));
  p.drawEllipse(QPointF(16 + 4 * look, 16), 5, 5);
  p.setBrush(kInk);
  p.drawEllipse(QPointF(16 + 4 * look, 16), 2.2, 2.2);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawEllipse(QPointF(14.6 + 4 * look, 14.4), 1.1, 1.1);
  p.restore();
  p.setPen(ink(1.2));
  p.setBrush(Qt::NoBrush);
  // The outline is drawn again because the iris may have covered the inner half of the first one.
  // The brush is cleared before it, or the lid would be filled over the iris.
  p.drawPath(lid);
}

// The base is the middle of the bottom edge. The house reaches 11 pixels to both sides and 20 up.
// The chimney comes last so that it stands in front of the roof.
void drawHouse(QPainter& p, QPointF base) {
  p.setPen(ink(1.2));
  p.setBrush(kIvory);
  p.drawRect(QRectF(base.x() - 8, base.y() - 11, 16, 11));
  QPainterPath roof;
  roof.moveTo(base.x() - 11, base.y() - 10);
  roof.lineTo(base.x(), base.y() - 20);
  roof.lineTo(base.x() + 11, base.y() - 10);
  roof.closeSubpath();
  p.setBrush(kRed);
  p.drawPath(roof);
  p.setBrush(QColor(140, 80, 40));
  p.drawRect(QRectF(base.x() - 2.5, base.y() - 7, 5, 7));
  p.setBrush(kGold);
  p.drawRect(QRectF(base.x() + 4, base.y() - 8, 3, 3));
  p.setBrush(QColor(120, 100, 110));
  p.drawRect(QRectF(base.x() + 4, base.y() - 19, 3, 5));
}

// The turn counts whole revolutions and should not be negative, since fmod would then give a
// negative position.
void drawGlobe(QPainter& p, QPointF c, double r, double turn) {
  QRadialGradient sea(QPointF(c.x() - r * 0.4, c.y() - r * 0.4), r * 1.5);
  sea.setColorAt(0.0, QColor(150, 220, 255));
  sea.setColorAt(1.0, QColor(30, 90, 190));
  p.setPen(ink(1.2));
  p.setBrush(sea);
  p.drawEllipse(c, r, r);
  p.save();
  QPainterPath clip;
  // Slightly smaller than the sea, so the land doesn't paint over the ink outline.
  clip.addEllipse(c, r - 0.6, r - 0.6);
  p.setClipPath(clip);
  p.setPen(Qt::NoPen);
  p.setBrush(kGreen);
  // Continents slide round: their x position wraps once per turn.
  static constexpr double kLands[][3] = {{0.0, -0.3, 0.38}, {0.45, 0.25, 0.3}, {0.75, -0.1, 0.22}};
  for (const auto& land : kLands) {
    double x = std::fmod(land[0] + turn, 1.0);
    // Positions 0..1 map to -1.4r .. +1.4r, which is wider than the disc so that land slides in
    // from beyond its edge. The second land at turn 0.25 has x = 0.7 and lies 0.56r right of
    // centre.
    const double sx = c.x() + (x * 2.0 - 1.0) * r * 1.4;
    // Copies one full lap, 2.8r, to the left and right let land that leaves on one side come in on
    // the other, with no jump when the position wraps.
    for (double offset : {-2.8 * r, 0.0, 2.8 * r})
      p.drawEllipse(QPointF(sx + offset, c.y() + land[1] * r), land[2] * r * 1.4, land[2] * r);
  }
  p.restore();
  p.setPen(QPen(QColor(220, 240, 255, 160), 0.8));
  p.setBrush(Qt::NoBrush);
  // The meridian and equator stay still; the moving land alone gives the impression of turning.
  p.drawEllipse(c, r * 0.45, r);
  p.drawLine(QPointF(c.x() - r, c.y()), QPointF(c.x() + r, c.y()));
}

// The size is the distance from the centre to a tip. The inner corners lie at a quarter of it,
// which makes the points thin.
void drawSparkle(QPainter& p, QPointF c, double size) {
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 255, 240));
  QPainterPath star;
  star.moveTo(c.x(), c.y() - size);
  star.lineTo(c.x() + size * 0.25, c.y() - size * 0.25);
  star.lineTo(c.x() + size, c.y());
  star.lineTo(c.x() + size * 0.25, c.y() + size * 0.25);
  star.lineTo(c.x(), c.y() + size);
  star.lineTo(c.x() - size * 0.25, c.y() + size * 0.25);
  star.lineTo(c.x() - size, c.y());
  star.lineTo(c.x() - size * 0.25, c.y() - size * 0.25);
  star.closeSubpath();
  p.drawPath(star);
}

// The player's own film: a strip frame with sprocket holes that run along as it plays (offset
// 0 .. 1), a sky, a sun and a hill, and a gold piece cut from its corner at the given size.
void drawFilm(QPainter& p, double offset, double piece) {
  // Offset shifts the sprocket holes and the sun; piece scales the jigsaw piece from absent at 0
  // to full size at 1.
  const QRectF strip(4, 7, 24, 18);
  p.setPen(ink(1.2));
  p.setBrush(QColor(60, 56, 80));
  p.drawRoundedRect(strip, 1.5, 1.5);
  p.setPen(Qt::NoPen);
  p.setBrush(kIvory);
  // At offset 1 a hole stands where its right neighbour stood at 0, so the strip seems to run
  // without end. Starting at -1 supplies the hole that enters on the left: it lies at x 1 at first
  // and is skipped until the offset reaches about 0.78.
  for (int i = -1; i < 6; ++i) {
    const double x = 5.5 + (i + offset) * 4.5;
    if (x < 4.5 || x > 25.5) continue;
    p.drawRect(QRectF(x, 8, 2, 1.6));
    p.drawRect(QRectF(x, 22.4, 2, 1.6));
  }
  const QRectF view(6, 10.5, 20, 11);
  QLinearGradient sky(view.topLeft(), view.bottomLeft());
  sky.setColorAt(0.0, kSky);
  sky.setColorAt(1.0, QColor(200, 230, 255));
  p.setBrush(sky);
  p.drawRect(view);
  p.save();
  p.setClipRect(view);
  p.setBrush(kGold);
  p.drawEllipse(QPointF(11 + 8 * offset, 14), 2.2, 2.2);
  p.setBrush(kGreen);
  // The hill is the top of a wide ellipse centred below the picture, and the clip cuts off the
  // rest.
  p.drawEllipse(QPointF(18, 26), 12, 7);
  p.restore();
  // Without this test a piece of size zero would still leave a dot of ink.
  if (piece > 0.01) {
    p.setPen(ink(1.1));
    p.setBrush(goldFill(QRectF(14, 12, 14, 14)));
    p.drawPath(puzzlePiece(QPointF(22, 20), 9 * piece));
  }
}

}  // namespace

// The sets appear in the order they are added. The lambdas capture nothing, so they can be changed
// one by one. Where one animation carries on from another, as load2 does from load1, the last pose
// of the first must match the first pose of the next.
std::vector<SkinAnimation> drawSkinIcons() {
  std::vector<SkinAnimation> set;
  // Restore: the folder opens as the pointer arrives, then a piece bobs out of it.
  set.push_back({"load1",
                 frames(
                     6, [](QPainter& p, double u) { drawFolder(p, u); }, 32, true),
                 true});
  set.push_back({"load2",
                 frames(8,
                        [](QPainter& p, double u) {
                          // A raised cosine lifts the piece from 0 to 3 pixels and back, easing at
                          // both ends. The piece must be painted before the folder, which then
                          // hides its lower part. The folder's 1.0 is the pose in which load1
                          // ends.
                          const double lift = 3.0 * (0.5 - 0.5 * std::cos(2 * kPi * u));
                          p.setPen(ink(1.2));
                          p.setBrush(goldFill(QRectF(10, 4, 12, 12)));
                          p.drawPath(puzzlePiece(QPointF(15, 13 - lift), 9));
                          drawFolder(p, 1.0);
                        }),
                 true});
  // Save: a piece drops into the open box, which glows as it lands.
  set.push_back({"save",
                 frames(8,
                        [](QPainter& p, double u) {
                          const double y = 4 + 10 * u;
                          p.setPen(ink(1.2));
                          p.setBrush(QColor(120, 80, 50));
                          p.drawRect(QRectF(7, 20, 18, 6));
                          p.save();
                          // The clip cuts the piece at y 21, so it doesn't show below the box. In
                          // the last frame the piece's body would otherwise reach y 23.25.
                          p.setClipRect(QRectF(0, 0, 32, 21));
                          p.setBrush(goldFill(QRectF(10, y, 12, 12)));
                          p.drawPath(puzzlePiece(QPointF(16, y + 6), 9));
                          p.restore();
                          p.setBrush(QColor(200, 140, 80));
                          // Painted after the clip is lifted and over the piece, so the piece
                          // seems to drop behind the box's front edge.
                          p.drawRect(QRectF(6, 19, 20, 3));
                          p.setPen(QPen(kIvory, 1.6, Qt::SolidLine, Qt::RoundCap));
                          p.drawLine(QPointF(24, 6), QPointF(24, 12 + 2 * u));
                          p.drawLine(QPointF(22, 10 + 2 * u), QPointF(24, 12 + 2 * u));
                          p.drawLine(QPointF(26, 10 + 2 * u), QPointF(24, 12 + 2 * u));
                        }),
                 true});
  // Sound: silent speaker with a cross (up), speaker sending waves (down).
  set.push_back({"sound1",
                 frames(8,
                        [](QPainter& p, double u) {
                          drawSpeaker(p);
                          // The cross swells and shrinks between 2.4 and 3.6 pixels from its
                          // centre, so its right arms stay inside the button.
                          const double s = 3.0 + 0.6 * std::sin(2 * kPi * u);
                          p.setPen(QPen(kRed, 2.0, Qt::SolidLine, Qt::RoundCap));
                          p.drawLine(QPointF(23 - s, 16 - s), QPointF(23 + s, 16 + s));
                          p.drawLine(QPointF(23 - s, 16 + s), QPointF(23 + s, 16 - s));
                        }),
                 false});
  set.push_back({"sound2",
                 frames(8,
                        [](QPainter& p, double u) {
                          drawSpeaker(p);
                          p.setBrush(Qt::NoBrush);
                          for (int i = 0; i < 3; ++i) {
                            // At the end of a cycle a wave reaches the place where the next one
                            // began, so the three seem to stream outward. Fading uses the same
                            // sum: for i = 1 and u = 0.5 the radius is 7.8 and the alpha 127.
                            const double r = 3 + 3.2 * (i + u);
                            const int alpha = static_cast<int>(255 * std::max(0.0, 1.0 - (i + u) / 3.0));
                            p.setPen(QPen(QColor(255, 236, 150, alpha), 1.6, Qt::SolidLine, Qt::RoundCap));
                            p.drawArc(QRectF(17 - r, 16 - r, 2 * r, 2 * r), -45 * 16, 90 * 16);
                          }
                        }),
                 false});
  // Picture: an eye that looks about and blinks.
  set.push_back({"eye",
                 frames(10,
                        [](QPainter& p, double u) {
                          const double look = std::sin(2 * kPi * u);
                          // Of the ten frames, just u = 0.8 lies inside the blink. There open is
                          // 0.25, below the limit in drawEye, so the eye is shut for one frame.
                          const double open =
                              (u > 0.7 && u < 0.9) ? 0.25 + 0.75 * std::abs(u - 0.8) / 0.1 : 1.0;
                          drawEye(p, look, open);
                        }),
                 true});
  // Magnifier: swinging glass (up), glint sweeping over it (down).
  set.push_back(
      {"lupa1",
       frames(8, [](QPainter& p,
                    double u) { drawLens(p, QPointF(15, 13), -35 + 10 * std::sin(2 * kPi * u), -1); }),
       false});
  set.push_back(
      {"lupa2", frames(8, [](QPainter& p, double u) { drawLens(p, QPointF(15, 13), -35, u); }), false});
  // Colours: a painter's palette whose brush dabs from colour to colour.
  set.push_back({"bk",
                 frames(8,
                        [](QPainter& p, double u) {
                          QPainterPath palette;
                          palette.addEllipse(QRectF(5, 8, 22, 17));
                          palette.addEllipse(QRectF(17, 18, 5, 4));
                          palette.setFillRule(Qt::OddEvenFill);
                          p.setPen(ink(1.2));
                          p.setBrush(QColor(214, 170, 110));
                          p.drawPath(palette);
                          const QColor dabs[] = {kRed, kGold, kGreen, kSky};
                          const QPointF at[] = {{10, 13}, {15, 11}, {21, 12}, {10, 19}};
                          // Eight frames give two per dab: u = 0.25 and 0.375 both pick index 1.
                          // The active dab is enlarged and lends its colour to the brush tip.
                          const int active = static_cast<int>(u * 4) % 4;
                          for (int i = 0; i < 4; ++i) {
                            p.setPen(ink(0.8));
                            p.setBrush(dabs[i]);
                            p.drawEllipse(at[i], i == active ? 2.8 : 2.2, i == active ? 2.8 : 2.2);
                          }
                          const QPointF tip = at[active] + QPointF(2, -2);
                          p.setPen(QPen(QColor(120, 70, 30), 2.2, Qt::SolidLine, Qt::RoundCap));
                          p.drawLine(tip + QPointF(2, -2), tip + QPointF(8, -8));
                          p.setPen(QPen(dabs[active], 2.6, Qt::SolidLine, Qt::RoundCap));
                          p.drawLine(tip, tip + QPointF(2, -2));
                        }),
                 true});
  // True orientation: a compass whose needle swings round to north and back.
  set.push_back({"compas",
                 frames(10,
                        [](QPainter& p, double u) {
                          p.setPen(ink(1.3));
                          p.setBrush(goldFill(QRectF(5, 5, 22, 22)));
                          p.drawEllipse(QPointF(16, 16), 10.5, 10.5);
                          p.setBrush(kIvory);
                          p.drawEllipse(QPointF(16, 16), 8, 8);
                          p.setPen(QPen(kInk, 0.8));
                          for (int i = 0; i < 8; ++i) {
                            const double a = i * kPi / 4;
                            // Even steps are the four main directions and get the longer marks.
                            const double r0 = i % 2 ? 6.5 : 5.5;
                            p.drawLine(QPointF(16 + r0 * std::cos(a), 16 + r0 * std::sin(a)),
                                       QPointF(16 + 8 * std::cos(a), 16 + 8 * std::sin(a)));
                          }
                          // The needle swings 40 degrees to both sides of straight up. Sine is
                          // used for x and minus cosine for y, so an angle of 0 points upward.
                          const double a = 40.0 * std::sin(2 * kPi * u) * kPi / 180.0;
                          const QPointF n(16 + 7 * std::sin(a), 16 - 7 * std::cos(a));
                          const QPointF s(16 - 7 * std::sin(a), 16 + 7 * std::cos(a));
                          // Half the needle's width, at right angles to it. The red and the grey
                          // half share this base, so they meet without a gap.
                          const QPointF side(2.2 * std::cos(a), 2.2 * std::sin(a));
                          p.setPen(Qt::NoPen);
                          p.setBrush(kRed);
                          p.drawPolygon(QPolygonF({n, QPointF(16, 16) + side, QPointF(16, 16) - side}));
                          p.setBrush(QColor(70, 80, 110));
                          p.drawPolygon(QPolygonF({s, QPointF(16, 16) + side, QPointF(16, 16) - side}));
                          p.setBrush(kGold);
                          p.drawEllipse(QPointF(16, 16), 1.3, 1.3);
                        }),
                 true});
  // Join: two pieces slide together, click, and part again.
  set.push_back({"join",
                 frames(8,
                        [](QPainter& p, double u) {
                          // The gap runs from 3 to 0 at u = 0.5 and back to 3.
                          const double gap = 3.0 * (0.5 + 0.5 * std::cos(2 * kPi * u));
                          p.setPen(ink(1.2));
                          p.setBrush(goldFill(QRectF(3, 9, 14, 14)));
                          p.drawPath(puzzlePiece(QPointF(10.5 - gap, 17), 10));
                          QPainterPath right;
                          right.addRect(QRectF(15.5 + gap, 12, 10, 10));
                          p.setBrush(QColor(110, 190, 250));
                          // The socket is cut with the same outline as the left piece, moved along
                          // with the right block. At gap 0 the two outlines coincide, so the knob
                          // fills the socket exactly. Size and centre must stay equal in both
                          // calls.
                          p.drawPath(right.subtracted(puzzlePiece(QPointF(10.5 + gap, 17), 10)));
                          // True for one frame out of eight: at u = 0.375 the gap is still about
                          // 0.44.
                          if (gap < 0.4) drawSparkle(p, QPointF(16, 9), 3.0);
                        }),
                 true});
  // Automatic assembly: one gear turning (up), two gears meshing (down).
  set.push_back(
      {"auto1",
       frames(8, [](QPainter& p, double u) { drawGear(p, QPointF(16, 16), 10, 8, u * 2 * kPi / 8, kGold); }),
       false});
  set.push_back({"auto2",
                 frames(8,
                        [](QPainter& p, double u) {
                          drawGear(p, QPointF(12, 13), 7.5, 8, u * 2 * kPi / 8, kGold);
                          // The second gear turns the other way and also moves on by one of its
                          // own teeth per cycle, 60 degrees, so the teeth pass at the same rate.
                          // The added pi / 6 is half a tooth, which sets its teeth against the
                          // other gear's gaps.
                          drawGear(p, QPointF(21.5, 21), 6, 6, -u * 2 * kPi / 6 + kPi / 6,
                                   QColor(150, 200, 250));
                        }),
                 false});
  // Picture and window size: read forwards they grow, backwards they shrink.
  set.push_back({"pole",
                 frames(
                     8, [](QPainter& p, double u) { drawPicture(p, u); }, 32, true),
                 true});
  set.push_back({"win",
                 frames(
                     8, [](QPainter& p, double u) { drawWindow(p, u); }, 32, true),
                 true});
  // Help: a question mark on a coin that bounces.
  set.push_back({"help",
                 frames(8,
                        [](QPainter& p, double u) {
                          // One bounce per cycle, 3 pixels high at u = 0.5. The gradient and the
                          // text use the same centre, so they travel with the coin.
                          const double hop = 3.0 * std::abs(std::sin(kPi * u));
                          const QPointF c(16, 17 - hop);
                          p.setPen(ink(1.3));
                          p.setBrush(goldFill(QRectF(c.x() - 9, c.y() - 9, 18, 18)));
                          p.drawEllipse(c, 9, 9);
                          // Drawing text needs a running QGuiApplication. If this font isn't
                          // installed Qt picks another, which changes the glyph. The size is set
                          // in pixels so that it doesn't depend on the screen's resolution.
                          QFont font("DejaVu Sans");
                          font.setPixelSize(14);
                          font.setBold(true);
                          p.setFont(font);
                          p.setPen(kInk);
                          p.drawText(QRectF(c.x() - 9, c.y() - 9, 18, 18), Qt::AlignCenter, "?");
                        }),
                 true});
  // Top 10: a cup with a sparkle running round its rim.
  set.push_back({"ten",
                 frames(8,
                        [](QPainter& p, double u) {
                          p.setPen(ink(1.2));
                          p.setBrush(goldFill(QRectF(8, 5, 16, 20)));
                          QPainterPath cup;
                          cup.moveTo(9, 6);
                          cup.lineTo(23, 6);
                          cup.cubicTo(23, 15, 19, 18, 16, 18);
                          cup.cubicTo(13, 18, 9, 15, 9, 6);
                          p.drawPath(cup);
                          p.setBrush(Qt::NoBrush);
                          // Left handle: from 90 degrees, half a circle counterclockwise gives the
                          // left side. The right one starts at -90 for the opposite side.
                          p.drawArc(QRectF(5, 7, 6, 7), 90 * 16, 180 * 16);
                          p.drawArc(QRectF(21, 7, 6, 7), -90 * 16, 180 * 16);
                          p.setBrush(kGoldDark);
                          p.drawRect(QRectF(14.5, 18, 3, 4));
                          p.drawRoundedRect(QRectF(10, 22, 12, 4), 1, 1);
                          QFont font("DejaVu Sans");
                          font.setPixelSize(7);
                          font.setBold(true);
                          p.setFont(font);
                          p.setPen(kInk);
                          p.drawText(QRectF(9, 6, 14, 9), Qt::AlignCenter, "10");
                          const double a = 2 * kPi * u;
                          // The sparkle follows a flat ellipse and grows from 1.6 to 3.6 in its
                          // lower half, as if it were nearer there.
                          drawSparkle(p, QPointF(16 + 8 * std::cos(a), 9 + 3 * std::sin(a)),
                                      2.6 + std::sin(a));
                        }),
                 true});
  // Home: the maker's house with smoke, and the world turning beside it.
  set.push_back({"home",
                 frames(
                     10,
                     [](QPainter& p, double u) {
                       drawHouse(p, QPointF(20, 26));
                       p.setPen(Qt::NoPen);
                       for (int i = 0; i < 3; ++i) {
                         // The three puffs are a third of a cycle apart. A puff has faded almost
                         // to nothing by the time its position wraps, so its return to the chimney
                         // doesn't show.
                         const double k = std::fmod(u + i / 3.0, 1.0);
                         p.setBrush(QColor(230, 230, 240, static_cast<int>(200 * (1 - k))));
                         p.drawEllipse(QPointF(25.5 + 3 * k, 11 - 7 * k), 1.2 + 2 * k, 1.2 + 2 * k);
                       }
                       // The image is 64 wide: the house takes the left half and the globe, from x
                       // 34.5 to 53.5, the right. One full turn per cycle makes the land positions
                       // join up.
                       drawGlobe(p, QPointF(44, 16), 9.5, u);
                     },
                     64),
                 false});
  // New puzzle from your picture: a piece grows out of the film's corner as the pointer
  // arrives, the film runs under it while the pointer stays, and the piece sinks back as it
  // leaves.
  set.push_back({"new1",
                 frames(
                     6, [](QPainter& p, double u) { drawFilm(p, 0, u); }, 32, true),
                 true});
  // Starts with offset 0 and a full piece, the pose in which new1 ends and from which new3 begins.
  // Keep these three in step.
  set.push_back({"new2", frames(8, [](QPainter& p, double u) { drawFilm(p, u, 1); }), true});
  set.push_back({"new3",
                 frames(
                     6, [](QPainter& p, double u) { drawFilm(p, 0, 1 - u); }, 32, true),
                 true});
  // Looks that nothing asks for yet: a closed eye, joined pieces and a resting globe.
  set.push_back({"eye2", frames(1, [](QPainter& p, double) { drawEye(p, 0, 0.15); }), true});
  set.push_back({"join2",
                 frames(1,
                        [](QPainter& p, double) {
                          p.setPen(ink(1.2));
                          p.setBrush(goldFill(QRectF(3, 9, 14, 14)));
                          p.drawPath(puzzlePiece(QPointF(10.5, 17), 10));
                        }),
                 true});
  // The same places as in home, with the globe at turn 0 and no smoke, so the two images line up.
  set.push_back({"home2",
                 frames(
                     1,
                     [](QPainter& p, double) {
                       drawHouse(p, QPointF(20, 26));
                       drawGlobe(p, QPointF(44, 16), 9.5, 0);
                     },
                     64),
                 true});
  return set;
}
