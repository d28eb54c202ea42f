#pragma once

#include <cstdint>

#include "puzzle/board_geometry.h"
#include "puzzle/byte_sink.h"
#include "puzzle/piece.h"
#include "saves/saved_puzzle.h"

// Writes the fields of a saved puzzle up to and including the group count; the groups follow,
// each written by its head's SaveGroup. False once the sink has failed.
bool writeSavedHeader(ByteSink& sink, const SavedPuzzle& puzzle, uint32_t groupCount);

// Writes one group in the layout of a head's SaveGroup. The continuation dword after each
// piece but the last is 1; a reader only asks whether it is zero.
bool writeSavedGroup(ByteSink& sink, const SavedGroup& group);

// The header and every group of puzzle.groups.
bool writeSavedPuzzle(ByteSink& sink, const SavedPuzzle& puzzle);

// The header of puzzle (its groups are not used) and then the groups of the board, each written
// by its head's SaveGroup, slot 0 first, places as fractions of board's sides: what the game
// saves.
bool writeSavedPuzzle(ByteSink& sink, const SavedPuzzle& header, Piece* const* heads, int32_t headCount,
                      const BoardGeometry& board);
