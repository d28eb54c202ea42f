#pragma once

#include <cstdint>

// The play flags of one game, shared by its handlers and what a piece's tick step asks of it.
struct PlayFlags {
  uint8_t finished = 0;        // the puzzle is complete; the end sequence runs
  uint8_t autoAssembling = 0;  // automatic assembly is running
  uint8_t joinInProgress = 0;  // a neighbour group travels to the top group
  int32_t blinkPhase = 0;      // 0 or 1, flips on every tick while a selection is shown
  int32_t cursorX = 0;         // last mouse position in the play area, kept by the message loop
  int32_t cursorY = 0;
};
