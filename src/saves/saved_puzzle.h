#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "puzzle/piece_record.h"

// The content of a saved puzzle as plain data: what the reader has parsed and checked before
// anything of the game is touched, and what the writer lays out behind the block packing.

// What the Restore Puzzles dialog shows of a file: the fields up to the grid size.
struct SavedPreview {
  static constexpr uint32_t kThumbnailWidth = 200;
  static constexpr uint32_t kThumbnailHeight = 150;
  static constexpr uint32_t kThumbnailPitch = 2 * kThumbnailWidth;

  std::string picturePath;
  uint32_t thumbnailWidth = kThumbnailWidth;
  uint32_t thumbnailHeight = kThumbnailHeight;
  uint32_t thumbnailPitch = kThumbnailPitch;
  std::vector<uint8_t> thumbnail;  // pitch x height bytes of Pixel16, rows top to bottom
  uint32_t columns = 0;
  uint32_t rows = 0;
};

// One piece of a group: its index, and the cut geometry from which its mask is rebuilt.
struct SavedPiece {
  int32_t index = 0;
  float corners[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  EdgeSpec edges[4];
};

// A group as its head wrote it: the head's place as fractions of the board, its orientation,
// and its pieces from the head along the chain.
struct SavedGroup {
  float xFraction = 0;
  float yFraction = 0;
  uint32_t orientation = 0;
  std::vector<SavedPiece> pieces;
};

struct SavedPuzzle : SavedPreview {
  uint8_t rotationAllowed = 0;  // the low bytes of their dwords; the other bytes mean nothing
  uint8_t clockShown = 0;
  uint64_t elapsedMs = 0;
  std::vector<SavedGroup> groups;  // slot 0, the top group, first
};
