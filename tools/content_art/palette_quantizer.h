#pragma once

#include <QImage>
#include <QList>
#include <QRgb>

// Reduces a 32-bit picture to at most `colours` palette colours by median cut over the
// 5-6-5 values the game will turn them into anyway, so gradients lose nothing that the
// game's own pixel format would have kept.
class PaletteQuantizer {
 public:
  // Every pixel whose alpha is at least `alphaCut` takes part; the others are skipped.
  static QList<QRgb> buildPalette(const QImage& argb, int colours, int alphaCut = 128);

  // The index of the nearest palette entry in `palette` from `first` on.
  static int nearest(const QList<QRgb>& palette, QRgb colour, int first);
};
