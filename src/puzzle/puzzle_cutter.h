#pragma once

#include <cstdint>
#include <memory>

class Piece;
struct PieceRecord;
class MaskCanvas;

// Cuts a grid into jigsaw pieces in normalised picture coordinates and builds their masks at
// a pixel size. The game owns the pieces; the cutter keeps a pointer to the array it returned.
class PuzzleCutter {
 public:
  PuzzleCutter();
  ~PuzzleCutter();
  PuzzleCutter(const PuzzleCutter&) = delete;
  PuzzleCutter& operator=(const PuzzleCutter&) = delete;

  // Deletes previousPieces (count entries, each non-null one a head deleted with its group,
  // then the array), and returns a new array of columns x rows single-piece groups whose
  // records have no mask yet. Draws from the process-wide generator. A grid below 2 columns or
  // rows gets the picture's border on both sides of its pieces; below 1 it is taken as 1.
  Piece** cut(int32_t nodesVariation, int32_t bossVariation, int32_t columns, int32_t rows,
              Piece** previousPieces);

  // Rasterises every record of pieces (count entries in index order) at width x height, puts
  // each piece at its home position on the board and sets its group box from its record.
  void buildMasks(int32_t width, int32_t height, int32_t count, Piece** pieces);

  Piece** pieces = nullptr;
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
