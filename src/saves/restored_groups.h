#pragma once

#include <cstdint>

#include "game/restored_board.h"
#include "puzzle/board_geometry.h"
#include "saves/saved_puzzle.h"

// The board of a checked saved puzzle (one that passed readSavedPuzzle), rebuilt and laid out
// as it was saved: masks from the stored geometry at board's picture size, each group boxed,
// turned back to its orientation when the puzzle allows turning and moved to its fraction of
// board's sides. The game takes it whole.
RestoredBoard restoreBoard(const SavedPuzzle& puzzle, const BoardGeometry& board);

// Where a head's place as a fraction of a board side lands in pixels. Rounded to the nearest
// pixel: the fraction is a float quotient, and truncating its product would put one place in
// forty a pixel off after every save and restore.
int32_t placeOnBoard(float fraction, int32_t boardSide);
