#pragma once

#include "puzzle/board_geometry.h"

class PieceHost;

// What a piece reads of the board it lies on: the board's sizes and the game that answers its
// tick step's requests. The game owns the one instance of its board; null host leaves a piece
// on its own.
struct BoardContext {
  BoardGeometry geometry;
  PieceHost* host = nullptr;
};
