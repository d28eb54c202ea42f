#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "puzzle/piece_groups.h"

class Piece;
struct BoardGeometry;
struct PieceRecord;
class MaskCanvas;

// Cuts a grid into jigsaw pieces in normalised picture coordinates and builds their masks at
// a pixel size. What it cuts is the caller's; it keeps nothing of the pieces.
class PuzzleCutter {
 public:
  PuzzleCutter();
  ~PuzzleCutter();
  PuzzleCutter(const PuzzleCutter&) = delete;
  PuzzleCutter& operator=(const PuzzleCutter&) = delete;

  // Columns x rows single-piece groups in index order, whose records have no mask yet. Draws
  // from the process-wide generator. A grid below 2 columns or rows gets the picture's border
  // on both sides of its pieces; below 1 it is taken as 1.
  PieceGroups cut(int32_t nodesVariation, int32_t bossVariation, int32_t columns, int32_t rows);

  // Rasterises every record of pieces (null entries skipped) at width x height, puts each
  // piece at its home position on the board, the picture lying where board says, and sets its
  // group box from its record.
  void buildMasks(int32_t width, int32_t height, std::span<Piece* const> pieces, const BoardGeometry& board);

  int32_t count = 0;
  int32_t maskWidth = 0;
  int32_t maskHeight = 0;
  float pieceWidth = 0;
  float pieceHeight = 0;
  uint8_t ready = 0;
  std::unique_ptr<MaskCanvas> mainCanvas;
  std::unique_ptr<MaskCanvas> knobCanvas;
  int32_t nodesVariation = 100;
  int32_t bossVariation = 100;
  int32_t columns = 0;
  int32_t rows = 0;
};
