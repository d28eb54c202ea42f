#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Where each field of the start-up package's record lies. The record is byte-packed, so its
// 32-bit fields fall at odd offsets. The sizes and offsets at its end place the media and the
// background bitmap in the package after the record.
namespace package_offsets {
constexpr int kBoardWidth = 0;
constexpr int kBoardHeight = 4;
constexpr int kPictureWidth = 8;
constexpr int kPictureHeight = 12;
constexpr int kColumns = 16;
constexpr int kRows = 20;
constexpr int kGroupCount = 24;
constexpr int kNodesVariation = 28;
constexpr int kBossVariation = 32;
constexpr int kSoundFlag = 36;
constexpr int kRotationFlag = 37;
constexpr int kClockFlag = 38;
constexpr int kSolidBackground = 39;
constexpr int kTileBackground = 43;
constexpr int kBackgroundColour = 47;
constexpr int kMediaName = 57;
constexpr int kMediaNameSize = 256;
constexpr int kButtonColour = 313;
constexpr int kWebAddress = 317;
constexpr int kWebAddressSize = 40;
constexpr int kBackgroundName = 357;
constexpr int kBackgroundNameSize = 260;
constexpr int kMediaSize = 617;
constexpr int kMediaOffset = 621;
constexpr int kBackgroundSize = 625;
constexpr int kBackgroundOffset = 629;
}  // namespace package_offsets

// The start-up puzzle package's 633-byte record: the default puzzle's sizes, grid, flags and
// file names, little-endian and packed.
struct PackageRecord {
  static constexpr size_t kBytes = 633;

  int32_t boardWidth = 0, boardHeight = 0;
  int32_t pictureWidth = 0, pictureHeight = 0;
  int32_t columns = 0, rows = 0;
  int32_t nodesVariation = 0, bossVariation = 0;
  uint8_t soundOn = 0, rotationAllowed = 0, clockShown = 0;
  uint32_t solidBackground = 0, tileBackground = 0;
  uint32_t backgroundColour = 0;
  std::string mediaName;
  uint32_t buttonColour = 0;
  std::string webAddress;
  std::string backgroundName;

  // False when fewer than kBytes bytes are given. Texts end at their first zero byte or at the
  // end of their field, whichever comes first.
  bool read(const uint8_t* bytes, size_t size);
};
