/*
 * Paints a small pond scene and synthesizes its sounds in code, then saves them as PNG and WAV
 * files beside two text manifests that name them. writeScenePictures drives the work: the drawing
 * and sound functions return plain images or sample vectors, and the save helpers turn those into
 * files. The functions share no mutable state, just the scene size, the pond's place and the
 * sample rate. A frame's manifest line is built in the same loop pass that saves its picture, so
 * names and positions agree. The folder is made first and the manifests go last, after the files
 * they list.
 */
#include "scene_pictures.h"

#include <QDir>
#include <QFile>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <numbers>
#include <vector>

#include "packer_sources.h"
#include "wave_writer.h"

// A pond at sunrise, 320 x 240: a meadow background, a willow in front, a dragonfly looping
// over the water, a frog hopping between lily pads, a duck swimming round, the sun coming up
// and a rainbow seen through a round window, with croaks, quacks, a splash and a brook.
namespace {

constexpr double kPi = std::numbers::pi;
constexpr int kWidth = 320;
constexpr int kHeight = 240;
// Pond centre and radii in scene pixels. The duck's path is built round this centre as well, with
// radii 70 and 18, so it stays on the water; if the pond shrinks, check that path.
const QPointF kPond(170, 176);
constexpr double kPondRx = 110, kPondRy = 40;

// The fill is needed because a new QImage holds undefined pixels. Pictures that paint a full
// background rectangle first don't go through this helper.
QImage canvas(int w, int h) {
  QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  return image;
}

// Day and night share one geometry, and the flag picks colours and adds stars and a moon. The sky
// covers the whole image first, which also makes the result opaque.
QImage drawMeadow(bool night) {
  QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, 130);
  sky.setColorAt(0.0, night ? QColor(10, 16, 50) : QColor(110, 160, 230));
  sky.setColorAt(1.0, night ? QColor(50, 50, 100) : QColor(255, 214, 170));
  p.fillRect(image.rect(), sky);
  if (night) {
    // A fixed seed gives the same stars on each run. Every star takes two generator steps, one for
    // x in 0..319 and one for y in 0..109; stars that fall behind the hills vanish because the
    // hills are painted later.
    uint32_t seed = 7;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 230));
    for (int i = 0; i < 60; ++i) {
      seed = seed * 214013u + 2531011u;
      const double x = ((seed >> 16) & 0x7FFF) % kWidth;
      seed = seed * 214013u + 2531011u;
      const double y = ((seed >> 16) & 0x7FFF) % 110;
      p.drawEllipse(QPointF(x, y), 0.8, 0.8);
    }
    p.setBrush(QColor(250, 246, 210));
    p.drawEllipse(QPointF(240, 46), 18, 18);
    // A smaller disc in the upper sky colour, shifted 8 right and 6 up, covers part of the moon
    // and leaves a crescent.
    p.setBrush(QColor(10, 16, 50));
    p.drawEllipse(QPointF(248, 40), 16, 16);
  }
  // Far hills, then the nearer meadow.
  QPainterPath far;
  far.moveTo(0, 120);
  far.cubicTo(60, 86, 120, 104, 170, 96);
  far.cubicTo(230, 86, 280, 100, 320, 92);
  far.lineTo(320, 240);
  far.lineTo(0, 240);
  far.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(night ? QColor(30, 50, 60) : QColor(120, 160, 110));
  p.drawPath(far);
  QPainterPath near;
  near.moveTo(0, 140);
  near.cubicTo(80, 124, 200, 136, 320, 126);
  near.lineTo(320, 240);
  near.lineTo(0, 240);
  near.closeSubpath();
  QLinearGradient grass(0, 126, 0, 240);
  grass.setColorAt(0.0, night ? QColor(30, 70, 40) : QColor(110, 190, 80));
  grass.setColorAt(1.0, night ? QColor(14, 40, 20) : QColor(50, 120, 40));
  p.setBrush(grass);
  p.drawPath(near);
  // The pond with a lighter rim of shallow water.
  p.setBrush(night ? QColor(30, 50, 90) : QColor(120, 180, 220));
  p.drawEllipse(kPond, kPondRx + 4, kPondRy + 3);
  QRadialGradient water(kPond, kPondRx);
  water.setColorAt(0.0, night ? QColor(40, 60, 120) : QColor(90, 150, 210));
  water.setColorAt(1.0, night ? QColor(20, 30, 70) : QColor(40, 90, 160));
  p.setBrush(water);
  p.drawEllipse(kPond, kPondRx, kPondRy);
  // Lily pads and reeds.
  for (const QPointF& pad : {QPointF(120, 182), QPointF(200, 170), QPointF(236, 190)}) {
    p.setBrush(night ? QColor(30, 80, 40) : QColor(70, 150, 60));
    // Qt counts these angles in sixteenths of a degree, counterclockwise. Starting at 30 and
    // sweeping 320 leaves a 40-degree notch in the pad. The first two pads lie 6 pixels below the
    // start and end of the frog's leap, so move them together.
    p.drawPie(QRectF(pad.x() - 12, pad.y() - 5, 24, 10), 30 * 16, 320 * 16);
  }
  p.setPen(QPen(night ? QColor(40, 70, 30) : QColor(70, 110, 40), 1.6, Qt::SolidLine, Qt::RoundCap));
  for (int i = 0; i < 14; ++i) {
    const double x = 262 + i * 3.5, base = 190 - i * 1.5;
    p.drawLine(QPointF(x, base), QPointF(x + (i % 3) - 1, base - 26 - (i % 4) * 5));
  }
  // Flowers in the grass.
  p.setPen(Qt::NoPen);
  const QColor petals[] = {QColor(250, 80, 110), QColor(255, 230, 90), QColor(250, 250, 250),
                           QColor(190, 110, 240)};
  for (int i = 0; i < 30; ++i) {
    // Fixed strides with remainders scatter the flowers repeatably without a generator: x stays in
    // 0..319 and y in 212..237.
    const double x = (i * 53) % 320, y = 212 + (i * 17) % 26;
    p.setBrush(night ? petals[i % 4].darker(250) : petals[i % 4]);
    p.drawEllipse(QPointF(x, y), 2, 2);
  }
  return image;
}

QImage drawWillow() {
  // The height of 200 matches the manifest's anchor at y 40, so the trunk's foot meets the scene's
  // bottom edge at 240.
  QImage image = canvas(120, 200);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath trunk;
  trunk.moveTo(40, 200);
  trunk.cubicTo(46, 150, 30, 110, 52, 60);
  trunk.lineTo(64, 60);
  trunk.cubicTo(50, 110, 66, 150, 62, 200);
  trunk.closeSubpath();
  p.setPen(QPen(QColor(50, 30, 20), 1.2));
  p.setBrush(QColor(110, 74, 44));
  p.drawPath(trunk);
  // Drooping strands of leaves.
  for (int i = 0; i < 22; ++i) {
    const double x = 8 + i * 5.0;
    // Strand 11 is the middle one. Outer strands bend from a lower control point but end at nearly
    // the same height: strand 11 ends at y 110, strand 0 at 30 + 33 + 80 - 27.5 = 115.5.
    const double top = 30 + std::abs(i - 11) * 3.0;
    QPainterPath strand;
    strand.moveTo(58, 40);
    strand.quadTo(x, top - 20, x + 2, top + 80 - std::abs(i - 11) * 2.5);
    p.setPen(QPen(QColor(60 + (i % 3) * 20, 130 + (i % 4) * 15, 50), 3.0, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(strand);
  }
  return image;
}

// The vertical sine runs twice as fast as the horizontal one, so the path crosses itself at (170,
// 110) for u = 0 and u = 0.5. It covers x 80..260 and y 88..132 and closes at u = 1.
QPointF dragonflyAt(double u) {
  // A figure of eight over the pond.
  return QPointF(170 + 90 * std::sin(2 * kPi * u), 110 + 22 * std::sin(4 * kPi * u));
}

QImage drawDragonfly(double u, bool wingsUp) {
  QImage image = canvas(28, 18);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // This cosine has the sign of the horizontal speed in dragonflyAt, so the insect faces the way
  // it flies. Change the two together.
  const double heading = std::cos(2 * kPi * u) >= 0 ? 1 : -1;
  p.translate(14, 9);
  // The mirroring must follow the translate, so that it turns the picture about its own middle
  // rather than the image's left edge.
  p.scale(heading, 1);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(210, 240, 255, 200));
  const double lift = wingsUp ? -4 : 2;
  p.drawEllipse(QPointF(-1, lift - 2), 6, 2.2);
  p.drawEllipse(QPointF(3, lift - 1), 5, 2);
  p.setBrush(QColor(30, 120, 200));
  p.drawRoundedRect(QRectF(-12, -1.2, 18, 2.4), 1.2, 1.2);
  p.setBrush(QColor(20, 60, 140));
  p.drawEllipse(QPointF(8, 0), 3, 2.6);
  return image;
}

QImage drawSun(double rise) {
  QImage image = canvas(48, 48);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QRadialGradient glow(QPointF(24, 24), 24);
  glow.setColorAt(0.0, QColor(255, 250, 210));
  // The glow's alpha grows from 120 to 220 as rise goes from 0 to 1. Keep rise in that range,
  // since QColor accepts alpha up to 255.
  glow.setColorAt(0.5, QColor(255, 220, 110, static_cast<int>(120 + 100 * rise)));
  glow.setColorAt(1.0, QColor(255, 200, 100, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(glow);
  p.drawEllipse(QPointF(24, 24), 24, 24);
  p.setBrush(QColor(255, 236, 150));
  p.drawEllipse(QPointF(24, 24), 12, 12);
  return image;
}

// A crouch of 1 gives the squat pose and 0 the stretched one: the body's centre moves from y 13 to
// 10, its half height from 6 to 8, and the feet spread 2 pixels further on both sides.
QImage drawFrog(double crouch) {
  QImage image = canvas(26, 20);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(20, 60, 20), 1.0));
  p.setBrush(QColor(80, 190, 60));
  p.drawEllipse(QPointF(13, 13 - 3 * (1 - crouch)), 9, 6 + 2 * (1 - crouch));
  p.drawEllipse(QPointF(8, 7), 3.2, 3.2);
  p.drawEllipse(QPointF(18, 7), 3.2, 3.2);
  p.setBrush(QColor(20, 20, 20));
  p.drawEllipse(QPointF(8, 6.5), 1.3, 1.3);
  p.drawEllipse(QPointF(18, 6.5), 1.3, 1.3);
  p.setPen(QPen(QColor(40, 120, 40), 2.2, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(5, 16), QPointF(2 - 2 * (1 - crouch), 19));
  p.drawLine(QPointF(21, 16), QPointF(24 + 2 * (1 - crouch), 19));
  return image;
}

// The body is drawn facing right and mirrored about the centre for the other way. The paddle value
// slides the ripple behind the tail by 2 pixels per unit; the caller alternates it between 0 and
// 1.
QImage drawDuck(bool facingRight, double paddle) {
  QImage image = canvas(34, 26);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.translate(17, 13);
  if (!facingRight) p.scale(-1, 1);
  p.setPen(QPen(QColor(60, 40, 20), 0.8));
  p.setBrush(QColor(160, 110, 60));
  QPainterPath body;
  body.moveTo(-14, 2);
  body.quadTo(-10, 10, 4, 9);
  body.quadTo(14, 8, 12, 0);
  body.quadTo(0, 2, -14, 2);
  p.drawPath(body);
  p.setBrush(QColor(40, 120, 60));
  p.drawEllipse(QPointF(9, -5), 5, 4.5);
  p.setBrush(QColor(250, 190, 40));
  p.drawPolygon(QPolygonF({QPointF(13, -5), QPointF(18, -3.5), QPointF(13, -3)}));
  p.setBrush(Qt::black);
  p.drawEllipse(QPointF(10, -6), 0.9, 0.9);
  p.setPen(QPen(QColor(200, 230, 250, 180), 1.0));
  p.drawLine(QPointF(-16 - 2 * paddle, 10), QPointF(-8 - 2 * paddle, 10));
  return image;
}

// What the round window looks out on: a rainy sky with a rainbow, opaque everywhere, since a
// masked view writes every pixel its mask lets through.
QImage drawRainbow() {
  // Drawn at full scene size in scene coordinates. The arcs are centred on x 262, the same column
  // as the window, so moving the window in the manifest means moving the rainbow too.
  QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 20, 0, 120);
  sky.setColorAt(0.0, QColor(90, 100, 130));
  sky.setColorAt(1.0, QColor(190, 200, 220));
  p.fillRect(image.rect(), sky);
  const QColor bands[] = {QColor(230, 50, 50), QColor(250, 150, 40), QColor(250, 230, 60),
                          QColor(80, 190, 80), QColor(60, 140, 230), QColor(120, 70, 200)};
  p.setBrush(Qt::NoBrush);
  for (int i = 0; i < 6; ++i) {
    p.setPen(QPen(bands[i], 4.0));
    // The radius shrinks by 4 per band, equal to the pen width, so neighbouring bands touch
    // without a gap: the first covers 58..62, the next 54..58.
    const double r = 60 - i * 4.0;
    p.drawArc(QRectF(262 - r, 100 - r, 2 * r, 2 * r), 0, 180 * 16);
  }
  p.setPen(QPen(QColor(230, 236, 250, 150), 1.0));
  for (int i = 0; i < 40; ++i) {
    const double x = 200 + (i * 37) % 110, y = 20 + (i * 23) % 100;
    p.drawLine(QPointF(x, y), QPointF(x - 3, y + 8));
  }
  return image;
}

// A brass ring round the window.
QImage drawRing() {
  QImage image = canvas(100, 100);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient brass(0, 0, 100, 100);
  brass.setColorAt(0.0, QColor(255, 230, 150));
  brass.setColorAt(0.5, QColor(200, 150, 60));
  brass.setColorAt(1.0, QColor(110, 70, 20));
  p.setPen(QPen(QColor(60, 40, 10), 1.0));
  p.setBrush(brass);
  QPainterPath ring;
  ring.addEllipse(QPointF(50, 50), 49, 49);
  ring.addEllipse(QPointF(50, 50), 43, 43);
  // With the odd-even rule the inner circle becomes a hole, leaving a band from radius 43 to 49.
  // The rivets sit at 46, its middle.
  ring.setFillRule(Qt::OddEvenFill);
  p.drawPath(ring);
  p.setBrush(QColor(90, 60, 20));
  for (int i = 0; i < 8; ++i) {
    const double a = i * kPi / 4;
    p.drawEllipse(QPointF(50 + 46 * std::cos(a), 50 + 46 * std::sin(a)), 1.4, 1.4);
  }
  return image;
}

// The view's mask: white where the rainbow shows (a round window), black elsewhere.
QImage drawWindowMask() {
  // Antialiasing stays off so the mask holds pure black and white. Its radius of 44 is one more
  // than the ring's hole, so the ring covers the window's jagged edge; both share one anchor in
  // the manifest.
  QImage mask(90, 90, QImage::Format_ARGB32_Premultiplied);
  mask.fill(Qt::black);
  QPainter p(&mask);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawEllipse(QPointF(45, 45), 44, 44);
  return mask;
}

std::vector<uint8_t> pcm8(const std::vector<double>& wave) {
  std::vector<uint8_t> out(wave.size());
  for (size_t i = 0; i < wave.size(); ++i)
    out[i] = static_cast<uint8_t>(std::clamp(std::lround(128 + 110 * wave[i]), 0L, 255L));
  return out;
}

// Samples per second. The generators and the wave header must use the same value, or the sounds
// play at the wrong pitch and length.
constexpr uint32_t kSoundRate = 11025;

std::vector<double> croak() {
  std::vector<double> w(static_cast<size_t>(0.32 * kSoundRate));
  for (size_t i = 0; i < w.size(); ++i) {
    const double t = static_cast<double>(i) / kSoundRate;
    // A 28 Hz gate switches between full and 0.35 loudness for the rattle. The half-sine envelope
    // starts and ends near zero to avoid clicks. Because the sweep is multiplied by t, the true
    // pitch is 160 - 120t, falling from 160 Hz to about 122 Hz.
    const double pulse = std::sin(2 * kPi * 28 * t) > 0 ? 1.0 : 0.35;
    w[i] = 0.8 * std::sin(kPi * t / 0.32) * pulse * std::sin(2 * kPi * (160 - 60 * t) * t) *
           (0.6 + 0.4 * std::sin(2 * kPi * 480 * t));
  }
  return w;
}

std::vector<double> quack() {
  std::vector<double> w(static_cast<size_t>(0.24 * kSoundRate));
  double phase = 0;
  for (size_t i = 0; i < w.size(); ++i) {
    const double t = static_cast<double>(i) / kSoundRate;
    // Summing the phase sample by sample makes the bracket the actual pitch, gliding from 620 Hz
    // to 500 Hz. The third and fifth harmonics follow the same phase, so they stay locked to it.
    phase += 2 * kPi * (620 - 500 * t) / kSoundRate;
    const double nasal = std::sin(phase) + 0.6 * std::sin(3 * phase) + 0.3 * std::sin(5 * phase);
    w[i] = 0.45 * std::sin(kPi * t / 0.24) * nasal;
  }
  return w;
}

// The decay is a time constant in seconds. The smooth factor, between 0 and 1, is the share of the
// distance to the new noise value that the filter moves per sample; lower values sound duller. The
// 4 ms ramp keeps the start from clicking.
std::vector<double> noiseBurst(double seconds, double decay, double smooth, uint32_t seed) {
  std::vector<double> w(static_cast<size_t>(seconds * kSoundRate));
  double low = 0;
  for (size_t i = 0; i < w.size(); ++i) {
    seed = seed * 214013u + 2531011u;
    const double n = static_cast<double>((seed >> 16) & 0x7FFF) / 16383.5 - 1.0;
    low += smooth * (n - low);
    const double t = static_cast<double>(i) / kSoundRate;
    w[i] = 1.6 * low * std::exp(-t / decay) * std::min(1.0, t / 0.004);
  }
  return w;
}

// A brook: babbling filtered noise whose level wanders, rendered twice round so its end meets
// its start.
std::vector<double> brook() {
  const size_t n = 2 * kSoundRate;
  std::vector<double> w(n);
  uint32_t seed = 99;
  std::vector<double> noise(n);
  for (double& v : noise) {
    seed = seed * 214013u + 2531011u;
    v = static_cast<double>((seed >> 16) & 0x7FFF) / 16383.5 - 1.0;
  }
  double a = 0, b = 0;
  // The first pass just settles both filters; the second, over the same noise, is kept. The
  // filters thus enter the kept pass in nearly the state they leave it, which hides the seam.
  // Subtracting the slow filter from the fast one removes rumble.
  for (int pass = 0; pass < 2; ++pass) {
    for (size_t i = 0; i < n; ++i) {
      a += 0.25 * (noise[i] - a);
      b += 0.05 * (a - b);
      const double t = static_cast<double>(i) / n;
      // Here t runs 0..1 over the whole sound, and 7 and 3 are whole cycles, so the level also
      // joins up at the seam. It stays within 0.2..1.0.
      const double babble = 0.6 + 0.4 * std::sin(2 * kPi * 7 * t) * std::sin(2 * kPi * 3 * t + 1.0);
      if (pass == 1) w[i] = 1.2 * (a - b) * babble;
    }
  }
  return w;
}

// Returns false if the file can't be opened or is written short. It doesn't create the folder.
bool saveWave(const std::vector<double>& wave, const QString& folder, const QString& file) {
  const QByteArray bytes = waveFromPcm8(pcm8(wave), kSoundRate);
  QFile out(QDir(folder).filePath(file));
  return out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(bytes) == bytes.size();
}

bool saveText(const QByteArray& text, const QString& folder, const QString& file) {
  QFile out(QDir(folder).filePath(file));
  return out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(text) == text.size();
}

// Rounds to whole pixels for the manifest. Dragonfly frame 1, at u = 1/12, lies at (215, 129.05)
// and becomes "215,129".
QByteArray pair(QPointF p) {
  return QByteArray::number(static_cast<int>(std::lround(p.x()))) + "," +
         QByteArray::number(static_cast<int>(std::lround(p.y())));
}

}  // namespace

// Stops at the first failure and returns false, leaving files already written in place. Existing
// files of the same names are overwritten.
bool writeScenePictures(const QString& folder) {
  if (!QDir().mkpath(folder)) return false;
  bool ok =
      savePicture(drawMeadow(false), folder, "meadow.png") &&
      savePicture(drawWillow(), folder, "willow.png") && savePicture(drawRainbow(), folder, "rainbow.png") &&
      savePicture(drawRing(), folder, "ring.png") && savePicture(drawWindowMask(), folder, "window.png") &&
      savePicture(drawMeadow(true), folder, "night.png");
  ok = ok && saveWave(croak(), folder, "croak.wav") && saveWave(quack(), folder, "quack.wav") &&
       saveWave(noiseBurst(0.18, 0.05, 0.5, 5), folder, "plop.wav") &&
       saveWave(noiseBurst(0.5, 0.15, 0.3, 11), folder, "splash.wav") &&
       saveWave(brook(), folder, "brook.wav");

  QByteArray manifest =
      "# The example scene, drawn by content_art; its script is content/scenes/pond.scn.\n"
      "archive A pond.kvf\n"
      "text pond.scn text pond.scn\n"
      "image meadow fon0 meadow.png\n"
      "image willow gla0 willow.png anchor=0,40\n"
      "image rainbow gla0 rainbow.png\n"
      "view window window.png rainbow anchor=262,70 edge=-45,-45\n"
      "image ring gla0 ring.png anchor=262,70 edge=-50,-50\n"
      "sound croak wave croak.wav\n"
      "sound quack wave quack.wav\n"
      "sound plop wave plop.wav\n"
      "sound splash wave splash.wav\n"
      "sound brook wave brook.wav\n";
  // The dragonfly loops round its figure of eight, each frame placed where it flies.
  constexpr int kFlight = 12;
  manifest += "animation dragonfly ani0\n";
  // Dividing by the frame count keeps u below 1, so the last frame leads into the first without
  // repeating it. A failed save ends the loop; the manifest text still grows afterwards but is
  // then not saved. The edge is minus half the 28 x 18 canvas.
  for (int i = 0; i < kFlight && ok; ++i) {
    const double u = static_cast<double>(i) / kFlight;
    const QString file = QString("dragonfly_%1.png").arg(i, 2, 10, QChar('0'));
    ok = savePicture(drawDragonfly(u, i % 2 == 0), folder, file);
    manifest += "  frame " + file.toLatin1() + " anchor=" + pair(dragonflyAt(u)) + " edge=-14,-9\n";
  }
  manifest += "end\n";
  // The sun climbs from behind the far hills and stays.
  constexpr int kRise = 8;
  manifest += "animation sunrise ani0\n";
  for (int i = 0; i < kRise && ok; ++i) {
    // Here the divisor is one less, so k reaches 1 and the sun ends at its full height: y goes
    // from 104 down to 48.
    const double k = static_cast<double>(i) / (kRise - 1);
    const QString file = QString("sun_%1.png").arg(i, 2, 10, QChar('0'));
    ok = savePicture(drawSun(k), folder, file);
    manifest +=
        "  frame " + file.toLatin1() + " anchor=" + pair(QPointF(160, 104 - 56 * k)) + " edge=-24,-24\n";
  }
  manifest += "end\n";
  // The frog croaks, leaps from one lily pad to the next and lands with a plop.
  constexpr int kHop = 7;
  manifest += "animation frog aniW\n  sound 0 croak\n  sound 4 plop\n";
  for (int i = 0; i < kHop && ok; ++i) {
    // The clamp holds frames 0 and 1 at the first pad and frames 5 and 6 at the second. In
    // between, frame 3 has k = 0.5 and lies at (160, 140), the sine lifting it 30 pixels above the
    // straight line.
    const double k = std::clamp((i - 1) / 4.0, 0.0, 1.0);
    const QPointF at(120 + 80 * k, 176 - 12 * k - 30 * std::sin(kPi * k));
    const QString file = QString("frog_%1.png").arg(i, 2, 10, QChar('0'));
    ok = savePicture(drawFrog(i == 0 || i == kHop - 1 ? 1.0 : 0.0), folder, file);
    manifest += "  frame " + file.toLatin1() + " anchor=" + pair(at) + " edge=-13,-16\n";
  }
  manifest += "end\n";
  // The duck paddles round the pond and quacks as it passes the start.
  constexpr int kSwim = 16;
  manifest += "animation duck aniW\n  sound 0 quack\n";
  for (int i = 0; i < kSwim && ok; ++i) {
    const double a = 2 * kPi * i / kSwim;
    const QPointF at(kPond.x() + 70 * std::cos(a), kPond.y() + 18 * std::sin(a));
    const QString file = QString("duck_%1.png").arg(i, 2, 10, QChar('0'));
    // Since y grows downward, a positive sine is the lower half of the loop, where x is falling,
    // so the duck faces left there.
    ok = savePicture(drawDuck(std::sin(a) > 0 ? false : true, i % 2), folder, file);
    manifest += "  frame " + file.toLatin1() + " anchor=" + pair(at) + " edge=-17,-20\n";
  }
  manifest += "end\n";
  ok = ok && saveText(manifest, folder, "pond.manifest");

  // Reuses night.png, which the first block has already saved.
  const QByteArray still =
      "# A picture archive without a scene: it shows its first still image.\n"
      "archive A still.kvf\n"
      "image night fons night.png\n";
  return ok && saveText(still, folder, "still.manifest");
}
