/*
 * Builds the package in memory: a zero-filled record is patched field by field at named offsets,
 * and the media bytes are appended. A text that does not fit gives an empty array, which the
 * command line tool reports as an error.
 */
#include "package_record.h"

#include <cstdint>
#include <cstring>

#include "core/byte_reader.h"
#include "game/package_record.h"

namespace {

namespace o = package_offsets;

void putU32(QByteArray& record, int offset, uint32_t v) {
  storeU32(reinterpret_cast<uint8_t*>(record.data() + offset), v);
}

// A zero-terminated text in a field of `size` bytes; false when it does not fit.
bool putText(QByteArray& record, int offset, int size, const QByteArray& text) {
  // One byte must stay free for the terminator, so a field of 10 bytes takes 9 characters. The
  // terminator is never written: it is the zero the record was filled with.
  if (text.size() >= size) return false;
  std::memcpy(record.data() + offset, text.constData(), static_cast<size_t>(text.size()));
  return true;
}

}  // namespace

QByteArray buildPackage(const PackageSettings& settings, const QByteArray& media) {
  // Ties the size used here to the one the game's own record declares.
  static_assert(kPackageRecordSize == PackageRecord::kBytes);
  QByteArray record(kPackageRecordSize, '\0');
  putU32(record, o::kBoardWidth, 800);
  putU32(record, o::kBoardHeight, 600);
  putU32(record, o::kPictureWidth, 640);
  putU32(record, o::kPictureHeight, 480);
  putU32(record, o::kColumns, 7);
  putU32(record, o::kRows, 6);
  putU32(record, o::kGroupCount, 48);
  putU32(record, o::kNodesVariation, 100);
  putU32(record, o::kBossVariation, 100);
  record[o::kSoundFlag] = 1;
  record[o::kRotationFlag] = 1;
  record[o::kClockFlag] = 1;
  putU32(record, o::kSolidBackground, 1);
  putU32(record, o::kTileBackground, 1);
  putU32(record, o::kBackgroundColour, 0xA514);
  const QByteArray& name = settings.mediaName;
  // The length test comes first so that the index is valid. For "a.avi" it looks at position 1.
  if (name.size() < 4 || name[name.size() - 4] != '.') return {};
  if (!putText(record, o::kMediaName, o::kMediaNameSize, name)) return {};
  putU32(record, o::kButtonColour, 144);
  if (!putText(record, o::kWebAddress, o::kWebAddressSize, settings.webAddress)) return {};
  if (!putText(record, o::kBackgroundName, o::kBackgroundNameSize, "fon0.bmp")) return {};
  const auto mediaSize = static_cast<uint32_t>(media.size());
  putU32(record, o::kMediaSize, mediaSize);
  putU32(record, o::kMediaOffset, kPackageRecordSize);
  putU32(record, o::kBackgroundSize, 0);
  // The empty background starts right after the media: 1000 media bytes give offset 1633.
  putU32(record, o::kBackgroundOffset, kPackageRecordSize + mediaSize);
  return record + media;
}
