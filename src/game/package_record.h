#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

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
