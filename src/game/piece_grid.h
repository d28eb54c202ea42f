#pragma once

#include <cstdint>
#include <vector>

// The picture's size on the board, as FitPicture makes it: the picture area's longer side kept,
// the other following the source's shape, and the whole within the board less its margin.
struct PictureSize {
  int32_t width = 0;
  int32_t height = 0;
};
PictureSize fitPictureSize(PictureSize area, PictureSize source, PictureSize board);

// The picture area a new puzzle starts from before it is fitted: four fifths of the board each
// way, the share the built-in puzzle's picture takes of its board, so that pieces scattered
// round it have room.
PictureSize newPuzzleArea(PictureSize board);

// A cut of the picture into columns x rows pieces.
struct PieceGrid {
  int32_t columns = 0;
  int32_t rows = 0;
  int32_t count() const { return columns * rows; }
  bool operator==(const PieceGrid&) const = default;
};

// Grids beyond this many pieces cannot be shown on any board the game can make.
constexpr int32_t kMaxPuzzlePieces = 10000;

// The smallest piece a new puzzle is cut into, in pixels of the fitted picture on either side,
// and its fewest pieces.
constexpr int32_t kMinPieceSide = 24;
constexpr int32_t kMinPieceCount = 4;

// Every grid a picture of this size on the board can be cut into, fewest pieces first: for each
// count of rows (or of columns, for a tall picture) the columns (rows) that keep the pieces as
// near square as the picture's shape allows, from four pieces up to the most whose pieces are
// still kMinPieceSide wide and high and the game's limit of pieces. Empty for a picture too
// narrow or too small to be cut into four such pieces.
std::vector<PieceGrid> pieceGrids(PictureSize picture, int32_t maxPieces);

// The grid of the list whose count is nearest to count (the smaller one of two as near); the
// list must not be empty.
PieceGrid nearestGrid(const std::vector<PieceGrid>& grids, int32_t count);
