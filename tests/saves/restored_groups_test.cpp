/*
 * Plays, saves, reads and restores a small puzzle in memory, then compares the restored groups
 * with the ones that were saved. The played board goes through save into a byte vector, through
 * parse into a SavedPuzzle and from there into restoreBoard. Two further tests skip the writer:
 * one restores the fixture's puzzle on a board of another size, the other turns fractions straight
 * back into pixels.
 */
#include "saves/restored_groups.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "puzzle/board_geometry.h"
#include "puzzle/piece_groups.h"
#include "puzzle/puzzle_cutter.h"
#include "puzzle/random.h"
#include "saved_puzzle_fixture.h"
#include "saves/saved_puzzle_reader.h"

namespace {

// The tail goes after the last piece of the chain, so joining 1 and then 5 to 0 gives the order 0,
// 1, 5. Only the head's count and box are brought up to date. Both pointers must be non-null.
void appendGroup(Piece* head, Piece* tail) {
  Piece* last = head;
  while (last->next)
    last = last->next;
  last->next = tail;
  head->groupCount += tail->groupCount;
  head->RecomputeGroupBox();
}

// A real cut of 4 x 3 laid out the way play leaves it: pieces 0+1+5 joined and turned twice,
// 6+7 joined and turned once, the others turned by their index, every group moved apart.
PieceGroups playedBoard(const BoardGeometry& board) {
  seedRandom(1234);
  PuzzleCutter cutter;
  PieceGroups cut = cutter.cut(100, 100, 4, 3);
  cutter.buildMasks(board.pictureWidth, board.pictureHeight, cut.heads(), board);
  // Taken from the highest slot down, so that the slots of those left keep their numbers.
  std::unique_ptr<Piece> seven = cut.take(7), five = cut.take(5), one = cut.take(1);
  // release passes the piece to the raw next pointer; a unique_ptr that kept it would delete it
  // when this function returns.
  appendGroup(cut[0], one.release());
  appendGroup(cut[0], five.release());
  appendGroup(cut[4], seven.release());  // piece 6, now in slot 4
  const PieceGroups& heads = cut;
  // The turns go by slot, not by piece index: slot 5 gets one and slot 7 three, while the joined
  // groups in slots 0 and 4 get none.
  for (int32_t g = 0; g < heads.size(); ++g) {
    for (int32_t t = 0; t < g % 4; ++t)
      heads[g]->Turn();
    // The step is the target minus the present place, read after the turns, which aims the head of
    // slot 2 at x 77 and y 59.
    heads[g]->MoveBy(static_cast<int32_t>(37 * g) - heads[g]->geometry->x + 3,
                     static_cast<int32_t>(29 * g) - heads[g]->geometry->y + 1);
  }
  return cut;
}

std::vector<uint8_t> save(const PieceGroups& heads, uint8_t rotationAllowed, const BoardGeometry& board) {
  SavedPuzzle header = gridPuzzle(4, 3, 8, 6);
  header.rotationAllowed = rotationAllowed;
  VectorSink sink;
  // EXPECT rather than ASSERT, because a failing ASSERT returns without a value and so cannot be
  // used in a function that returns one.
  EXPECT_TRUE(writeSavedPuzzle(sink, header, heads.data(), heads.size(), board));
  return sink.bytes;
}

SavedPuzzle parse(const std::vector<uint8_t>& bytes) {
  SavedPuzzle puzzle;
  MemoryByteSource source(bytes.data(), bytes.size());
  std::string reason;
  EXPECT_TRUE(readSavedPuzzle(source, puzzle, &reason)) << reason;
  return puzzle;
}

// Turning a piece moves its edges to other slots, so a set compares the neighbours without regard
// to slot; equal neighbours count once.
std::set<int32_t> neighbourSet(const PieceRecord& record) {
  std::set<int32_t> set;
  for (const EdgeSpec& edge : record.edges)
    set.insert(edge.neighbour);
  return set;
}

TEST(RestoredBoard, SaveThenRestoreReproducesEveryGroup) {
  const BoardGeometry board;
  const PieceGroups heads = playedBoard(board);
  SavedPuzzle puzzle = parse(save(heads, 1, board));

  const RestoredBoard restored = restoreBoard(puzzle, board);
  EXPECT_EQ(restored.columns, 4);
  EXPECT_EQ(restored.rows, 3);
  EXPECT_TRUE(restored.rotationAllowed);
  ASSERT_EQ(restored.groups.size(), heads.size());
  for (int32_t g = 0; g < heads.size(); ++g) {
    const Piece* a = heads[g];
    const Piece* b = restored.groups[g];
    EXPECT_EQ(a->groupCount, b->groupCount) << g;
    for (int i : {kBoxX, kBoxY, kBoxWidth, kBoxHeight})
      EXPECT_EQ(a->groupBox[i], b->groupBox[i]) << g;
    for (; a && b; a = a->next, b = b->next) {
      const PieceRecord &x = *a->geometry, &y = *b->geometry;
      ASSERT_NE(y.mask, nullptr);
      EXPECT_EQ(y.index, x.index);
      EXPECT_EQ(y.orientation, x.orientation) << "piece " << x.index;
      EXPECT_EQ(y.x, x.x) << "piece " << x.index;
      EXPECT_EQ(y.y, x.y) << "piece " << x.index;
      EXPECT_EQ(y.width, x.width);
      EXPECT_EQ(y.height, x.height);
      EXPECT_EQ(y.homeX, x.homeX);
      EXPECT_EQ(y.homeY, x.homeY);
      EXPECT_EQ(std::memcmp(y.mask, x.mask, static_cast<size_t>(x.width) * x.height), 0)
          << "piece " << x.index;
      for (int s = 0; s < 4; ++s)
        EXPECT_EQ(y.edges[s].neighbour, x.edges[s].neighbour) << x.index << " slot " << s;
      EXPECT_EQ(b->currentDrawPieces, b->drawPieces[y.orientation]);
    }
    // The loop stops at the end of the shorter chain, so both pointers are null here only if the
    // chains are equally long.
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(b, nullptr);
  }
}

TEST(RestoredBoard, WithoutRotationEveryGroupLiesUpright) {
  const BoardGeometry board;
  const PieceGroups heads = playedBoard(board);
  // The flag is 0 although several of the saved groups are turned; restoring has to set those
  // upright.
  SavedPuzzle puzzle = parse(save(heads, 0, board));
  const RestoredBoard restored = restoreBoard(puzzle, board);
  EXPECT_FALSE(restored.rotationAllowed);
  for (int32_t g = 0; g < heads.size(); ++g) {
    for (const Piece *a = heads[g], *b = restored.groups[g]; a && b; a = a->next, b = b->next) {
      EXPECT_EQ(b->geometry->orientation, 0);
      EXPECT_EQ(neighbourSet(*b->geometry), neighbourSet(*a->geometry));
      EXPECT_EQ(b->geometry->edges[kTop].sign == 0, b->geometry->index < 4)
          << "cut slots: top border on row 0";
    }
    EXPECT_EQ(restored.groups[g]->geometry->x, heads[g]->geometry->x);
  }
}

TEST(RestoredBoard, AnotherBoardSizeKeepsTheFractions) {
  SavedPuzzle puzzle = gridPuzzle(3, 2, 4, 3);
  BoardGeometry board;
  board.boardWidth = 1000;
  board.boardHeight = 750;
  board.pictureWidth = 800;
  board.pictureHeight = 600;
  board.centrePicture();
  const RestoredBoard restored = restoreBoard(puzzle, board);
  ASSERT_EQ(restored.groups.size(), static_cast<int32_t>(puzzle.groups.size()));
  for (int32_t g = 0; g < restored.groups.size(); ++g) {
    const PieceRecord& head = *restored.groups[g]->geometry;
    // Half a pixel is the most that rounding to the nearest can add: a fraction of 0.3167 falls at
    // 316.7, so 317 passes and 316 does not.
    EXPECT_NEAR(head.x, 1000 * puzzle.groups[g].xFraction, 0.5);
    EXPECT_NEAR(head.y, 750 * puzzle.groups[g].yFraction, 0.5);
    EXPECT_EQ(head.orientation, static_cast<int32_t>(puzzle.groups[g].orientation));
    // Each fixture group holds a single piece, so the group's box starts where the piece does.
    EXPECT_EQ(restored.groups[g]->groupBox[kBoxX], head.x);
  }
}

TEST(PlaceOnBoard, RoundTripsEveryPixelOfABoard) {
  for (int32_t side : {600, 800, 1024}) {
    // Runs from one board length before the board to one beyond its far edge. A quotient such as
    // 1/600 has no exact float, so the product can fall just beside the whole pixel and must still
    // give x.
    for (int32_t x = -side; x <= 2 * side; ++x) {
      float fraction = static_cast<float>(x) / static_cast<float>(side);
      ASSERT_EQ(placeOnBoard(fraction, side), x) << side;
    }
  }
}

}  // namespace
