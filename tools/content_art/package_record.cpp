#include "package_record.h"

#include <cstdint>
#include <cstring>

namespace {

void putU32(QByteArray& record, int offset, uint32_t v) {
  for (int i = 0; i < 4; ++i)
    record[offset + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A zero-terminated text in a field of `size` bytes; false when it does not fit.
bool putText(QByteArray& record, int offset, int size, const QByteArray& text) {
  if (text.size() >= size) return false;
  std::memcpy(record.data() + offset, text.constData(), static_cast<size_t>(text.size()));
  return true;
}

}  // namespace

QByteArray buildPackage(const PackageSettings& settings, const QByteArray& media) {
  QByteArray record(kPackageRecordSize, '\0');
  putU32(record, 0, 800);  // board
  putU32(record, 4, 600);
  putU32(record, 8, 640);  // picture
  putU32(record, 12, 480);
  putU32(record, 16, 7);    // columns
  putU32(record, 20, 6);    // rows
  putU32(record, 24, 48);   // group count
  putU32(record, 28, 100);  // nodes variation
  putU32(record, 32, 100);  // boss variation
  record[36] = 1;           // sound
  record[37] = 1;           // rotation
  record[38] = 1;           // clock
  putU32(record, 39, 1);    // solid background
  putU32(record, 43, 1);    // tiled background
  putU32(record, 47, 0xA514);
  const QByteArray& name = settings.mediaName;
  if (name.size() < 4 || name[name.size() - 4] != '.') return {};
  if (!putText(record, 57, 256, name)) return {};
  putU32(record, 313, 144);  // button colour
  if (!putText(record, 317, 40, settings.webAddress)) return {};
  if (!putText(record, 357, 260, "fon0.bmp")) return {};
  const auto mediaSize = static_cast<uint32_t>(media.size());
  putU32(record, 617, mediaSize);
  putU32(record, 621, kPackageRecordSize);
  putU32(record, 625, 0);
  putU32(record, 629, kPackageRecordSize + mediaSize);
  return record + media;
}
