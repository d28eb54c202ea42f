#include "saves/restored_groups.h"

#include <cmath>

#include "puzzle/board_geometry.h"
#include "puzzle/puzzle_cutter.h"

RestoredGroups::~RestoredGroups() {
  clear();
}

void RestoredGroups::clear() {
  for (Piece* head : m_heads)
    delete head;
  m_heads.clear();
  m_table.clear();
}

int32_t placeOnBoard(float fraction, int32_t boardSide) {
  return static_cast<int32_t>(std::lround(static_cast<float>(boardSide) * fraction));
}

void RestoredGroups::build(const SavedPuzzle& puzzle, PuzzleCutter& cutter, bool rotationAllowed) {
  clear();
  const int32_t total = static_cast<int32_t>(puzzle.columns * puzzle.rows);
  m_table.assign(total, nullptr);
  for (const SavedGroup& group : puzzle.groups) {
    Piece* head = nullptr;
    Piece* previous = nullptr;
    for (const SavedPiece& saved : group.pieces) {
      Piece* piece = new Piece;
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
      m_table[saved.index] = piece;
      if (previous) {
        previous->next = piece;
      } else {
        head = piece;
      }
      previous = piece;
    }
    head->groupCount = static_cast<int32_t>(group.pieces.size());
    m_heads.push_back(head);
  }

  cutter.buildMasks(boardGeometry.pictureWidth, boardGeometry.pictureHeight, total, m_table.data());

  for (size_t g = 0; g < m_heads.size(); ++g) {
    Piece* head = m_heads[g];
    const SavedGroup& saved = puzzle.groups[g];
    head->RecomputeGroupBox();
    if (rotationAllowed) {
      for (int turns = 0;
           turns < 3 && static_cast<uint32_t>(head->geometry->orientation) != saved.orientation; ++turns)
        head->Turn();
    }
    head->MoveBy(placeOnBoard(saved.xFraction, boardGeometry.boardWidth) - head->geometry->x,
                 placeOnBoard(saved.yFraction, boardGeometry.boardHeight) - head->geometry->y);
  }
}

std::vector<Piece*> RestoredGroups::releaseHeads() {
  std::vector<Piece*> heads;
  heads.swap(m_heads);
  m_table.clear();
  return heads;
}
