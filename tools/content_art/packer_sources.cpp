/*
 * Turns the drawn skin into PNG files and a text manifest. Frames are cropped to what they draw,
 * and the manifest's "at=" keeps each crop's corner, so its place on the button is not lost. The
 * manifest grows in memory and is written last, after every picture has been saved.
 */
#include "packer_sources.h"

#include <QDir>
#include <QFile>
#include <algorithm>

#include "skin_icons.h"

bool savePicture(const QImage& image, const QString& folder, const QString& file) {
  return image.convertToFormat(QImage::Format_ARGB32).save(QDir(folder).filePath(file), "PNG");
}

QRect drawnArea(const QImage& picture) {
  const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
  // The bounds start inside out, so the first drawn pixel sets all four; x1 still at -1 means
  // there was none.
  int x0 = argb.width(), y0 = argb.height(), x1 = -1, y1 = -1;
  for (int y = 0; y < argb.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
    for (int x = 0; x < argb.width(); ++x) {
      if (qAlpha(row[x]) < 128) continue;
      x0 = std::min(x0, x);
      x1 = std::max(x1, x);
      y0 = std::min(y0, y);
      y1 = std::max(y1, y);
    }
  }
  if (x1 < 0) return QRect(0, 0, 1, 1);
  // Built from two corners, a QRect includes both: x0 = 3 and x1 = 10 give a width of 8.
  return QRect(QPoint(x0, y0), QPoint(x1, y1));
}

bool writeSkinSources(const QString& folder) {
  if (!QDir().mkpath(folder)) return false;
  QByteArray manifest =
      "# The toolbar skin, drawn by content_art: one button image set per animation.\n"
      "archive B kx73.but\n";
  for (const SkinAnimation& animation : drawSkinIcons()) {
    const QByteArray name = QByteArray::fromStdString(animation.name);
    manifest += "buttons " + name + (animation.eightBit ? " depth=8\n" : " depth=32\n");
    for (size_t i = 0; i < animation.frames.size(); ++i) {
      const QImage& frame = animation.frames[i];
      const QRect area = drawnArea(frame);
      // The number is padded to two digits, as in "_03.png", and the manifest line below uses the
      // same name.
      const QString file = QString("%1_%2.png").arg(QString::fromLatin1(name)).arg(i, 2, 10, QChar('0'));
      if (!savePicture(frame.copy(area), folder, file)) return false;
      manifest += "  frame " + file.toLatin1() + " at=" + QByteArray::number(area.left()) + "," +
                  QByteArray::number(area.top()) + "\n";
    }
    manifest += "end\n";
  }
  QFile out(QDir(folder).filePath("kx73.manifest"));
  // The file is opened before the write is tried, and a short write counts as failure.
  return out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(manifest) == manifest.size();
}
