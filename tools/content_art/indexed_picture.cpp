/*
 * Reduces a drawing to 256 colours in two passes: the quantizer proposes a palette from the pixels
 * that are not reserved, then each pixel is given an index. The reserved indices are assigned by
 * direct tests and are left out of the nearest-colour search, so an ordinary colour cannot land on
 * them.
 */
#include "indexed_picture.h"

#include <unordered_map>

#include "palette_quantizer.h"

namespace {

// Compares just the bits that survive in 5-6-5, so (250, 253, 249) is white too.
bool isGameWhite(QRgb c) {
  return (qRed(c) & 0xF8) == 0xF8 && (qGreen(c) & 0xFC) == 0xFC && (qBlue(c) & 0xF8) == 0xF8;
}
bool isGameBlack(QRgb c) {
  return (qRed(c) & 0xF8) == 0 && (qGreen(c) & 0xFC) == 0 && (qBlue(c) & 0xF8) == 0;
}

// Moves a colour off the two values the readers treat specially.
QRgb clearOfReserved(QRgb c) {
  // 8 is the smallest red or blue value that is not lost in five bits.
  if (isGameBlack(c)) return qRgb(8, 8, 8);
  // Green 0xF8 is one step below full in six bits, enough to fail the white test.
  if (isGameWhite(c)) return qRgb(qRed(c), 0xF8, qBlue(c));
  return c;
}

}  // namespace

QImage indexedPicture(const QImage& drawn, bool keepWhite) {
  const QImage argb = drawn.convertToFormat(QImage::Format_ARGB32);
  const int first = keepWhite ? 2 : 1;
  // White pixels are left out of the quantizer when they are reserved.
  QImage rest = argb;
  if (keepWhite) {
    for (int y = 0; y < rest.height(); ++y) {
      // scanLine detaches `rest` from `argb`, whose white pixels are still needed in the second
      // pass. Writing 0 makes the pixel transparent.
      auto* row = reinterpret_cast<QRgb*>(rest.scanLine(y));
      for (int x = 0; x < rest.width(); ++x)
        if (qAlpha(row[x]) >= 128 && isGameWhite(row[x])) row[x] = 0;
    }
  }
  QList<QRgb> palette;
  palette.append(qRgb(0, 0, 0));
  if (keepWhite) palette.append(qRgb(255, 255, 255));
  for (QRgb c : PaletteQuantizer::buildPalette(rest, 256 - first))
    palette.append(clearOfReserved(c));
  // The search stops before the unused entries that fill the table up to 256.
  const QList<QRgb> searched = palette;
  while (palette.size() < 256)
    palette.append(qRgb(0, 0, 0));

  QImage out(argb.size(), QImage::Format_Indexed8);
  out.setColorTable(palette);
  std::unordered_map<QRgb, int> cache;
  for (int y = 0; y < argb.height(); ++y) {
    const auto* src = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
    uchar* dst = out.scanLine(y);
    for (int x = 0; x < argb.width(); ++x) {
      const QRgb c = src[x];
      if (qAlpha(c) < 128) {
        dst[x] = 0;
      } else if (keepWhite && isGameWhite(c)) {
        dst[x] = 1;
      } else {
        // Forcing full alpha lets pixels that differ only in alpha share a cache entry.
        const QRgb key = c | 0xFF000000u;
        auto it = cache.find(key);
        if (it == cache.end()) it = cache.emplace(key, PaletteQuantizer::nearest(searched, key, first)).first;
        dst[x] = static_cast<uchar>(it->second);
      }
    }
  }
  return out;
}
