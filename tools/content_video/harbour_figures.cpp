// The moving parts of the harbour scene, drawn over its still layers on every frame.
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>

#include "harbour_scene.h"
#include "scene_math.h"

namespace {

constexpr double kPi = std::numbers::pi;

// Builds a cloud from six overlapping puffs, later ones covering earlier ones. Each puff has its
// own vertical gradient, body colour at the top and lit colour at the bottom, so every underside
// catches the light.
void drawCloud(QPainter& p, QPointF at, double scale, QColor body, QColor lit) {
  static constexpr double kPuffs[][3] = {{0, 0, 16},  {18, -8, 20}, {40, -4, 17},
                                         {58, 2, 13}, {-16, 4, 11}, {28, 6, 15}};
  p.setPen(Qt::NoPen);
  for (const auto& puff : kPuffs) {
    const QPointF c(at.x() + puff[0] * scale, at.y() + puff[1] * scale);
    QLinearGradient g(0, c.y() - puff[2] * scale, 0, c.y() + puff[2] * scale);
    g.setColorAt(0.0, body);
    g.setColorAt(1.0, lit);
    p.setBrush(g);
    // Puffs are wider than they are high: radius 20 at scale 1 gives half axes of 25 and 16. The
    // gradient spans the full radius, so the pure end colours lie just outside the ellipse.
    p.drawEllipse(c, puff[2] * scale * 1.25, puff[2] * scale * 0.8);
  }
}

// size is half the wingspan and at is the body. The pen is left changed and the brush empty, so
// the caller must set both before its next shape.
void drawGull(QPainter& p, QPointF at, double size, double flap) {
  // Two curved wings; the tips rise and fall with the beat.
  QPainterPath wings;
  // y grows downwards, so a positive flap raises the tips: size 10 and flap 1 put them 7 above the
  // body. The control points follow by only 0.3 of that, which bends the wings.
  const double tip = -size * 0.7 * flap;
  wings.moveTo(at.x() - size, at.y() + tip);
  wings.quadTo(at.x() - size * 0.45, at.y() - size * 0.45 + tip * 0.3, at.x(), at.y());
  wings.quadTo(at.x() + size * 0.45, at.y() - size * 0.45 + tip * 0.3, at.x() + size, at.y() + tip);
  p.setPen(QPen(QColor(250, 248, 244), std::max(1.4, size * 0.22), Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  p.drawPath(wings);
  p.setPen(QPen(QColor(60, 50, 60), 1.0));
  p.drawPoint(at);
}

// Paints the striped envelope through a clip path, then the ropes and the basket below it. at lies
// inside the envelope, not at the basket.
void drawBalloon(QPainter& p, QPointF at) {
  const double r = 26;
  static const QColor kGores[] = {QColor(230, 60, 60),   QColor(250, 200, 60), QColor(60, 140, 220),
                                  QColor(250, 250, 240), QColor(90, 190, 110), QColor(240, 120, 40)};
  QPainterPath envelope;
  // Two mirrored curves run from the bottom point, 1.45 r below at, to the top, 1.05 r above it,
  // and back.
  envelope.moveTo(at.x(), at.y() + r * 1.45);
  envelope.cubicTo(at.x() - r * 1.5, at.y() + r * 0.6, at.x() - r * 1.2, at.y() - r * 1.2, at.x(),
                   at.y() - r * 1.05);
  envelope.cubicTo(at.x() + r * 1.2, at.y() - r * 1.2, at.x() + r * 1.5, at.y() + r * 0.6, at.x(),
                   at.y() + r * 1.45);
  p.save();
  p.setClipPath(envelope);
  p.setPen(Qt::NoPen);
  for (int i = 0; i < 6; ++i) {
    p.setBrush(kGores[i]);
    // Six stripes of 0.4 r cover 2.4 r, from -1.2 r to 1.2 r. The extra 0.5 lets neighbours
    // overlap, so no seam shows between them.
    p.drawRect(QRectF(at.x() - r * 1.2 + i * r * 0.4, at.y() - r * 1.2, r * 0.4 + 0.5, r * 2.8));
  }
  // One gradient gives the round look: a highlight at the upper left, clear at 0.6 of the radius,
  // then dark towards the far edge.
  QRadialGradient shade(at.x() - r * 0.4, at.y() - r * 0.5, r * 1.8);
  shade.setColorAt(0.0, QColor(255, 255, 255, 70));
  shade.setColorAt(0.6, QColor(0, 0, 0, 0));
  shade.setColorAt(1.0, QColor(40, 0, 40, 110));
  p.setBrush(shade);
  p.drawRect(QRectF(at.x() - r * 2, at.y() - r * 2, r * 4, r * 4));
  // Drops the clip; the ropes and the basket reach below the envelope and would be cut off
  // otherwise.
  p.restore();
  p.setPen(QPen(QColor(60, 40, 30), 1.0));
  p.drawLine(QPointF(at.x() - 7, at.y() + r * 1.3), QPointF(at.x() - 5, at.y() + r * 1.9));
  p.drawLine(QPointF(at.x() + 7, at.y() + r * 1.3), QPointF(at.x() + 5, at.y() + r * 1.9));
  p.setBrush(QColor(130, 80, 40));
  p.drawRect(QRectF(at.x() - 6, at.y() + r * 1.9, 12, 8));
}

// Draws in local coordinates with at as the origin, slightly below deck level; the mast rises to y
// = -66. heel is in degrees, clockwise when positive.
void drawSailboat(QPainter& p, QPointF at, double heel, bool facingRight) {
  p.save();
  p.translate(at);
  p.rotate(heel);
  // Set after the rotation, so the shape is mirrored first and then tilted: the boat leans the
  // same way on screen whichever way it faces.
  if (!facingRight) p.scale(-1, 1);
  QPainterPath hull;
  hull.moveTo(-30, -4);
  hull.lineTo(34, -4);
  hull.quadTo(26, 8, 14, 9);
  hull.lineTo(-22, 9);
  hull.closeSubpath();
  p.setPen(QPen(QColor(40, 20, 20), 1.0));
  p.setBrush(QColor(150, 40, 36));
  p.drawPath(hull);
  p.setBrush(QColor(240, 230, 210));
  p.drawRect(QRectF(-30, -6, 64, 3));
  p.setPen(QPen(QColor(60, 40, 30), 1.6));
  p.drawLine(QPointF(0, -4), QPointF(0, -66));
  QPainterPath main;
  main.moveTo(2, -64);
  main.quadTo(22, -36, 26, -8);
  main.lineTo(2, -8);
  main.closeSubpath();
  QPainterPath jib;
  jib.moveTo(-2, -60);
  jib.lineTo(-2, -8);
  jib.quadTo(-16, -20, -26, -8);
  jib.closeSubpath();
  // Both sails share this gradient, which runs from the masthead to the foot of the mainsail.
  QLinearGradient sail(0, -64, 26, -8);
  sail.setColorAt(0.0, QColor(255, 246, 226));
  sail.setColorAt(1.0, QColor(236, 190, 150));
  p.setPen(QPen(QColor(150, 120, 110), 1.0));
  p.setBrush(sail);
  p.drawPath(main);
  p.drawPath(jib);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(40, 120, 200));
  QPainterPath flag;
  flag.moveTo(0, -66);
  flag.lineTo(-12, -63);
  // The path stays open; filling closes it along the mast, and without a pen no edge is missing.
  flag.lineTo(0, -60);
  p.drawPath(flag);
  p.restore();
}

// Rocks the hull about at, with roll in degrees. The last curve ends where the first began, so the
// outline needs no explicit close.
void drawRowingBoat(QPainter& p, QPointF at, double roll, QColor colour) {
  p.save();
  p.translate(at);
  p.rotate(roll);
  QPainterPath hull;
  hull.moveTo(-26, -6);
  hull.quadTo(0, -2, 26, -8);
  hull.quadTo(20, 6, 0, 7);
  hull.quadTo(-20, 6, -26, -6);
  p.setPen(QPen(QColor(30, 20, 20), 1.0));
  p.setBrush(colour);
  p.drawPath(hull);
  p.setPen(QPen(QColor(250, 240, 220), 2.0));
  p.drawLine(QPointF(-24, -4), QPointF(24, -6));
  p.restore();
}

// The origin is the ground between the feet, and everything is drawn as facing right, then
// mirrored if needed. Painting runs from back to front: legs, far arm, coat, near arm, head, hat.
void drawPerson(QPainter& p, QPointF feet, double stride, bool facingRight, QColor coat, QColor hat) {
  p.save();
  p.translate(feet);
  if (!facingRight) p.scale(-1, 1);
  p.setPen(QPen(QColor(40, 30, 40), 3.0, Qt::SolidLine, Qt::RoundCap));
  // Legs and arms share this value: a stride of 1 puts the feet 10 to either side and the hands 7.
  // At 0 both legs fall on one line, which gives a standing figure.
  const double swing = 10.0 * stride;
  p.drawLine(QPointF(0, -20), QPointF(swing, 0));
  p.drawLine(QPointF(0, -20), QPointF(-swing, 0));
  p.setPen(QPen(coat.darker(150), 2.6, Qt::SolidLine, Qt::RoundCap));
  // The far arm comes before the coat, which covers its upper part; the near arm follows the coat
  // and swings the opposite way.
  p.drawLine(QPointF(0, -34), QPointF(-swing * 0.7, -22));
  p.setPen(QPen(QColor(30, 20, 30), 1.0));
  p.setBrush(coat);
  p.drawRoundedRect(QRectF(-6, -40, 12, 22), 4, 4);
  p.setPen(QPen(coat.darker(150), 2.6, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(0, -34), QPointF(swing * 0.7, -22));
  p.setPen(QPen(QColor(30, 20, 30), 1.0));
  p.setBrush(QColor(240, 200, 170));
  p.drawEllipse(QPointF(1, -45), 5, 5);
  p.setBrush(hat);
  p.drawRect(QRectF(-5, -53, 11, 4));
  p.drawRect(QRectF(-7, -50, 15, 2));
  p.restore();
}

// Only the head moves with sway; the foot of the stem stays at base. Five petals sit 72 degrees
// apart, and the centre is painted last to cover where they meet.
void drawFlower(QPainter& p, QPointF base, double sway, QColor petal) {
  const QPointF head(base.x() + sway, base.y() - 14);
  p.setPen(QPen(QColor(60, 120, 50), 1.6));
  p.drawLine(base, head);
  p.setPen(Qt::NoPen);
  p.setBrush(petal);
  for (int i = 0; i < 5; ++i) {
    const double a = i * 2 * kPi / 5;
    p.drawEllipse(QPointF(head.x() + 3.2 * std::cos(a), head.y() + 3.2 * std::sin(a)), 2.6, 2.6);
  }
  p.setBrush(QColor(250, 220, 60));
  p.drawEllipse(head, 2.0, 2.0);
}

}  // namespace

// Paints from back to front: stars, corona, geese, clouds, balloon, gulls. t is the place in the
// loop. The cycle counts passed to cycle and cyclePosition are whole numbers, so a motion can join
// up where the loop restarts.
void HarbourScene::drawSkyLife(QPainter& p, double t) const {
  // Stars in the darkening sky, each with its own twinkle.
  uint32_t seed = 4242;
  // The seed starts from the same constant on every call, so the stars keep their places from
  // frame to frame. Another draw inserted in the loop would move all the stars after it.
  p.setPen(Qt::NoPen);
  for (int i = 0; i < 70; ++i) {
    // The unsigned multiplication wraps by design. Bits 16 to 30 are used, since the low bits of
    // such a generator repeat after short periods.
    seed = seed * 214013u + 2531011u;
    const double x = ((seed >> 16) & 0x7FFF) % 640;
    seed = seed * 214013u + 2531011u;
    const double y = ((seed >> 16) & 0x7FFF) % 110;
    const double shine = 0.55 + 0.45 * cycle(t, 2 + i % 5, i * 0.137);
    // Stars fade towards the horizon: at y = 65 the factor is 0.5, at the lowest row, 109, about
    // 0.16. The clamp keeps alpha within the range QColor accepts.
    const int alpha = static_cast<int>(std::clamp(shine * (1.0 - y / 130.0) * 255.0, 0.0, 255.0));
    p.setBrush(QColor(255, 250, 230, alpha));
    const double size = (i % 7 == 0) ? 1.6 : 0.9;
    p.drawEllipse(QPointF(x, y), size, size);
  }
  // The sun's corona breathes, and a skein of geese passes in front of it.
  {
    const QPointF sun(338, 246);
    const double pulse = 0.5 + 0.5 * cycle(t, 3);
    // Gradient and ellipse use the same radius, so the glow reaches zero alpha at its edge and
    // shows no rim.
    QRadialGradient corona(sun, 60 + 14 * pulse);
    corona.setColorAt(0.0, QColor(255, 250, 220, static_cast<int>(120 + 90 * pulse)));
    corona.setColorAt(0.55, QColor(255, 210, 140, static_cast<int>(40 + 60 * pulse)));
    corona.setColorAt(1.0, QColor(255, 180, 110, 0));
    p.setBrush(corona);
    p.drawEllipse(sun, 60 + 14 * pulse, 60 + 14 * pulse);
    const double u = cyclePosition(t, 1, 0.6);
    for (int i = 0; i < 7; ++i) {
      // The middle bird, i = 3, leads and the outermost trail by 27. With u near 1 the leader is
      // at 680 and the last birds at 653, all past the right edge of a picture 640 wide, so the
      // jump back to the left is not seen.
      const double lag = std::abs(i - 3) * 9.0;
      const QPointF goose(-40 + 720 * u - lag, 206 + (i - 3) * 3.0 + std::abs(i - 3) * 2.0);
      drawGull(p, goose, 4.0, cycle(t, 30, i * 0.11));
    }
  }
  // Clouds drift to and fro, lit pink from below by the low sun.
  struct Cloud {
    // x and y are the resting place, drift is the sideways swing in pixels, and phase shifts the
    // cloud within its cycle so that the clouds do not move as one.
    double x, y, scale, drift, phase;
  };
  static constexpr Cloud kClouds[] = {{60, 52, 0.9, 14, 0.0},  {250, 36, 1.2, 18, 0.3},
                                      {470, 70, 1.0, 16, 0.6}, {380, 150, 0.7, 12, 0.15},
                                      {560, 30, 0.8, 15, 0.8}, {170, 180, 0.6, 10, 0.45}};
  for (const Cloud& c : kClouds) {
    const QPointF at(c.x + c.drift * cycle(t, 1, c.phase), c.y + 2.0 * cycle(t, 2, c.phase));
    // Lower clouds are warmer. The one at y = 150 gets 0.75, so its body is (165, 112, 150) and
    // its lit side (255, 200, 120).
    const double warm = std::clamp(c.y / 200.0, 0.0, 1.0);
    drawCloud(p, at, c.scale, QColor(120 + int(60 * warm), 90 + int(30 * warm), 150),
              QColor(255, 170 + int(40 * warm), 150 - int(40 * warm)));
  }
  // The balloon rises and sinks gently over the sea.
  drawBalloon(p, QPointF(262 + 24 * cycle(t, 1, 0.25), 96 + 12 * cycle(t, 2)));
  // Gulls circle over the town and over the mole.
  for (int i = 0; i < 5; ++i) {
    const bool town = i < 2;
    // The two town gulls circle one way and the three over the mole the other. Steps of 0.2 of a
    // turn keep birds in the same ring apart.
    const double a = 2 * kPi * (cyclePosition(t, 1, i * 0.2)) * (town ? 1 : -1);
    const QPointF centre = town ? QPointF(210, 90) : QPointF(440, 120);
    const double rx = town ? 70 : 90, ry = town ? 22 : 30;
    // Odd-numbered birds fly 10 lower, so the paths within a group do not coincide.
    const QPointF at(centre.x() + rx * std::cos(a), centre.y() + ry * std::sin(a) + 10 * (i % 2));
    drawGull(p, at, 7 + (i % 3), cycle(t, 24 + i * 3, i * 0.3));
  }
}

// Windmill, windows, big wheel and lighthouse are painted in that order at fixed scene
// coordinates, so moving a building in the still layers means changing its numbers here too.
void HarbourScene::drawLandLife(QPainter& p, double t) const {
  // Windmill sails: four arms, one turn every six seconds.
  {
    const QPointF hub(72, 96);
    p.save();
    p.translate(hub);
    p.rotate(360.0 * cyclePosition(t, 2));
    for (int arm = 0; arm < 4; ++arm) {
      p.setPen(QPen(QColor(70, 46, 34), 1.6));
      p.drawLine(QPointF(0, 0), QPointF(0, -34));
      p.setPen(QPen(QColor(90, 60, 40), 0.8));
      p.setBrush(QColor(246, 236, 214, 230));
      p.drawRect(QRectF(1, -34, 8, 26));
      // Each arm is drawn pointing straight up and the axes are then turned a quarter, so one set
      // of coordinates serves all four.
      p.rotate(90);
    }
    p.restore();
    p.setBrush(QColor(60, 40, 30));
    p.drawEllipse(hub, 2.5, 2.5);
  }
  // Windows light up and go dark one after another as the evening goes on.
  p.setPen(Qt::NoPen);
  for (size_t i = 0; i < m_windows.size(); ++i) {
    // Scatters the phases so that neighbours do not switch together: windows 0, 1, 2 and 3 get 0,
    // 37, 74 and 10 hundred-and-firsts. As 101 is prime, the first 101 windows all differ.
    const double phase = static_cast<double>((i * 37) % 101) / 101.0;
    // A window is lit while its position in the cycle is at most 0.72 and is skipped for the rest,
    // leaving the still layer visible there.
    if (cyclePosition(t, 1, phase) > 0.72) continue;
    const int warmth = static_cast<int>(200 + 40 * cycle(t, 3, phase));
    p.setBrush(QColor(255, warmth, 110));
    p.drawRect(m_windows[i]);
  }
  // The big wheel on the mole: twelve gondolas, a twelfth of a turn per loop, so the wheel
  // looks the same at both ends; its lights chase round the rim.
  {
    const QPointF centre(462, 196);
    const double r = 50;
    p.setPen(QPen(QColor(70, 50, 70), 2.0));
    p.drawLine(centre, QPointF(centre.x() - 26, 253));
    p.drawLine(centre, QPointF(centre.x() + 26, 253));
    // A twelfth of a turn is 30 degrees, the angle between two spokes, so at t = 1 every spoke
    // lies where its neighbour was at t = 0.
    const double turn = 2 * kPi / 12 * t;
    p.setPen(QPen(QColor(110, 80, 110), 1.0));
    for (int i = 0; i < 12; ++i) {
      const double a = turn + i * 2 * kPi / 12;
      p.drawLine(centre, QPointF(centre.x() + r * std::cos(a), centre.y() + r * std::sin(a)));
    }
    p.setPen(QPen(QColor(150, 100, 130), 2.4));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(centre, r, r);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 24; ++i) {
      const double a = turn + i * 2 * kPi / 24;
      // The position times 3, cut to a whole number, gives a step of 0, 1 or 2, and every third
      // lamp is lit. Step 0 lights 0, 3, 6; step 1 lights 2, 5, 8; so the pattern runs against the
      // turn of the wheel.
      const bool on = ((i + static_cast<int>(cyclePosition(t, 16) * 3)) % 3) == 0;
      p.setBrush(on ? QColor(255, 250, 180) : QColor(200, 120, 140));
      p.drawEllipse(QPointF(centre.x() + r * std::cos(a), centre.y() + r * std::sin(a)), on ? 2.2 : 1.4,
                    on ? 2.2 : 1.4);
    }
    static const QColor kCars[] = {QColor(230, 70, 70), QColor(70, 150, 230), QColor(250, 200, 70),
                                   QColor(90, 200, 120)};
    for (int i = 0; i < 12; ++i) {
      const double a = turn + i * 2 * kPi / 12;
      // Only the hanging point goes round; the car itself is drawn unrotated just below it and so
      // stays upright.
      const QPointF hang(centre.x() + r * std::cos(a), centre.y() + r * std::sin(a));
      p.setBrush(kCars[i % 4]);
      p.setPen(QPen(QColor(50, 30, 40), 0.8));
      p.drawRoundedRect(QRectF(hang.x() - 4.5, hang.y() + 1, 9, 7), 2, 2);
    }
    p.setBrush(QColor(240, 220, 120));
    p.drawEllipse(centre, 4, 4);
  }
  // The lighthouse lamp turns twice per loop; its beam sweeps across the sky, widest when it
  // points sideways and vanishing as it turns towards or away from the viewer.
  {
    const QPointF lamp(596, 94);
    const double a = 2 * kPi * cyclePosition(t, 2);
    // The sideways part of the lamp's direction: 1 points right, -1 left, 0 straight towards or
    // away from the viewer. Its size drives the length, spread and brightness of the beam.
    const double side = std::cos(a);
    const double strength = std::abs(side);
    const double length = 420 * strength;
    const double dir = side >= 0 ? 1 : -1;
    // Leaves out a beam too short to see, which would also bring the two ends of its gradient
    // almost together.
    if (length > 4) {
      QPainterPath beam;
      beam.moveTo(lamp);
      // The far end is wider than the lamp: at full strength it lies 420 away and reaches from 36
      // above to 30 below.
      beam.lineTo(lamp.x() + dir * length, lamp.y() - 26 - 10 * strength);
      beam.lineTo(lamp.x() + dir * length, lamp.y() + 22 + 8 * strength);
      beam.closeSubpath();
      QLinearGradient bg(lamp, QPointF(lamp.x() + dir * length, lamp.y()));
      bg.setColorAt(0.0, QColor(255, 250, 200, static_cast<int>(170 * strength)));
      bg.setColorAt(1.0, QColor(255, 250, 200, 0));
      p.setPen(Qt::NoPen);
      p.setBrush(bg);
      p.drawPath(beam);
    }
    // A quarter turn out of step with the beam: at a = 90 degrees the beam is gone and the glow
    // has its full radius of 36; at 270 degrees the radius is 16.
    const double facing = 0.5 + 0.5 * std::sin(a);  // brightest when the lamp faces us
    QRadialGradient glow(lamp, 16 + 20 * facing);
    glow.setColorAt(0.0, QColor(255, 255, 230, 255));
    glow.setColorAt(0.4, QColor(255, 236, 150, static_cast<int>(120 + 120 * facing)));
    glow.setColorAt(1.0, QColor(255, 220, 120, 0));
    p.setBrush(glow);
    p.drawEllipse(lamp, 16 + 20 * facing, 16 + 20 * facing);
  }
}

// Draws the pennant and the grass, both fixed at one end and moving at the other.
void HarbourScene::drawHeadlandLife(QPainter& p, double t) const {
  // A pennant on the headland, streaming in the sea wind.
  const QPointF top(552, 186);
  p.setPen(QPen(QColor(50, 40, 40), 1.6));
  p.drawLine(top, QPointF(top.x(), 224));
  QPainterPath pennant;
  pennant.moveTo(top);
  // Two waves of equal speed but different phase; applied to neighbouring control points, they
  // make the cloth ripple instead of swinging as a whole.
  const double f1 = 3.0 * cycle(t, 8), f2 = 3.0 * cycle(t, 8, 0.3);
  // The first curve follows the upper edge to the tip, 30 to the left, and the second returns
  // along the lower edge. The two corners at the pole carry no wave term and stay put.
  pennant.cubicTo(top.x() - 10, top.y() + f1, top.x() - 20, top.y() + 4 + f2, top.x() - 30, top.y() + 7 + f1);
  pennant.cubicTo(top.x() - 20, top.y() + 12 + f2, top.x() - 10, top.y() + 12 + f1, top.x(), top.y() + 14);
  pennant.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(40, 110, 200));
  p.drawPath(pennant);
  // Tufts of grass on the cliff.
  p.setPen(QPen(QColor(96, 130, 64), 1.4, Qt::SolidLine, Qt::RoundCap));
  for (int i = 0; i < 9; ++i) {
    // The tufts climb to the right with the slope, from (560, 214) to about (632, 180). The phase
    // step between them makes a gust seem to pass along the row.
    const QPointF base(560 + i * 9.0, 214 - i * 4.2);
    const double bend = 3.0 * cycle(t, 4, i * 0.12);
    p.drawLine(base, QPointF(base.x() + bend, base.y() - 8));
    p.drawLine(base, QPointF(base.x() + bend - 3, base.y() - 6));
  }
}

// Later items cover earlier ones: sun glitter, wave crests, fish, foam, sailing boat, steamer,
// rowing boats. For glitter and crests, row runs from 0 at the far end to almost 1 near the viewer
// and sets their size.
void HarbourScene::drawWaterLife(QPainter& p, double t) const {
  // The sun's path on the water: short bright dashes that shimmer.
  p.setPen(Qt::NoPen);
  for (int i = 0; i < 60; ++i) {
    // 53 and 120 share no factor, so the 60 dashes get 60 different rows, in scattered order.
    const double row = static_cast<double>((i * 53) % 120) / 120.0;
    const double y = kHorizon + 3 + row * 120;
    const double spread = 14 + row * 60;
    // The first cycle call has its time fixed at 0, so it only gives each dash a constant place
    // across the path. The second moves with t and makes the dash sway by a few pixels.
    const double x = 338 + spread * cycle(0, 1, i * 0.173) + 6 * cycle(t, 5, i * 0.31);
    const double shine = 0.5 + 0.5 * cycle(t, 7 + i % 4, i * 0.21);
    p.setBrush(QColor(255, 236, 170, static_cast<int>(230 * shine * (1.0 - row * 0.5))));
    // Nearer dashes are larger: row 0 gives 4 x 1.5 and row 0.5 gives 9 x 2.25. Half the length is
    // taken off x to keep the dash centred.
    p.drawRoundedRect(QRectF(x - (4 + row * 10) / 2, y, 4 + row * 10, 1.5 + row * 1.5), 1, 1);
  }
  // Crests of small waves rolling across the bay.
  for (int i = 0; i < 46; ++i) {
    // 29 and 46 share no factor, so each of the 46 rows is used exactly once.
    const double row = static_cast<double>((i * 29) % 46) / 46.0;
    const double y = kHorizon + 8 + row * 122;
    const double x = std::fmod(i * 97.0 + 640.0 * cyclePosition(t, 1 + i % 2, i * 0.07), 700.0) - 30;
    const double len = 8 + row * 26;
    // Nearer crests are stronger and thicker: row 0.5 gives alpha 120, width 1.5 and length 21.
    p.setPen(QPen(QColor(200, 220, 240, static_cast<int>(80 + 80 * row)), 1.0 + row));
    p.drawLine(QPointF(x, y), QPointF(x + len, y));
  }
  // A fish leaps once per loop near the moored boats.
  {
    const double u = cyclePosition(t, 1, 0.35);
    // The leap fills the first 0.12 of the cycle, and nothing is drawn for the rest of it.
    if (u < 0.12) {
      const double k = u / 0.12;
      // k runs from 0 to 1 over the leap and the sine gives the arc: halfway, the fish is at (170,
      // 312), 40 above where it left the water.
      const QPointF at(150 + 40 * k, 352 - 40 * std::sin(kPi * k));
      p.save();
      p.translate(at);
      // Nose up by 60 degrees at the start, level at the top, nose down by 60 at the end. The fish
      // faces right, with its tail on the negative side.
      p.rotate(-60 + 120 * k);
      p.setPen(QPen(QColor(40, 60, 80), 0.8));
      p.setBrush(QColor(190, 210, 220));
      p.drawEllipse(QPointF(0, 0), 9, 3.5);
      QPainterPath tail;
      tail.moveTo(-8, 0);
      tail.lineTo(-14, -4);
      tail.lineTo(-14, 4);
      tail.closeSubpath();
      p.drawPath(tail);
      p.restore();
    }
  }
  // Foam breaking at the foot of the headland.
  for (int i = 0; i < 8; ++i) {
    // The eight patches are an eighth of a cycle apart, so some are always forming while others
    // fade. Each grows as it turns transparent, which hides its return to the start.
    const double u = cyclePosition(t, 3, i / 8.0);
    const QPointF foam(500 + i * 17.0, 264 + (i % 3) * 1.5 - 5.0 * std::sin(kPi * u));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(250, 250, 255, static_cast<int>(200 * (1.0 - u))));
    p.drawEllipse(foam, 2 + 5 * u, 1.5 + 3 * u);
  }
  // The sailing boat crosses the bay once per loop, heeling in the swell.
  {
    const double u = cyclePosition(t, 1, 0.1);
    // Runs from x = -70 to 710. The hull reaches 34 ahead and 30 behind, so at both ends it is
    // outside a picture 640 wide and the restart goes unseen.
    const QPointF at(-70 + 780 * u, 330 + 2.5 * cycle(t, 6));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 30, 60, 90));
    // The shadow on the water must be painted before the boat, which overlaps it.
    p.drawEllipse(QPointF(at.x(), at.y() + 12), 36, 4);
    drawSailboat(p, at, 4 + 3 * cycle(t, 6, 0.25), true);
  }
  // A far steamer on the horizon rides at anchor, smoke rising.
  {
    // at is the middle of the waterline; hull, deckhouse, funnel and smoke are all placed from it
    // and so bob together.
    const QPointF at(258, kHorizon - 2 + 1.0 * cycle(t, 3));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 40, 60));
    p.drawRect(QRectF(at.x() - 22, at.y() - 5, 44, 5));
    p.drawRect(QRectF(at.x() - 12, at.y() - 9, 20, 4));
    p.setBrush(QColor(170, 40, 40));
    p.drawRect(QRectF(at.x() - 2, at.y() - 15, 5, 6));
    for (int i = 0; i < 5; ++i) {
      // Five puffs spaced a fifth of a cycle apart make a steady plume. Each drifts 18 left and 20
      // up while it grows and fades out.
      const double u = cyclePosition(t, 2, i / 5.0);
      p.setBrush(QColor(200, 180, 190, static_cast<int>(150 * (1 - u))));
      p.drawEllipse(QPointF(at.x() + 1 - 18 * u, at.y() - 17 - 20 * u), 2 + 5 * u, 2 + 4 * u);
    }
  }
  // Two rowing boats moored by the quay, rocking.
  drawRowingBoat(p, QPointF(96, 384 + 1.5 * cycle(t, 4)), 3 * cycle(t, 4, 0.2), QColor(60, 110, 170));
  // Half a cycle behind the first boat in both bobbing and rolling, so the two do not move in
  // step.
  drawRowingBoat(p, QPointF(244, 388 + 1.5 * cycle(t, 4, 0.5)), 3 * cycle(t, 4, 0.7), QColor(220, 180, 60));
  p.setPen(QPen(QColor(60, 50, 40), 1.0));
  // The mooring ropes do not follow the rocking. Each starts 22 to the right of its boat's x, so
  // moving a boat means moving its rope as well.
  p.drawLine(QPointF(118, 382), QPointF(120, kQuayTop + 4));
  p.drawLine(QPointF(266, 386), QPointF(262, kQuayTop + 4));
}

// The nearest layer of moving figures. Most blocks set their own pen and brush, since the ones
// before leave theirs behind; drawPerson restores the painter itself.
void HarbourScene::drawQuayLife(QPainter& p, double t) const {
  // Lamp glows, each flickering a little.
  for (int i = 0; i < 2; ++i) {
    const QPointF lamp(i == 0 ? 120 : 500, kQuayTop - 70);
    // The lamps flicker 9 and 13 times per loop. The pools of light below use the same count and
    // phase, and both must change together or light and lamp fall out of step.
    const double f = 0.85 + 0.15 * cycle(t, 9 + 4 * i, i * 0.4);
    QRadialGradient glow(lamp, 40 * f);
    glow.setColorAt(0.0, QColor(255, 246, 200, 255));
    glow.setColorAt(0.2, QColor(255, 220, 130, 200));
    glow.setColorAt(1.0, QColor(255, 200, 100, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(lamp, 40 * f, 40 * f);
  }
  // Pools of lamplight on the boardwalk, flickering with the flames.
  for (int i = 0; i < 2; ++i) {
    const QPointF pool(i == 0 ? 120 : 500, 452);
    const double f = 0.8 + 0.2 * cycle(t, 9 + 4 * i, i * 0.4);
    QRadialGradient light(pool, 80);
    light.setColorAt(0.0, QColor(255, 220, 140, static_cast<int>(130 * f)));
    light.setColorAt(1.0, QColor(255, 200, 120, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(light);
    p.drawEllipse(pool, 80, 26);
  }
  // A pigeon pecking at crumbs by the barrels.
  {
    // Negative values are cut to 0, so the pigeon rests with its head up between pecks.
    const double peck = std::max(0.0, cycle(t, 10));
    const QPointF body(30, 466);
    p.setPen(QPen(QColor(50, 50, 60), 0.8));
    p.setBrush(QColor(150, 150, 170));
    p.drawEllipse(body, 9, 6);
    p.setBrush(QColor(120, 130, 160));
    p.drawEllipse(QPointF(body.x() + 8, body.y() - 5 + 6 * peck), 4, 4);
    p.setPen(QPen(QColor(230, 150, 60), 1.4));
    // At a full peck the head drops by 6 and the tip of the beak by 7, so the beak tilts further
    // down.
    p.drawLine(QPointF(body.x() + 12, body.y() - 5 + 6 * peck),
               QPointF(body.x() + 15, body.y() - 4 + 7 * peck));
    p.setPen(QPen(QColor(200, 100, 80), 1.2));
    p.drawLine(QPointF(body.x() - 1, body.y() + 5), QPointF(body.x() - 2, body.y() + 10));
    p.drawLine(QPointF(body.x() + 3, body.y() + 5), QPointF(body.x() + 4, body.y() + 10));
  }
  // A walker strolls along the boardwalk and turns at each end.
  {
    // Goes from x = 160 at t = 0 to 420 at t = 0.5 and back, slowing down at both ends.
    const double x = 290 - 130 * std::cos(2 * kPi * t);
    // Follows the rate of change of x: its sign gives the walking direction and its size the
    // length of the stride. It is 0 at the turning points, so the legs are together when the
    // figure flips round.
    const double speed = std::sin(2 * kPi * t);
    drawPerson(p, QPointF(x, 446), std::abs(speed) * cycle(t, 14), speed >= 0, QColor(60, 90, 170),
               QColor(40, 40, 60));
  }
  // A second figure waves from the far end of the quay.
  {
    const QPointF feet(436, 440);
    // Stands still with a stride of 0, facing left. The waving arm is added on top afterwards, in
    // the same pen style and darkened coat colour that drawPerson uses for arms.
    drawPerson(p, feet, 0.0, false, QColor(200, 70, 90), QColor(240, 220, 120));
    const double wave = 0.5 + 0.5 * cycle(t, 6);
    p.setPen(QPen(QColor(200, 70, 90).darker(150), 2.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(feet.x(), feet.y() - 36), QPointF(feet.x() + 6 + 6 * wave, feet.y() - 54));
  }
  // The fisherman at the end of the quay, his float bobbing.
  {
    const QPointF seat(604, 430);
    p.setPen(QPen(QColor(30, 20, 20), 1.0));
    p.setBrush(QColor(70, 110, 60));
    p.drawRoundedRect(QRectF(seat.x() - 7, seat.y() - 24, 14, 20), 4, 4);
    p.setBrush(QColor(240, 200, 170));
    p.drawEllipse(QPointF(seat.x(), seat.y() - 29), 5, 5);
    p.setBrush(QColor(220, 180, 60));
    // drawChord takes sixteenths of a degree, so this is the upper half of the ellipse, making a
    // domed hat with a flat brim line.
    p.drawChord(QRectF(seat.x() - 9, seat.y() - 38, 18, 12), 0, 180 * 16);
    p.setPen(QPen(QColor(40, 30, 30), 3.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(seat.x() - 2, seat.y() - 4), QPointF(seat.x() - 10, seat.y() + 10));
    const double bob = 2.0 * cycle(t, 5);
    // The tip of the rod follows the float by half its movement, so the rod seems to give. The
    // line is drawn between these two points and stays attached at both ends.
    const QPointF rodTip(seat.x() - 62, seat.y() - 70 + bob * 0.5);
    p.setPen(QPen(QColor(90, 60, 30), 2.0));
    p.drawLine(QPointF(seat.x() - 4, seat.y() - 14), rodTip);
    const QPointF floatAt(520, 372 + bob);
    p.setPen(QPen(QColor(230, 230, 230, 160), 0.8));
    p.drawLine(rodTip, floatAt);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(240, 60, 40));
    p.drawEllipse(floatAt, 2.5, 2.5);
    p.setPen(QPen(QColor(220, 230, 250, 120), 1.0));
    // The ring spreads from radius 4 to 10, five times per loop like the bobbing, and is flattened
    // to 0.3 to lie on the water.
    const double ring = 4 + 6 * cyclePosition(t, 5);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(floatAt.x(), floatAt.y() + 2), ring, ring * 0.3);
  }
  // A cat on the barrels flicks its tail.
  {
    const QPointF cat(82, kQuayTop + 2);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 34, 40));
    p.drawEllipse(QPointF(cat.x(), cat.y() - 6), 8, 6);
    p.drawEllipse(QPointF(cat.x() + 7, cat.y() - 14), 5, 4.5);
    QPainterPath ears;
    ears.moveTo(cat.x() + 3, cat.y() - 16);
    ears.lineTo(cat.x() + 4, cat.y() - 22);
    ears.lineTo(cat.x() + 7, cat.y() - 17);
    // Starts the second ear as a separate triangle; filling closes both.
    ears.moveTo(cat.x() + 7, cat.y() - 17);
    ears.lineTo(cat.x() + 10, cat.y() - 22);
    ears.lineTo(cat.x() + 11, cat.y() - 16);
    p.drawPath(ears);
    const double flick = cycle(t, 4);
    QPainterPath tail;
    tail.moveTo(cat.x() - 7, cat.y() - 4);
    // The root of the tail and the first control point stay fixed while the second moves by 6 and
    // the tip by 8, so the tail curls from the end.
    tail.cubicTo(cat.x() - 16, cat.y() - 2, cat.x() - 16 + 6 * flick, cat.y() - 14, cat.x() - 12 + 8 * flick,
                 cat.y() - 20);
    p.setPen(QPen(QColor(40, 34, 40), 2.6, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(tail);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(240, 220, 80));
    p.drawEllipse(QPointF(cat.x() + 9, cat.y() - 15), 1.0, 1.0);
  }
  // Flowers in the boxes sway in the breeze off the sea.
  static const QColor kPetals[] = {QColor(240, 60, 90), QColor(250, 250, 250), QColor(200, 90, 230),
                                   QColor(250, 150, 40)};
  // Runs on across the boxes instead of restarting, so the second box begins with k = 6: colour 2
  // and a sway phase that carries on from the first box.
  int k = 0;
  for (double box : {150.0, 250.0, 540.0}) {
    for (int i = 0; i < 6; ++i, ++k) {
      const double sway = 3.0 * cycle(t, 3, k * 0.09);
      // Six flowers 9.5 apart, the first 6 and the last 53.5 from the left edge of the box.
      drawFlower(p, QPointF(box + 6 + i * 9.5, 453), sway, kPetals[k % 4]);
    }
  }
}
