#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "puzzle/piece.h"
#include "saves/saved_puzzle.h"

class PuzzleCutter;

// The pieces of a checked saved puzzle, rebuilt and laid on the board as they were saved:
// masks from the stored geometry at the current picture size, each group boxed, turned back to
// its orientation when turning is allowed and moved to its fraction of the board. Until the
// game takes them, the groups are owned here and deleted with this object.
class RestoredGroups {
 public:
  RestoredGroups() = default;
  ~RestoredGroups();
  RestoredGroups(const RestoredGroups&) = delete;
  RestoredGroups& operator=(const RestoredGroups&) = delete;

  // puzzle must have passed readSavedPuzzle. Uses the picture and board sizes of
  // boardGeometry; the cutter keeps the new piece table, as after a cut.
  void build(const SavedPuzzle& puzzle, PuzzleCutter& cutter, bool rotationAllowed);

  // The heads in stacking order, slot 0 on top. The caller owns them from here on.
  std::vector<Piece*> releaseHeads();

  const std::vector<Piece*>& heads() const { return m_heads; }
  // Every piece by its index, as buildMasks was given them.
  const std::vector<Piece*>& pieceTable() const { return m_table; }

 private:
  void clear();

  std::vector<Piece*> m_heads;
  std::vector<Piece*> m_table;
};

// Where a head's place as a fraction of a board side lands in pixels. Rounded to the nearest
// pixel: the fraction is a float quotient, and truncating its product would put one place in
// forty a pixel off after every save and restore.
int32_t placeOnBoard(float fraction, int32_t boardSide);
