#pragma once

#include <cstdint>

#include "puzzle/piece_groups.h"

// A board rebuilt outside the game (from a saved puzzle), handed to it whole by AdoptBoard:
// the groups laid out and masked at the game's picture size, the grid they were cut from, the
// clock and the options the puzzle was played with.
struct RestoredBoard {
  int32_t columns = 0;
  int32_t rows = 0;
  PieceGroups groups;  // heads in stacking order, slot 0 on top
  uint64_t elapsedMs = 0;
  bool rotationAllowed = true;
  bool clockShown = false;
};
