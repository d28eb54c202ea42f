/*
 * Checks PuzzleCutter's cuts down to the last bit of each float and to the number of random draws
 * they take. A cut draws from one global generator, so a test seeds it, cuts, and then asks
 * standsAfter whether the generator stands where the expected number of draws leaves it. That
 * question must come directly after the cut, because draws, standsAfter and the Cut fixture all
 * reseed the same generator. Expected2x2 recomputes a small cut from the raw draws, while the
 * tests on larger grids check relations between neighbours. The last test covers who owns the
 * pieces.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "puzzle/piece.h"
#include "puzzle/piece_record.h"
#include "puzzle/puzzle_cutter.h"
#include "puzzle/random.h"

namespace {

// The pieces of one cut, freed with the fixture.
class Cut {
 public:
  // Seeding comes first because the cut takes its draws from the global generator; the same
  // arguments therefore give the same pieces.
  Cut(int nodes, int boss, int columns, int rows, uint32_t seed) {
    seedRandom(seed);
    m_pieces = m_cutter.cut(nodes, boss, columns, rows);
  }
  // The reference points into a piece owned by this object and must not outlive it.
  const PieceRecord& operator[](int i) const { return *m_pieces[i]->geometry; }
  const PuzzleCutter& cutter() const { return m_cutter; }
  Piece* piece(int i) const { return m_pieces[i]; }

 private:
  PuzzleCutter m_cutter;
  PieceGroups m_pieces;
};

// Reseeds the global generator and leaves it n draws further on, so whatever position it had
// before is lost.
std::vector<int> draws(uint32_t seed, int n) {
  seedRandom(seed);
  std::vector<int> out(n);
  for (int& r : out)
    r = drawRandom();
  return out;
}

// True when the generator, right now, stands exactly n draws after seed.
bool standsAfter(uint32_t seed, int n) {
  // Both draws must be taken before draws() reseeds. Comparing two values makes a chance match at
  // a wrong position less likely than one would.
  const int next0 = drawRandom();
  const int next1 = drawRandom();
  const std::vector<int> expected = draws(seed, n + 2);
  return next0 == expected[n] && next1 == expected[n + 1];
}

// The draws of a cut: two per interior node, one per node on the border between the picture's
// corners, seven per cut between two pieces.
int drawsOfCut(int columns, int rows) {
  const int interiorNodes = (columns - 1) * (rows - 1);
  const int borderNodes = 2 * (columns - 1) + 2 * (rows - 1);
  const int cuts = (columns - 1) * rows + columns * (rows - 1);
  // A 2 x 2 cut gives 2 * 1 + 4 + 7 * 4 = 34, and a 7 x 6 cut gives 2 * 30 + 22 + 7 * 71 = 579.
  // The variations do not enter, since a cut takes its draws even when they have no effect.
  return 2 * interiorNodes + borderNodes + 7 * cuts;
}

// Stricter than ==, which treats 0.0 and -0.0 as equal; a result that differs by one rounding step
// fails too.
bool sameBits(float a, float b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// A border edge is expected as the piece's own index with sign 0 and zero boxes.
void expectEdge(const EdgeSpec& edge, int neighbour, int sign, const float (&head)[4],
                const float (&neck)[4]) {
  EXPECT_EQ(edge.neighbour, neighbour);
  EXPECT_EQ(edge.sign, sign);
  for (int k = 0; k < 4; ++k) {
    EXPECT_TRUE(sameBits(edge.headBox[k], head[k]))
        << "head word " << k << ": " << edge.headBox[k] << " vs " << head[k];
    EXPECT_TRUE(sameBits(edge.neck[k], neck[k]))
        << "neck word " << k << ": " << edge.neck[k] << " vs " << neck[k];
  }
}

// The expected 2 x 2 cut, written out draw by draw from the rules of the cut.
struct Expected2x2 {
  // Takes at least 34 draws in r. The order of the float operations matters: an algebraically
  // equal form can round differently, and the results are compared by bits.
  Expected2x2(int nodes, int boss, const std::vector<int>& r) {
    const float pw = 1.0f / 2.0f;
    const float ph = 1.0f / 2.0f;
    const float ampX = pw / 6.0f * static_cast<float>(nodes) / 100.0f;
    const float ampY = ph / 6.0f * static_cast<float>(nodes) / 100.0f;
    // The node's range is centred on the regular grid line: a draw of 0 lands half the amplitude
    // above it and 32767 half below. With nodes at 100 the amplitude is 0.5 / 6, so x runs from
    // about 0.542 down to 0.458.
    const float baseX = ampX / 2.0f + pw;
    const float baseY = ampY / 2.0f + ph;
    const float stepX = ampX / 32767.0f;
    const float stepY = ampY / 32767.0f;
    // At boss 100 this is 0.5 / 12, about 0.042. Head and neck are measured in multiples of it, so
    // boss 0 shrinks both to a point.
    knobX = pw / 12.0f * static_cast<float>(boss) / 100.0f;
    knobY = ph / 12.0f * static_cast<float>(boss) / 100.0f;
    knobStepX = knobX / 32767.0f;
    knobStepY = knobY / 32767.0f;
    const auto x = [&](float colX, int draw) { return (colX + baseX) - static_cast<float>(r[draw]) * stepX; };
    const auto y = [&](float rowY, int draw) { return (rowY + baseY) - static_cast<float>(r[draw]) * stepY; };
    const float right = pw + pw;
    const float bottom = ph + ph;
    // Index 0 draws TR.x, BR.x, BR.y, BL.y, then its right edge (4..10) and bottom edge (11..17).
    trX0 = x(0, 0);
    brX0 = x(0, 1);
    brY0 = y(0, 2);
    blY0 = y(0, 3);
    // Index 1 draws BR.y (18) and its bottom edge (19..25); index 2 draws BR.x (26) and its right
    // edge (27..33); index 3 draws nothing.
    brY1 = y(0, 18);
    brX2 = x(0, 26);
    // Each edge gets a pointer to the first of its seven draws and indexes them from 0.
    vertical(right0, trX0, 0, brX0, brY0, &r[4]);
    horizontal(bottom0, 0, blY0, brX0, brY0, &r[11]);
    horizontal(bottom1, brX0, brY0, right, brY1, &r[19]);
    vertical(right2, brX0, brY0, brX2, bottom, &r[27]);
    // Corners are x, y pairs in the order top-left, top-right, bottom-right, bottom-left. Piece 3
    // borrows its inner three from the pieces cut before it, which is why it draws nothing.
    corners3[0] = brX0;
    corners3[1] = brY0;
    corners3[2] = right;
    corners3[3] = brY1;
    corners3[4] = right;
    corners3[5] = bottom;
    corners3[6] = brX2;
    corners3[7] = bottom;
  }

  // The head is a box of left, top, right and bottom. The neck uses three of its four words, and
  // which one stays 0 depends on the edge's direction.
  struct Edge {
    int sign;
    float head[4];
    float neck[4];
  };

  // The cut between a piece and the one to its right, built round the midpoint of their shared
  // side from seven draws: the sign, the head's far and near side, its top and bottom, then the
  // neck's top and bottom.
  void vertical(Edge& e, float trX, float trY, float brX, float brY, const int* r) {
    const float midX = (trX + brX) / 2.0f;
    const float midY = (trY + brY) / 2.0f;
    e.sign = (r[0] & 1) ? 1 : -1;
    // A positive sign pushes the head to the right. Its far side lies 3 to 4 knob widths from the
    // midpoint and its near side 0 to 0.2; the other branch mirrors this with the same draws in
    // the same roles.
    if (e.sign > 0) {
      e.head[2] = midX + 3.0f * knobX + static_cast<float>(r[1]) * knobStepX;
      e.head[0] = midX + static_cast<float>(r[2]) * (0.2f * knobStepX);
    } else {
      e.head[0] = midX - (3.0f * knobX + static_cast<float>(r[1]) * knobStepX);
      e.head[2] = midX - static_cast<float>(r[2]) * (0.2f * knobStepX);
    }
    // Top and bottom each lie 1.5 to 2.5 knob heights from the midpoint, by separate draws, so the
    // head need not be symmetrical.
    e.head[1] = midY - (1.5f * knobY + static_cast<float>(r[3]) * knobStepY);
    e.head[3] = midY + 1.5f * knobY + static_cast<float>(r[4]) * knobStepY;
    // The neck starts one knob width from the midpoint on the side away from the head, so that it
    // reaches across the cut.
    e.neck[0] = midX - static_cast<float>(e.sign) * knobX;
    e.neck[1] = midY - (knobY + static_cast<float>(r[5]) * knobStepY);
    e.neck[2] = 0.0f;
    e.neck[3] = midY + knobY + static_cast<float>(r[6]) * knobStepY;
  }

  // Not simply vertical() with the axes swapped: here the widths of head and neck take draws 1 to
  // 4 and the head's depth takes the last two, whereas vertical() draws the depth first.
  void horizontal(Edge& e, float blX, float blY, float brX, float brY, const int* r) {
    const float midX = (blX + brX) / 2.0f;
    const float midY = (blY + brY) / 2.0f;
    e.sign = (r[0] & 1) ? 1 : -1;
    e.head[0] = midX - (1.5f * knobX + static_cast<float>(r[1]) * knobStepX);
    e.head[2] = midX + 1.5f * knobX + static_cast<float>(r[2]) * knobStepX;
    e.neck[0] = midX - (knobX + static_cast<float>(r[3]) * knobStepX);
    e.neck[2] = midX + knobX + static_cast<float>(r[4]) * knobStepX;
    if (e.sign > 0) {
      // A positive sign pushes the head down, into the row below.
      e.head[3] = midY + 3.0f * knobY + static_cast<float>(r[5]) * knobStepY;
      e.head[1] = midY + static_cast<float>(r[6]) * (0.2f * knobStepY);
    } else {
      e.head[1] = midY - (3.0f * knobY + static_cast<float>(r[5]) * knobStepY);
      e.head[3] = midY - static_cast<float>(r[6]) * (0.2f * knobStepY);
    }
    e.neck[1] = midY - static_cast<float>(e.sign) * knobY;
    e.neck[3] = 0.0f;
  }

  float knobX, knobY, knobStepX, knobStepY;
  float trX0, brX0, brY0, blY0, brY1, brX2;
  Edge right0, bottom0, bottom1, right2;
  float corners3[8];
};

TEST(PuzzleCutter, TwoByTwoTakesItsThirtyFourDrawsInOrder) {
  struct Case {
    int nodes, boss;
    uint32_t seed;
  };
  // The uneven percentages 37 and 64 exercise the rounding, and nodes 0 still has to consume the
  // draws for its nodes.
  for (const Case c : {Case{100, 100, 1}, Case{100, 100, 0xC0FFEE}, Case{37, 64, 12345}, Case{0, 100, 7}}) {
    SCOPED_TRACE(testing::Message() << "nodes " << c.nodes << " boss " << c.boss << " seed " << c.seed);
    // The draws are fetched before the cut is made; doing it afterwards would reseed the generator
    // and spoil the standsAfter check.
    const Expected2x2 e(c.nodes, c.boss, draws(c.seed, 34));
    const Cut cut(c.nodes, c.boss, 2, 2, c.seed);
    EXPECT_TRUE(standsAfter(c.seed, 34));

    const float expected0[8] = {0, 0, e.trX0, 0, e.brX0, e.brY0, 0, e.blY0};
    const float expected1[8] = {e.trX0, 0, 1, 0, 1, e.brY1, e.brX0, e.brY0};
    const float expected2[8] = {0, e.blY0, e.brX0, e.brY0, e.brX2, 1, 0, 1};
    const float* expected[4] = {expected0, expected1, expected2, e.corners3};
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(cut[i].index, i);
      // Cutting produces geometry alone; a piece has no mask at this stage.
      EXPECT_EQ(cut[i].mask, nullptr);
      for (int k = 0; k < 8; ++k)
        EXPECT_TRUE(sameBits(cut[i].corners[k], expected[i][k])) << "piece " << i << " word " << k;
    }

    const float zero[4] = {0, 0, 0, 0};
    const auto expectBorder = [&](int i, int slot) { expectEdge(cut[i].edges[slot], i, 0, zero, zero); };
    expectBorder(0, kTop);
    expectBorder(0, kLeft);
    expectEdge(cut[0].edges[kRight], 1, e.right0.sign, e.right0.head, e.right0.neck);
    expectEdge(cut[0].edges[kBottom], 2, e.bottom0.sign, e.bottom0.head, e.bottom0.neck);
    expectBorder(1, kTop);
    expectBorder(1, kRight);
    expectEdge(cut[1].edges[kBottom], 3, e.bottom1.sign, e.bottom1.head, e.bottom1.neck);
    // Both pieces hold the geometry of the one shared cut, and the sign tells from each side which
    // way the head points.
    expectEdge(cut[1].edges[kLeft], 0, -e.right0.sign, e.right0.head, e.right0.neck);
    expectEdge(cut[2].edges[kTop], 0, -e.bottom0.sign, e.bottom0.head, e.bottom0.neck);
    expectEdge(cut[2].edges[kRight], 3, e.right2.sign, e.right2.head, e.right2.neck);
    expectBorder(2, kBottom);
    expectBorder(2, kLeft);
    expectEdge(cut[3].edges[kTop], 1, -e.bottom1.sign, e.bottom1.head, e.bottom1.neck);
    expectBorder(3, kRight);
    expectBorder(3, kBottom);
    expectEdge(cut[3].edges[kLeft], 2, -e.right2.sign, e.right2.head, e.right2.neck);

    for (int i = 0; i < 4; ++i) {
      // Fresh pieces are unjoined: each is the head of a group of one.
      EXPECT_EQ(cut.piece(i)->groupCount, 1);
      EXPECT_EQ(cut.piece(i)->next, nullptr);
    }
    EXPECT_EQ(cut.cutter().count, 4);
    EXPECT_EQ(cut.cutter().ready, 0);
  }
}

// Every cut of every grid: corners shared bit for bit, each shared cut held by both pieces with
// opposite signs and identical geometry, borders exactly on the picture's edge.
TEST(PuzzleCutter, NeighboursShareCornersAndCuts) {
  struct Grid {
    int columns, rows;
  };
  for (const Grid g : {Grid{2, 2}, Grid{7, 6}, Grid{3, 5}, Grid{40, 30}, Grid{1, 4}, Grid{5, 1}}) {
    SCOPED_TRACE(testing::Message() << g.columns << " x " << g.rows);
    const Cut cut(100, 100, g.columns, g.rows, 99);
    ASSERT_EQ(cut.cutter().count, g.columns * g.rows);
    const float pieceWidth = 1.0f / static_cast<float>(g.columns);
    const float pieceHeight = 1.0f / static_cast<float>(g.rows);
    for (int i = 0; i < g.columns * g.rows; ++i) {
      const PieceRecord& r = cut[i];
      const int column = i % g.columns;
      const int row = i / g.columns;
      // Slots run top, right, bottom, left. A side on the picture's border names the piece itself
      // as its neighbour.
      const int neighbours[4] = {row > 0 ? i - g.columns : i, column < g.columns - 1 ? i + 1 : i,
                                 row < g.rows - 1 ? i + g.columns : i, column > 0 ? i - 1 : i};
      for (int slot = 0; slot < 4; ++slot) {
        const EdgeSpec& edge = r.edges[slot];
        ASSERT_EQ(edge.neighbour, neighbours[slot]) << "piece " << i << " slot " << slot;
        if (edge.neighbour == i) {
          EXPECT_EQ(edge.sign, 0);
          for (int k = 0; k < 4; ++k)
            EXPECT_EQ(edge.headBox[k], 0.0f);
          for (int k = 0; k < 4; ++k)
            EXPECT_EQ(edge.neck[k], 0.0f);
          continue;
        }
        // Two slots on is the opposite side: a right edge (1) meets the neighbour's left edge (3).
        const EdgeSpec& other = cut[edge.neighbour].edges[(slot + 2) % 4];
        EXPECT_EQ(other.neighbour, i);
        EXPECT_TRUE(edge.sign == 1 || edge.sign == -1);
        EXPECT_EQ(other.sign, -edge.sign);
        EXPECT_EQ(std::memcmp(edge.headBox, other.headBox, sizeof edge.headBox), 0);
        EXPECT_EQ(std::memcmp(edge.neck, other.neck, sizeof edge.neck), 0);
      }
      if (column < g.columns - 1) {
        const PieceRecord& right = cut[i + 1];
        // Compares x and y together: this piece's top-right with the neighbour's top-left, then
        // bottom-right with bottom-left.
        EXPECT_EQ(std::memcmp(&r.corners[2], &right.corners[0], 2 * sizeof(float)), 0);
        EXPECT_EQ(std::memcmp(&r.corners[4], &right.corners[6], 2 * sizeof(float)), 0);
      }
      if (row < g.rows - 1) {
        const PieceRecord& below = cut[i + g.columns];
        // The same for the row below: bottom-left against its top-left, then bottom-right against
        // its top-right.
        EXPECT_EQ(std::memcmp(&r.corners[6], &below.corners[0], 2 * sizeof(float)), 0);
        EXPECT_EQ(std::memcmp(&r.corners[4], &below.corners[2], 2 * sizeof(float)), 0);
      }
      // Written as offset plus width, not (column + 1) * width, because the two can round
      // differently and the border is compared by bits. With 7 columns the result need not be
      // exactly 1.0f.
      const float right = static_cast<float>(column) * pieceWidth + pieceWidth;
      const float bottom = static_cast<float>(row) * pieceHeight + pieceHeight;
      if (row == 0) {
        EXPECT_TRUE(r.corners[1] == 0.0f && r.corners[3] == 0.0f);
      }
      if (column == 0) {
        EXPECT_TRUE(r.corners[0] == 0.0f && r.corners[6] == 0.0f);
      }
      if (column == g.columns - 1) {
        EXPECT_TRUE(sameBits(r.corners[2], right) && sameBits(r.corners[4], right));
      }
      if (row == g.rows - 1) {
        EXPECT_TRUE(sameBits(r.corners[5], bottom) && sameBits(r.corners[7], bottom));
      }
    }
  }
}

TEST(PuzzleCutter, NodesVariationZeroGivesTheRegularGrid) {
  const int columns = 7;
  const int rows = 6;
  const uint32_t seed = 4242;
  const Cut cut(0, 100, columns, rows, seed);
  const float pieceWidth = 1.0f / columns;
  const float pieceHeight = 1.0f / rows;
  // Node k of a row or column lies where column k - 1 ends.
  const auto nodeX = [&](int k) {
    // Node 0 has no column before it and is exactly 0; the others use the sum that ends the
    // previous column, so that the bits agree.
    return k == 0 ? 0.0f : static_cast<float>(k - 1) * pieceWidth + pieceWidth;
  };
  const auto nodeY = [&](int k) {
    return k == 0 ? 0.0f : static_cast<float>(k - 1) * pieceHeight + pieceHeight;
  };
  for (int i = 0; i < columns * rows; ++i) {
    const int c = i % columns;
    const int w = i / columns;
    const float expected[8] = {nodeX(c),     nodeY(w),     nodeX(c + 1), nodeY(w),
                               nodeX(c + 1), nodeY(w + 1), nodeX(c),     nodeY(w + 1)};
    for (int k = 0; k < 8; ++k)
      EXPECT_TRUE(sameBits(cut[i].corners[k], expected[k])) << "piece " << i << " word " << k;
  }
  // The nodes still take their draws.
  EXPECT_TRUE(standsAfter(seed, drawsOfCut(columns, rows)));
}

TEST(PuzzleCutter, BossVariationZeroCollapsesKnobsButKeepsTheirDraws) {
  const uint32_t seed = 77;
  const Cut flat(100, 0, 7, 6, seed);
  // Asked before the second cut, whose seeding would wipe out the position the first one left.
  const bool flatEnd = standsAfter(seed, drawsOfCut(7, 6));
  const Cut full(100, 100, 7, 6, seed);
  EXPECT_TRUE(flatEnd);
  for (int i = 0; i < 42; ++i) {
    // Every draw landed where it would with full knobs: same corners, same signs.
    EXPECT_EQ(std::memcmp(flat[i].corners, full[i].corners, sizeof flat[i].corners), 0) << "piece " << i;
    for (int slot = 0; slot < 4; ++slot) {
      const EdgeSpec& edge = flat[i].edges[slot];
      EXPECT_EQ(edge.sign, full[i].edges[slot].sign);
      // Border edges have no knob and so no midpoint to collapse to.
      if (edge.sign == 0) continue;
      const float* c = flat[i].corners;
      // The cut's end points: top-right/bottom-right for a vertical cut, and so on.
      static constexpr int kEnds[4][2] = {{0, 2}, {2, 4}, {6, 4}, {0, 6}};
      // kEnds holds the index of each end's x, and its y follows at + 1: the right edge, {2, 4},
      // joins corner words 2, 3 to words 4, 5.
      const float midX = (c[kEnds[slot][0]] + c[kEnds[slot][1]]) / 2.0f;
      const float midY = (c[kEnds[slot][0] + 1] + c[kEnds[slot][1] + 1]) / 2.0f;
      EXPECT_TRUE(sameBits(edge.headBox[0], midX) && sameBits(edge.headBox[2], midX));
      EXPECT_TRUE(sameBits(edge.headBox[1], midY) && sameBits(edge.headBox[3], midY));
      if (slot == kTop || slot == kBottom) {
        // A horizontal cut keeps left, base and right and leaves the last word 0; the vertical one
        // below leaves the third word 0 instead.
        const float neck[4] = {midX, midY, midX, 0.0f};
        EXPECT_EQ(std::memcmp(edge.neck, neck, sizeof neck), 0);
      } else {
        const float neck[4] = {midX, midY, 0.0f, midY};
        EXPECT_EQ(std::memcmp(edge.neck, neck, sizeof neck), 0);
      }
    }
  }
}

// A single column or row is cut as if the picture's border lay on both sides: the piece takes
// both sides' border corners and edges, and draws only for the nodes it does not share.
TEST(PuzzleCutter, SingleColumnOrRowHasBordersOnBothSides) {
  struct Case {
    int columns, rows, expectedCount, expectedDraws;
  };
  // 1 x 3: each of the first two pieces draws BR.y, BL.y and a bottom edge.
  // 4 x 1: each of the first three draws TR.x, BR.x and a right edge. 0 x -2 is cut as 1 x 1.
  for (const Case c :
       {Case{1, 3, 3, 2 * (2 + 7)}, Case{4, 1, 4, 3 * (2 + 7)}, Case{0, -2, 1, 0}, Case{1, 1, 1, 0}}) {
    SCOPED_TRACE(testing::Message() << c.columns << " x " << c.rows);
    const uint32_t seed = 5;
    const Cut cut(100, 100, c.columns, c.rows, seed);
    // For 1 x 3 that is 18 draws: the last piece takes none, since its lower corners lie on the
    // picture's border.
    EXPECT_TRUE(standsAfter(seed, c.expectedDraws));
    ASSERT_EQ(cut.cutter().count, c.expectedCount);
    // Read back from the cutter because it raises sizes below 1: the 0 x -2 case arrives here as 1
    // x 1 and goes through both branches below.
    const int columns = cut.cutter().columns;
    const int rows = cut.cutter().rows;
    for (int i = 0; i < c.expectedCount; ++i) {
      const PieceRecord& r = cut[i];
      if (columns == 1) {
        EXPECT_EQ(r.edges[kLeft].sign, 0);
        EXPECT_EQ(r.edges[kRight].sign, 0);
        EXPECT_EQ(r.corners[0], 0.0f);
        EXPECT_EQ(r.corners[6], 0.0f);
        EXPECT_EQ(r.corners[2], 1.0f);
        EXPECT_EQ(r.corners[4], 1.0f);
      }
      if (rows == 1) {
        EXPECT_EQ(r.edges[kTop].sign, 0);
        EXPECT_EQ(r.edges[kBottom].sign, 0);
        EXPECT_EQ(r.corners[1], 0.0f);
        EXPECT_EQ(r.corners[3], 0.0f);
        EXPECT_EQ(r.corners[5], 1.0f);
        EXPECT_EQ(r.corners[7], 1.0f);
      }
    }
  }
}

// What a cut returns is the caller's alone: an earlier cut's pieces live on through the next
// cuts and go with their list, joined ones with their heads; the sanitizer build reports a leak
// or a double delete.
TEST(PuzzleCutter, WhatItCutsIsTheCallersAlone) {
  PuzzleCutter cutter;
  // No seed is set, since this test looks at counts and ownership, not at the shapes.
  PieceGroups first = cutter.cut(100, 100, 3, 3);
  // Join piece 4 into piece 0's group, as the game does: the head keeps it, the list drops it.
  first[0]->next = first.take(4).release();
  first[0]->groupCount = 2;
  const PieceGroups second = cutter.cut(100, 100, 2, 3);
  // The cutter's count describes its latest cut, while each list keeps its own size.
  EXPECT_EQ(cutter.count, 6);
  EXPECT_EQ(second.size(), 6);
  const PieceGroups third = cutter.cut(100, 100, 4, 4);
  EXPECT_EQ(cutter.count, 16);
  EXPECT_EQ(third.size(), 16);
  // Nine pieces were cut and one was taken out. The list closes the gap, so slot 4 now holds the
  // piece with index 5, and a slot no longer equals the piece's index.
  ASSERT_EQ(first.size(), 8);
  EXPECT_EQ(first[0]->next->geometry->index, 4);
  EXPECT_EQ(first[4]->geometry->index, 5);
}

}  // namespace
