#include "game/piece_grid.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// The picture keeps this much of the board free, on both sides together.
constexpr int64_t kPictureMargin = 10;

}  // namespace

PictureSize fitPictureSize(PictureSize area, PictureSize source, PictureSize board) {
  int64_t w = area.width;
  int64_t h = area.height;
  const int64_t sw = source.width;
  const int64_t sh = source.height;
  // A source without a size keeps the size the puzzle asked for.
  if (sw > 0 && sh > 0) {
    if (sw > sh) {
      h = w * sh / sw;
    } else {
      w = h * sw / sh;
    }
  }
  const int64_t maxWidth = board.width - kPictureMargin;
  const int64_t maxHeight = board.height - kPictureMargin;
  if (w > maxWidth && w > 0) {
    h = h * maxWidth / w;
    w = maxWidth;
  }
  if (h > maxHeight && h > 0) {
    w = w * maxHeight / h;
    h = maxHeight;
  }
  return PictureSize{static_cast<int32_t>(std::max<int64_t>(w, 1)),
                     static_cast<int32_t>(std::max<int64_t>(h, 1))};
}

PictureSize newPuzzleArea(PictureSize board) {
  return PictureSize{std::max<int32_t>(board.width / 5 * 4, 1), std::max<int32_t>(board.height / 5 * 4, 1)};
}

std::vector<PieceGrid> pieceGrids(PictureSize picture, int32_t maxPieces) {
  std::vector<PieceGrid> grids;
  if (picture.width < 1 || picture.height < 1) return grids;
  const int32_t maxColumns = picture.width / kMinPieceSide;
  const int32_t maxRows = picture.height / kMinPieceSide;
  const double shape = static_cast<double>(picture.width) / picture.height;
  const auto consider = [&](int32_t columns, int32_t rows) {
    if (columns < 1 || rows < 1 || columns > maxColumns || rows > maxRows) return;
    const int64_t count = static_cast<int64_t>(columns) * rows;
    if (count < kMinPieceCount || count > maxPieces) return;
    grids.push_back(PieceGrid{columns, rows});
  };
  // Rows give the finer steps to a wide picture, columns to a tall one; both are walked so
  // that every count either way offers is there.
  for (int32_t rows = 1; rows <= maxRows; ++rows)
    consider(static_cast<int32_t>(std::lround(rows * shape)), rows);
  for (int32_t columns = 1; columns <= maxColumns; ++columns)
    consider(columns, static_cast<int32_t>(std::lround(columns / shape)));
  std::sort(grids.begin(), grids.end(), [](const PieceGrid& a, const PieceGrid& b) {
    return a.count() != b.count() ? a.count() < b.count() : a.columns < b.columns;
  });
  // Of two grids with one count, the one nearer the picture's shape stays.
  std::vector<PieceGrid> kept;
  for (const PieceGrid& grid : grids) {
    if (!kept.empty() && kept.back().count() == grid.count()) {
      const auto misfit = [shape](const PieceGrid& g) {
        return std::abs(std::log(static_cast<double>(g.columns) / g.rows / shape));
      };
      if (misfit(grid) < misfit(kept.back())) kept.back() = grid;
      continue;
    }
    kept.push_back(grid);
  }
  return kept;
}

PieceGrid nearestGrid(const std::vector<PieceGrid>& grids, int32_t count) {
  PieceGrid best = grids.front();
  for (const PieceGrid& grid : grids) {
    if (std::abs(grid.count() - count) < std::abs(best.count() - count)) best = grid;
  }
  return best;
}
