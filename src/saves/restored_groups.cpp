#include "saves/restored_groups.h"

#include <cmath>
#include <memory>
#include <vector>

#include "puzzle/puzzle_cutter.h"

int32_t placeOnBoard(float fraction, int32_t boardSide) {
  return static_cast<int32_t>(std::lround(static_cast<float>(boardSide) * fraction));
}

RestoredBoard restoreBoard(const SavedPuzzle& puzzle, const BoardGeometry& board) {
  RestoredBoard restored;
  restored.columns = static_cast<int32_t>(puzzle.columns);
  restored.rows = static_cast<int32_t>(puzzle.rows);
  restored.elapsedMs = puzzle.elapsedMs;
  restored.rotationAllowed = puzzle.rotationAllowed != 0;
  restored.clockShown = puzzle.clockShown != 0;
  const int32_t total = restored.columns * restored.rows;
  // Every piece by its index, as the masks are built for them.
  std::vector<Piece*> table(static_cast<size_t>(total), nullptr);
  for (const SavedGroup& group : puzzle.groups) {
    std::unique_ptr<Piece> head;
    Piece* previous = nullptr;
    for (const SavedPiece& saved : group.pieces) {
      auto piece = std::make_unique<Piece>();
      piece->geometry = new PieceRecord;
      PieceRecord& record = *piece->geometry;
      record.index = saved.index;
      std::copy(saved.corners, saved.corners + 8, record.corners);
      // Neighbours were saved in the slots of the group's orientation; the record starts in
      // the cut orientation, and each turn below moves them one slot on again.
      for (int slot = 0; slot < 4; ++slot) {
        record.edges[slot] = saved.edges[slot];
        record.edges[slot].neighbour = saved.edges[(slot + group.orientation) & 3].neighbour;
      }
      table[saved.index] = piece.get();
      // The head owns the rest of its chain.
      Piece* linked = piece.get();
      if (previous) {
        previous->next = piece.release();
      } else {
        head = std::move(piece);
      }
      previous = linked;
    }
    head->groupCount = static_cast<int32_t>(group.pieces.size());
    restored.groups.pushBottom(std::move(head));
  }

  PuzzleCutter cutter;
  cutter.buildMasks(board.pictureWidth, board.pictureHeight, table, board);

  for (int32_t g = 0; g < restored.groups.size(); ++g) {
    Piece* head = restored.groups[g];
    const SavedGroup& saved = puzzle.groups[static_cast<size_t>(g)];
    head->RecomputeGroupBox();
    if (restored.rotationAllowed) {
      for (int turns = 0;
           turns < 3 && static_cast<uint32_t>(head->geometry->orientation) != saved.orientation; ++turns)
        head->Turn();
    }
    head->MoveBy(placeOnBoard(saved.xFraction, board.boardWidth) - head->geometry->x,
                 placeOnBoard(saved.yFraction, board.boardHeight) - head->geometry->y);
  }
  return restored;
}
