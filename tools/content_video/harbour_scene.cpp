/*
 * Paints an animated evening harbour as a loop of frames. The sky, the land and the quay are each
 * painted once, at construction, into full-size images, and every frame stacks these with moving
 * parts drawn between them. The order carries meaning: whatever is on the target before
 * reflectWater runs is mirrored in the sea, and whatever comes later lies on top of the water
 * unmirrored. Painting the land also records the window rectangles in m_windows, so that lit ones
 * can be drawn per frame. Scattered details come from generators with fixed seeds, which gives the
 * same harbour on every run.
 */
#include "harbour_scene.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>
#include <vector>

#include "scene_math.h"

namespace {

// A fixed generator for the scattering of windows, stones and planks.
class Scatter {
 public:
  // The seed fixes the whole sequence, so one extra or missing draw anywhere shifts every later
  // value taken from the same generator.
  explicit Scatter(uint32_t seed) : m_state(seed) {}
  double next() {
    // The unsigned arithmetic wraps modulo 2^32, which the generator relies on; a signed type
    // would overflow with undefined behaviour.
    m_state = m_state * 214013u + 2531011u;
    // Fifteen of the upper bits give a value from 0 up to, but not including, 1. With seed 17 the
    // first state is 6169232, which shifts down to 94 and yields about 0.0029.
    return static_cast<double>((m_state >> 16) & 0x7FFF) / 32768.0;
  }
  double range(double lo, double hi) { return lo + (hi - lo) * next(); }

 private:
  uint32_t m_state;
};

// The sky needs no alpha, because it is the bottom layer and covers whatever the target held from
// the frame before.
QImage drawSky() {
  QImage sky(HarbourScene::kWidth, HarbourScene::kHeight, QImage::Format_RGB32);
  QPainter p(&sky);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient g(0, 0, 0, HarbourScene::kHorizon);
  g.setColorAt(0.0, QColor(22, 26, 78));
  g.setColorAt(0.35, QColor(78, 58, 128));
  g.setColorAt(0.62, QColor(196, 92, 112));
  g.setColorAt(0.84, QColor(250, 150, 84));
  g.setColorAt(1.0, QColor(255, 214, 128));
  p.fillRect(sky.rect(), g);

  // The sun, half a disc above the sea, with its glow.
  const QPointF sun(338, 246);
  QRadialGradient glow(sun, 170);
  glow.setColorAt(0.0, QColor(255, 236, 170, 200));
  glow.setColorAt(0.25, QColor(255, 190, 110, 110));
  // The last stop is fully transparent, so the glow fades out before the edge of its ellipse and
  // leaves no visible rim.
  glow.setColorAt(1.0, QColor(255, 160, 90, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(glow);
  p.drawEllipse(sun, 170, 170);
  QRadialGradient disc(sun, 34);
  disc.setColorAt(0.0, QColor(255, 252, 220));
  disc.setColorAt(0.8, QColor(255, 226, 140));
  disc.setColorAt(1.0, QColor(255, 190, 100));
  p.setBrush(disc);
  p.drawEllipse(sun, 34, 34);

  // Far mountains behind the town, blue with distance, snow on the two high peaks.
  QPainterPath range;
  range.moveTo(0, 190);
  const double peaks[][2] = {{40, 150},  {95, 176},  {150, 128}, {205, 170},
                             {250, 196}, {300, 226}, {330, 262}};
  for (const auto& pk : peaks)
    range.lineTo(pk[0], pk[1]);
  range.lineTo(0, 262);
  range.closeSubpath();
  QLinearGradient mg(0, 120, 0, 262);
  mg.setColorAt(0.0, QColor(112, 88, 150));
  mg.setColorAt(1.0, QColor(168, 110, 142));
  p.setBrush(mg);
  p.drawPath(range);
  p.setBrush(QColor(240, 220, 236));
  // These two points repeat entries of the peaks table; if a peak moves there, its snow has to
  // move here too.
  for (const auto& pk : {QPointF(40, 150), QPointF(150, 128)}) {
    QPainterPath snow;
    snow.moveTo(pk);
    snow.lineTo(pk.x() - 16, pk.y() + 16);
    snow.lineTo(pk.x() - 6, pk.y() + 12);
    snow.lineTo(pk.x() + 2, pk.y() + 18);
    snow.lineTo(pk.x() + 10, pk.y() + 11);
    snow.lineTo(pk.x() + 16, pk.y() + 13);
    snow.closeSubpath();
    p.drawPath(snow);
  }
  return sky;
}

// Draws one house standing on base and appends its windows to the list in picture coordinates. It
// takes one draw from s per window place, so the size of a house also affects the random values of
// the houses after it.
void drawHouse(QPainter& p, double x, double base, double w, double h, QColor wall, QColor roof, Scatter& s,
               std::vector<QRectF>& windows) {
  p.setPen(QPen(QColor(60, 30, 40), 1.0));
  p.setBrush(wall);
  p.drawRect(QRectF(x, base - h, w, h));
  QPainterPath r;
  r.moveTo(x - 3, base - h);
  r.lineTo(x + w / 2, base - h - w * 0.45);
  r.lineTo(x + w + 3, base - h);
  r.closeSubpath();
  p.setBrush(roof);
  p.drawPath(r);
  // Windows are dark here; the lit ones are drawn per frame.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(70, 44, 60));
  // The limits keep each 4 by 5 window inside the wall. A house 20 wide and 20 high has one row,
  // at 5 below the eaves, with places at 4 and 13 from the left; at a height of 26 a second row
  // fits.
  for (double wy = base - h + 5; wy < base - 8; wy += 10)
    for (double wx = x + 4; wx < x + w - 6; wx += 9)
      if (s.next() < 0.75) {
        p.drawRect(QRectF(wx, wy, 4, 5));
        windows.push_back(QRectF(wx, wy, 4, 5));
      }
}

QImage drawLand(std::vector<QRectF>& windows) {
  QImage land(HarbourScene::kWidth, HarbourScene::kHeight, QImage::Format_ARGB32_Premultiplied);
  // A new QImage has undefined contents, so it must be cleared before painting; the transparent
  // parts let the sky and its moving things show through.
  land.fill(Qt::transparent);
  QPainter p(&land);
  p.setRenderHint(QPainter::Antialiasing);

  // The hill of the town: green-brown in the evening light.
  QPainterPath hill;
  hill.moveTo(0, 132);
  hill.cubicTo(50, 110, 110, 118, 160, 160);
  hill.cubicTo(200, 192, 240, 236, 290, 262);
  hill.lineTo(0, 262);
  hill.closeSubpath();
  QLinearGradient hg(0, 110, 120, 262);
  hg.setColorAt(0.0, QColor(110, 120, 64));
  hg.setColorAt(1.0, QColor(58, 70, 44));
  p.setPen(Qt::NoPen);
  p.setBrush(hg);
  p.drawPath(hill);

  // Houses climbing the hill, each row in front of the one above.
  Scatter s(17);
  const QColor walls[] = {QColor(236, 196, 140), QColor(220, 150, 120), QColor(240, 224, 190),
                          QColor(190, 170, 200), QColor(244, 206, 110), QColor(200, 210, 170)};
  const QColor roofs[] = {QColor(168, 60, 46), QColor(140, 48, 40), QColor(96, 64, 80), QColor(186, 84, 52)};
  int k = 0;
  // Rows go from the top of the hill downwards, so that later houses cover the feet of the earlier
  // ones.
  for (double row = 0; row < 4; ++row) {
    for (double x = 8 + row * 14; x < 250 - row * 20; x += s.range(26, 36)) {
      // The ground drops by 24 per row and slopes down to the right beyond x = 120: row 1 at x =
      // 200 gives 150 + 24 + 44 = 218.
      const double ground = std::min(262.0, 150 + row * 24 + std::max(0.0, (x - 120) * 0.55));
      // The left part of the top row stays free for the windmill and the church. The loop step
      // still draws from s, but k does not advance.
      if (x < 140 && row == 0) continue;
      const double w = s.range(18, 26);
      // The width is drawn beforehand, which leaves a single random draw among the arguments; C++
      // does not fix the order in which arguments are evaluated, so two draws here could swap.
      // Walls and roofs step through their tables differently, and a pairing returns only after 12
      // houses: k = 5 takes wall 5 and roof 15 % 4 = 3.
      drawHouse(p, x, ground + 10, w, s.range(16, 26), walls[k % 6], roofs[(k * 3) % 4], s, windows);
      ++k;
    }
  }
  // The church with its spire and clock.
  p.setPen(QPen(QColor(60, 30, 40), 1.0));
  p.setBrush(QColor(230, 214, 186));
  p.drawRect(QRectF(112, 150, 40, 36));
  p.drawRect(QRectF(150, 108, 18, 78));
  QPainterPath spire;
  spire.moveTo(146, 108);
  spire.lineTo(159, 66);
  spire.lineTo(172, 108);
  spire.closeSubpath();
  p.setBrush(QColor(74, 96, 110));
  p.drawPath(spire);
  p.setBrush(QColor(250, 246, 230));
  p.drawEllipse(QPointF(159, 122), 6, 6);
  p.setPen(QPen(QColor(30, 30, 40), 1.2));
  p.drawLine(QPointF(159, 122), QPointF(159, 117.5));
  p.drawLine(QPointF(159, 122), QPointF(162.5, 123));

  // The windmill tower on the crest; its sails turn per frame.
  p.setPen(QPen(QColor(60, 40, 30), 1.0));
  p.setBrush(QColor(226, 210, 180));
  QPainterPath tower;
  tower.moveTo(60, 126);
  tower.lineTo(84, 126);
  tower.lineTo(80, 92);
  tower.lineTo(64, 92);
  tower.closeSubpath();
  p.drawPath(tower);
  p.setBrush(QColor(120, 60, 44));
  p.drawEllipse(QRectF(62, 84, 20, 14));
  p.setBrush(QColor(70, 44, 40));
  p.drawRect(QRectF(69, 114, 6, 12));

  // The mole in the middle distance, with the fair's tents.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(84, 60, 70));
  p.drawRect(QRectF(392, 252, 140, 10));
  const QColor tentA[] = {QColor(220, 60, 60), QColor(60, 110, 200), QColor(240, 190, 60)};
  for (int i = 0; i < 3; ++i) {
    // The tents start at 398, 438 and 498; the extra 20 leaves a wider gap before the third.
    const double x = 398 + i * 40 + (i == 2 ? 20 : 0);
    QPainterPath tent;
    tent.moveTo(x, 253);
    tent.lineTo(x + 12, 236);
    tent.lineTo(x + 24, 253);
    tent.closeSubpath();
    p.setBrush(tentA[i]);
    p.drawPath(tent);
    p.setBrush(QColor(250, 240, 220));
    QPainterPath stripe;
    stripe.moveTo(x + 8, 253);
    stripe.lineTo(x + 12, 236);
    stripe.lineTo(x + 16, 253);
    stripe.closeSubpath();
    p.drawPath(stripe);
  }

  // The headland: layered rock, darker at its foot, with grass on top.
  QPainterPath rock;
  rock.moveTo(640, 170);
  rock.lineTo(600, 200);
  rock.cubicTo(572, 206, 552, 214, 540, 232);
  rock.lineTo(512, 248);
  rock.lineTo(500, 262);
  rock.lineTo(640, 262);
  rock.closeSubpath();
  QLinearGradient rg(520, 180, 640, 262);
  rg.setColorAt(0.0, QColor(132, 96, 88));
  rg.setColorAt(1.0, QColor(70, 48, 56));
  p.setBrush(rg);
  p.drawPath(rock);
  p.setPen(QPen(QColor(60, 40, 48), 1.0));
  for (int i = 0; i < 6; ++i)
    p.drawLine(QPointF(520 + i * 18, 262 - i * 2), QPointF(548 + i * 16, 226 - i * 5));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(84, 110, 60));
  QPainterPath grass;
  grass.moveTo(640, 166);
  grass.lineTo(598, 198);
  grass.lineTo(606, 200);
  grass.lineTo(640, 176);
  grass.closeSubpath();
  p.drawPath(grass);

  // The lighthouse: white with red bands, a gallery and the lantern room.
  const double lx = 596, top = 104, bottom = 200;
  QPainterPath body;
  body.moveTo(lx - 13, bottom);
  body.lineTo(lx - 8, top);
  body.lineTo(lx + 8, top);
  body.lineTo(lx + 13, bottom);
  body.closeSubpath();
  QLinearGradient lg(lx - 13, 0, lx + 13, 0);
  lg.setColorAt(0.0, QColor(200, 190, 200));
  lg.setColorAt(0.4, QColor(255, 250, 244));
  lg.setColorAt(1.0, QColor(170, 150, 170));
  p.setBrush(lg);
  p.drawPath(body);
  p.save();
  // The bands are plain rectangles wider than the tower, and the clip trims them to its taper. It
  // must be lifted again before the gallery, which is wider than the top of the body.
  p.setClipPath(body);
  p.setBrush(QColor(200, 40, 48));
  // This gives three bands, at y = 120, 150 and 180.
  for (double y = top + 16; y < bottom; y += 30)
    p.drawRect(QRectF(lx - 20, y, 40, 14));
  p.restore();
  p.setBrush(QColor(40, 36, 48));
  p.drawRect(QRectF(lx - 12, top - 4, 24, 4));
  // Between this bar and the gallery, from y = 86 to 100, nothing is painted, so the lantern room
  // stays open to what lies behind.
  p.drawRect(QRectF(lx - 7, top - 20, 14, 2));
  QPainterPath cap;
  cap.moveTo(lx - 9, top - 20);
  cap.lineTo(lx, top - 30);
  cap.lineTo(lx + 9, top - 20);
  cap.closeSubpath();
  p.setBrush(QColor(180, 40, 44));
  p.drawPath(cap);
  p.setBrush(QColor(40, 36, 48));
  p.drawRect(QRectF(lx - 1, top - 36, 2, 6));
  return land;
}

// The quay is opaque from kQuayTop down, but the layer spans the whole picture because the lamp
// posts rise above that edge. Its shapes assume a picture 640 wide and 480 high.
QImage drawQuay() {
  QImage quay(HarbourScene::kWidth, HarbourScene::kHeight, QImage::Format_ARGB32_Premultiplied);
  quay.fill(Qt::transparent);
  QPainter p(&quay);
  p.setRenderHint(QPainter::Antialiasing);
  const int top = HarbourScene::kQuayTop;
  // Stone wall facing the water.
  QLinearGradient wall(0, top, 0, top + 30);
  wall.setColorAt(0.0, QColor(150, 120, 110));
  wall.setColorAt(1.0, QColor(90, 70, 72));
  p.fillRect(QRectF(0, top, 640, 30), wall);
  Scatter s(99);
  p.setPen(QPen(QColor(70, 54, 56), 1.0));
  for (int row = 0; row < 3; ++row) {
    const double y = top + row * 10;
    p.drawLine(QPointF(0, y), QPointF(640, y));
    // The middle course starts 14 further right, so that its first joint does not line up with
    // those above and below.
    for (double x = (row % 2) * 14; x < 640; x += s.range(22, 34))
      p.drawLine(QPointF(x, y), QPointF(x, y + 10));
  }
  // Boardwalk of warm planks, seen from above at a slant.
  QLinearGradient deck(0, top + 30, 0, 480);
  deck.setColorAt(0.0, QColor(150, 96, 56));
  deck.setColorAt(1.0, QColor(100, 58, 34));
  p.fillRect(QRectF(0, top + 30, 640, 480 - top - 30), deck);
  p.setPen(QPen(QColor(70, 40, 24), 1.2));
  // The gaps widen towards the viewer to suggest perspective: the first line lies 36 below top,
  // the next 11.16 further down, the one after that 11.83.
  for (double y = top + 36; y < 480; y += 9 + (y - top) * 0.06)
    p.drawLine(QPointF(0, y), QPointF(640, y));
  for (int i = 0; i < 40; ++i) {
    const double y = top + 32 + s.range(0, 50);
    const double x = s.range(0, 640);
    p.drawLine(QPointF(x, y), QPointF(x, y + 6));
  }
  // Bollards, barrels, a bench and flower boxes: landmarks along the quay.
  p.setPen(QPen(QColor(30, 24, 30), 1.0));
  for (double x : {40.0, 300.0, 470.0}) {
    p.setBrush(QColor(50, 46, 56));
    p.drawRoundedRect(QRectF(x, top + 14, 14, 20), 4, 4);
  }
  for (int i = 0; i < 3; ++i) {
    // The third barrel is shifted to x = 92 and raised by 22, so it overlaps the upper right of
    // the second and is painted over it.
    const QRectF barrel(58 + i * 22 - (i == 2 ? 10 : 0), top + 26 - (i == 2 ? 22 : 0), 22, 28);
    QLinearGradient bg(barrel.left(), 0, barrel.right(), 0);
    bg.setColorAt(0.0, QColor(90, 50, 26));
    bg.setColorAt(0.5, QColor(176, 112, 60));
    bg.setColorAt(1.0, QColor(90, 50, 26));
    p.setBrush(bg);
    p.drawRoundedRect(barrel, 6, 6);
    p.setPen(QPen(QColor(60, 60, 70), 2.0));
    p.drawLine(QPointF(barrel.left() + 1, barrel.top() + 7), QPointF(barrel.right() - 1, barrel.top() + 7));
    p.drawLine(QPointF(barrel.left() + 1, barrel.bottom() - 7),
               QPointF(barrel.right() - 1, barrel.bottom() - 7));
    // The hoops changed the pen; the thin outline is put back for the next barrel and for
    // everything drawn after the loop.
    p.setPen(QPen(QColor(30, 24, 30), 1.0));
  }
  // Bench.
  p.setBrush(QColor(70, 100, 80));
  p.drawRect(QRectF(360, top + 22, 64, 6));
  p.drawRect(QRectF(360, top + 8, 64, 6));
  p.setBrush(QColor(40, 40, 44));
  p.drawRect(QRectF(364, top + 28, 4, 14));
  p.drawRect(QRectF(416, top + 28, 4, 14));
  // Flower boxes at the front edge.
  for (double x : {150.0, 250.0, 540.0}) {
    p.setBrush(QColor(120, 70, 40));
    p.drawRect(QRectF(x, 452, 60, 20));
  }
  // Lamp posts.
  for (double x : {120.0, 500.0}) {
    p.setBrush(QColor(36, 36, 44));
    p.drawRect(QRectF(x - 2, top - 60, 4, 100));
    p.drawRect(QRectF(x - 6, top + 36, 12, 6));
    p.drawRect(QRectF(x - 8, top - 68, 16, 4));
    p.drawRect(QRectF(x - 6, top - 64, 12, 2));
  }
  return quay;
}

}  // namespace

// Members are initialised in the order the class declares them, not in the order of this list.
// m_windows has to be declared before m_land, since drawLand appends to it.
HarbourScene::HarbourScene() : m_sky(drawSky()), m_land(drawLand(m_windows)), m_quay(drawQuay()) {}

// Works in place on a target with 32-bit pixels and at least kQuayTop rows. It reads only rows
// above kHorizon and writes only rows from kHorizon to kQuayTop - 1, so it never reads back its
// own output.
void HarbourScene::reflectWater(QImage& target, double t) const {
  // The sea shows the picture above the horizon upside down, softened across, swaying in
  // slow horizontal waves, banded by the ripples and tinted with the water's own colour,
  // deeper towards the viewer.
  const int width = target.width();
  // One extra entry of three channels stays zero at the front, so a span starting at pixel 0 needs
  // no special case.
  std::vector<int> sum(static_cast<size_t>(width + 1) * 3);
  for (int y = kHorizon; y < kQuayTop; ++y) {
    const double depth = static_cast<double>(y - kHorizon) / (kQuayTop - kHorizon);
    // Both waves grow with depth: their weights go from 1.0 and 0.5 at the horizon towards 7.0 and
    // 2.0 at the quay.
    const double sway =
        (1.0 + 6.0 * depth) * cycle(t, 4, y * 0.035) + (0.5 + 1.5 * depth) * cycle(t, 6, -y * 0.09);
    // The factor 1.1 squeezes the mirrored picture slightly: 20 rows below the horizon the source
    // is kHorizon - 23. The clamp holds the top row if the sea is taller than the picture above it
    // allows.
    const int source = std::clamp(kHorizon - 1 - static_cast<int>((y - kHorizon) * 1.1), 0, kHorizon - 1);
    const auto* from = reinterpret_cast<const QRgb*>(target.constScanLine(source));
    // Running sums of the source row, for a five-pixel softening.
    for (int x = 0; x < width; ++x) {
      sum[3 * (x + 1) + 0] = sum[3 * x + 0] + qRed(from[x]);
      sum[3 * (x + 1) + 1] = sum[3 * x + 1] + qGreen(from[x]);
      sum[3 * (x + 1) + 2] = sum[3 * x + 2] + qBlue(from[x]);
    }
    // scanLine may detach the image and move its pixels, so from must not be used after this; the
    // sums already hold all that is needed.
    auto* to = reinterpret_cast<QRgb*>(target.scanLine(y));
    const int shift = static_cast<int>(std::lround(sway));
    const double band = 0.88 + 0.12 * cycle(t, 5, -y * 0.075);
    // With band at 1 the reflection weighs 150 of 256 at the horizon and close to 80 at the quay.
    // The value must stay within 0 to 256 for the blend below to remain a valid colour.
    const int keep = static_cast<int>((150 - 70 * depth) * band);  // share of the reflection, of 256
    const int wr = static_cast<int>(30 + 10 * depth), wg = static_cast<int>(60 + 20 * depth),
              wb = static_cast<int>(110 + 10 * depth);
    for (int x = 0; x < width; ++x) {
      // The span lo to hi - 1 is clamped to the row, so it shrinks at the edges but keeps at least
      // one pixel, and n is never zero. Without a shift, x = 10 averages pixels 8 to 12, while x =
      // 0 averages only 0 to 2.
      const int lo = std::clamp(x + shift - 2, 0, width - 1),
                hi = std::clamp(x + shift + 2, 0, width - 1) + 1;
      const int n = hi - lo;
      const int r = (sum[3 * hi + 0] - sum[3 * lo + 0]) / n, g = (sum[3 * hi + 1] - sum[3 * lo + 1]) / n,
                b = (sum[3 * hi + 2] - sum[3 * lo + 2]) / n;
      // The two weights add up to 256, which the shift divides out. A red of 200 at the horizon
      // with keep at 150 becomes (30000 + 3180) >> 8 = 129.
      to[x] = qRgb((r * keep + wr * (256 - keep)) >> 8, (g * keep + wg * (256 - keep)) >> 8,
                   (b * keep + wb * (256 - keep)) >> 8);
    }
  }
}

void HarbourScene::drawFrame(QImage& target, int index) const {
  // For an index from 0 upwards t runs from 0 to just below 1, and index kLoopFrames gives 0
  // again, so the animation repeats without a seam.
  const double t = static_cast<double>(index % kLoopFrames) / kLoopFrames;
  {
    // The inner block ends this painter before reflectWater touches the pixels directly, and
    // before a second painter opens on the same image.
    QPainter p(&target);
    p.drawImage(0, 0, m_sky);
    p.setRenderHint(QPainter::Antialiasing);
    drawSkyLife(p, t);
    p.drawImage(0, 0, m_land);
    drawLandLife(p, t);
    drawHeadlandLife(p, t);
  }
  reflectWater(target, t);
  QPainter p(&target);
  // Render hints belong to the painter, so the new one needs antialiasing switched on again.
  p.setRenderHint(QPainter::Antialiasing);
  drawWaterLife(p, t);
  // The quay comes after the water things, so it hides any part of them that reaches below
  // kQuayTop.
  p.drawImage(0, 0, m_quay);
  drawQuayLife(p, t);
}
