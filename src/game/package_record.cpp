/*
 * Decodes a packed record of fixed size into separate fields: one length check up front, then
 * reads at fixed offsets, with each text cut at its first zero.
 */
#include "game/package_record.h"

#include <cstring>

#include "core/byte_reader.h"

namespace {

std::string textAt(const uint8_t* p, size_t offset, size_t capacity) {
  const char* start = reinterpret_cast<const char*>(p + offset);
  // A text that fills its field has no terminator; memchr then gives null and the whole capacity
  // is taken, so nothing past the field is read.
  const void* zero = std::memchr(start, 0, capacity);
  return std::string(start, zero ? static_cast<const char*>(zero) - start : capacity);
}

}  // namespace

bool PackageRecord::read(const uint8_t* p, size_t size) {
  namespace o = package_offsets;
  // A refusal comes before any assignment, so the fields keep their earlier values. The last text
  // ends at 357 + 260 = 617, inside the 633 bytes.
  if (!p || size < kBytes) return false;
  // The whole record is there, so every field is read in place at its offset.
  auto u32At = [p](int offset) { return loadU32(p + offset); };
  auto i32At = [p](int offset) { return static_cast<int32_t>(loadU32(p + offset)); };
  boardWidth = i32At(o::kBoardWidth);
  boardHeight = i32At(o::kBoardHeight);
  pictureWidth = i32At(o::kPictureWidth);
  pictureHeight = i32At(o::kPictureHeight);
  columns = i32At(o::kColumns);
  rows = i32At(o::kRows);
  nodesVariation = i32At(o::kNodesVariation);
  bossVariation = i32At(o::kBossVariation);
  soundOn = p[o::kSoundFlag];
  rotationAllowed = p[o::kRotationFlag];
  clockShown = p[o::kClockFlag];
  solidBackground = u32At(o::kSolidBackground);
  tileBackground = u32At(o::kTileBackground);
  backgroundColour = u32At(o::kBackgroundColour);
  mediaName = textAt(p, o::kMediaName, o::kMediaNameSize);
  buttonColour = u32At(o::kButtonColour);
  webAddress = textAt(p, o::kWebAddress, o::kWebAddressSize);
  backgroundName = textAt(p, o::kBackgroundName, o::kBackgroundNameSize);
  return true;
}
