#include "tga_writer.h"

#include <cstdint>
#include <vector>

#include "core/byte_writer.h"

QByteArray tgaFromIndexed(const QImage& indexed) {
  if (indexed.format() != QImage::Format_Indexed8) return {};
  const int width = indexed.width();
  const int height = indexed.height();
  std::vector<uint8_t> bytes;
  bytes.reserve(18 + 768 + static_cast<size_t>(width) * static_cast<size_t>(height));
  ByteWriter out(bytes);
  out.u8(0);     // no image id
  out.u8(1);     // a colour map follows
  out.u8(1);     // uncompressed, colour-mapped
  out.u16(0);    // first map entry
  out.u16(256);  // map length
  out.u8(24);    // bits per map entry
  out.u16(0);    // x origin
  out.u16(0);    // y origin
  out.u16(static_cast<uint16_t>(width));
  out.u16(static_cast<uint16_t>(height));
  out.u8(8);     // bits per pixel
  out.u8(0x20);  // top-left origin
  const QList<QRgb> table = indexed.colorTable();
  for (int i = 0; i < 256; ++i) {
    const QRgb c = i < table.size() ? table[i] : 0;
    out.u8(static_cast<uint8_t>(qBlue(c)));
    out.u8(static_cast<uint8_t>(qGreen(c)));
    out.u8(static_cast<uint8_t>(qRed(c)));
  }
  for (int y = 0; y < height; ++y)
    out.bytes(indexed.constScanLine(y), static_cast<size_t>(width));
  return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}
