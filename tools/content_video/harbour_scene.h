#pragma once

#include <QImage>
#include <QRectF>
#include <vector>

// The default puzzle's picture: a harbour town at sunset. A hill town with a windmill on the
// left, the setting sun over open sea in the middle, a fair with a big wheel on the mole and
// a lighthouse on the headland to the right, the quay with its people in front. Everything
// that moves does so a whole number of times per loop, so the last frame leads straight back
// into the first.
class HarbourScene {
 public:
  static constexpr int kWidth = 640;
  static constexpr int kHeight = 480;
  static constexpr int kLoopFrames = 180;  // 12 seconds at 15 frames a second
  static constexpr int kHorizon = 262;
  static constexpr int kQuayTop = 396;

  HarbourScene();

  // Draws frame `index` (0 .. kLoopFrames - 1) into `target`, which is kWidth x kHeight RGB32.
  void drawFrame(QImage& target, int index) const;

 private:
  void drawSkyLife(QPainter& p, double t) const;
  void drawLandLife(QPainter& p, double t) const;
  void drawHeadlandLife(QPainter& p, double t) const;
  void reflectWater(QImage& target, double t) const;
  void drawWaterLife(QPainter& p, double t) const;
  void drawQuayLife(QPainter& p, double t) const;

  QImage m_sky;                   // gradient, sun and far mountains, opaque
  std::vector<QRectF> m_windows;  // the town's windows, lit and darkened over the loop
  QImage m_land;                  // hill town, mole and headland, transparent elsewhere
  QImage m_quay;                  // the quay wall and boardwalk, transparent above
};
