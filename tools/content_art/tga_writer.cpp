#include "tga_writer.h"

#include <cstdint>

namespace {

void putU16(QByteArray& out, int value) {
  out.append(static_cast<char>(value & 0xFF));
  out.append(static_cast<char>((value >> 8) & 0xFF));
}

}  // namespace

QByteArray tgaFromIndexed(const QImage& indexed) {
  if (indexed.format() != QImage::Format_Indexed8) return {};
  const int width = indexed.width();
  const int height = indexed.height();
  QByteArray out;
  out.reserve(18 + 768 + width * height);
  out.append(char(0));   // no image id
  out.append(char(1));   // a colour map follows
  out.append(char(1));   // uncompressed, colour-mapped
  putU16(out, 0);        // first map entry
  putU16(out, 256);      // map length
  out.append(char(24));  // bits per map entry
  putU16(out, 0);        // x origin
  putU16(out, 0);        // y origin
  putU16(out, width);
  putU16(out, height);
  out.append(char(8));     // bits per pixel
  out.append(char(0x20));  // top-left origin
  const QList<QRgb> table = indexed.colorTable();
  for (int i = 0; i < 256; ++i) {
    const QRgb c = i < table.size() ? table[i] : 0;
    out.append(static_cast<char>(qBlue(c)));
    out.append(static_cast<char>(qGreen(c)));
    out.append(static_cast<char>(qRed(c)));
  }
  for (int y = 0; y < height; ++y)
    out.append(reinterpret_cast<const char*>(indexed.constScanLine(y)), width);
  return out;
}
