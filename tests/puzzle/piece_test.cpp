/*
 * Checks the behaviour of piece groups, which are linked lists headed by one Piece: turning, hit
 * testing, moving, clamping to the board, ticking through commands, saving and freeing. Pieces
 * come from makePiece and are chained with appendGroup, after which calls go to the head and
 * deleting the head frees the whole chain. Tests that tick a group pass it the fixture's board,
 * whose geometry gives the puzzle size and whose optional host receives the callbacks. A recording
 * host and a byte-collecting sink stand in for the game and the file, so call order and byte
 * layout can be compared exactly. A last test checks the arithmetic that centres the picture.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "piece_fixtures.h"
#include "puzzle/board_context.h"
#include "puzzle/board_geometry.h"
#include "puzzle/byte_sink.h"
#include "puzzle/four_cc.h"
#include "puzzle/piece.h"
#include "puzzle/piece_host.h"

namespace {

// The board the pieces of a test lie on, with no host unless the test gives one.
class PieceTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so geometry and host set in one test do not
  // reach the next. Loops inside a test share this board and must reset the host themselves.
  BoardContext board;
};

// The parts of a record that a turn changes, in a form that compares by value; the defaulted
// operator compares the neighbour array element by element. Edge signs are left out because a turn
// keeps them in their cut slots.
struct Snapshot {
  int32_t x, y, width, height, orientation;
  int32_t neighbours[4];
  bool operator==(const Snapshot&) const = default;
};

// Walks the chain from the head, so the order of the pieces is part of what is compared.
std::vector<Snapshot> snapshot(const Piece& head) {
  std::vector<Snapshot> out;
  for (const Piece* p = &head; p; p = p->next) {
    const PieceRecord& r = *p->geometry;
    out.push_back({r.x,
                   r.y,
                   r.width,
                   r.height,
                   r.orientation,
                   {r.edges[0].neighbour, r.edges[1].neighbour, r.edges[2].neighbour, r.edges[3].neighbour}});
  }
  return out;
}

// A clockwise quarter turn about (cx, cy) on a board whose y grows downwards puts the new left at
// cx - (y + height - cy) and the new top at cy + (x - cx). Here that is 150 - (200 + 30 - 220) =
// 140 and 220 + (100 - 150) = 170, with width and height exchanged.
TEST_F(PieceTest, QuarterTurnOfTheWorkedExample) {
  std::vector<uint8_t> cells(40 * 30, kInside);
  Piece* piece = makePiece(100, 200, 40, 30, cells);
  // Each slot gets its own neighbour number and the top alone a positive sign, so the test can
  // tell that neighbours move round by one slot while signs stay put.
  for (int slot = 0; slot < 4; ++slot) {
    piece->geometry->edges[slot].neighbour = 10 + slot;
    piece->geometry->edges[slot].sign = slot == 0 ? 1 : -1;
  }
  piece->TurnAbout(150, 220);
  const PieceRecord& r = *piece->geometry;
  EXPECT_EQ(r.width, 30);
  EXPECT_EQ(r.height, 40);
  EXPECT_EQ(r.x, 140);
  EXPECT_EQ(r.y, 170);
  EXPECT_EQ(r.orientation, 1);
  EXPECT_EQ(piece->groupBox[kBoxX], 140);
  EXPECT_EQ(piece->groupBox[kBoxY], 170);
  EXPECT_EQ(piece->groupBox[kBoxWidth], 30);
  EXPECT_EQ(piece->groupBox[kBoxHeight], 40);
  // The top neighbour moves to the right slot; signs stay in their cut slots.
  EXPECT_EQ(r.edges[kRight].neighbour, 10);
  EXPECT_EQ(r.edges[kBottom].neighbour, 11);
  EXPECT_EQ(r.edges[kLeft].neighbour, 12);
  EXPECT_EQ(r.edges[kTop].neighbour, 13);
  EXPECT_EQ(r.edges[kTop].sign, 1);
  EXPECT_EQ(r.edges[kRight].sign, -1);
  // The current routines follow the orientation.
  EXPECT_EQ(piece->currentDrawPieces, piece->drawPieces[1]);
  EXPECT_EQ(piece->currentComposeMask, piece->composeMask[1]);
  EXPECT_EQ(piece->currentMarkOutline, piece->markOutline[1]);
  EXPECT_EQ(piece->currentDrawScaledPieces, piece->drawScaledPieces[1]);
  delete piece;
}

// Quarter turns about an integer point need no rounding, so four about the same point must bring
// back the exact start, even for a group partly off the board or a centre far from it.
TEST_F(PieceTest, FourTurnsRestoreEveryPosition) {
  std::mt19937 rng(7);
  for (int trial = 0; trial < 50; ++trial) {
    Piece* head = nullptr;
    const int pieces = 1 + trial % 4;
    for (int i = 0; i < pieces; ++i) {
      const int w = 5 + rng() % 60, h = 5 + rng() % 60;
      Piece* p = makePiece(static_cast<int>(rng() % 900) - 100, static_cast<int>(rng() % 700) - 100, w, h,
                           std::vector<uint8_t>(w * h, kInside));
      for (int slot = 0; slot < 4; ++slot)
        p->geometry->edges[slot].neighbour = static_cast<int>(rng() % 1000);
      if (head) {
        appendGroup(head, p);
      } else {
        head = p;
      }
    }
    const std::vector<Snapshot> before = snapshot(*head);
    // Holds all six values of the group box, not just the position and size, so the derived ones
    // are compared too.
    int32_t box[6];
    std::memcpy(box, head->groupBox, sizeof box);
    const int cx = static_cast<int>(rng() % 1000) - 200, cy = static_cast<int>(rng() % 1000) - 200;
    for (int turn = 0; turn < 4; ++turn)
      head->TurnAbout(cx, cy);
    EXPECT_EQ(snapshot(*head), before) << trial;
    EXPECT_EQ(std::memcmp(box, head->groupBox, sizeof box), 0) << trial;
    // Every turn keeps the group box equal to the union of its pieces.
    head->Turn();
    int32_t turned[6];
    std::memcpy(turned, head->groupBox, sizeof turned);
    // Rebuilds the box from the records, so a box that the turn updated wrongly would differ from
    // the copy taken just before.
    head->RecomputeGroupBox();
    EXPECT_EQ(std::memcmp(turned, head->groupBox, sizeof turned), 0) << trial;
    delete head;
  }
}

// Compares HitTest with a map painted from the orientation table. The mask is 7 x 5, with unequal
// sides, so mixing up width and height in the odd orientations would show.
TEST_F(PieceTest, HitTestReadsTheCellTheOrientationTablePutsThere) {
  std::mt19937 rng(11);
  const int sw = 7, sh = 5;
  const std::vector<uint8_t> cells = randomMask(sw, sh, rng);
  for (int o = 0; o < 4; ++o) {
    // Two pieces in one group, the second to the right of the first.
    Piece* head = makePiece(20, 30, sw, sh, cells, o);
    appendGroup(head, makePiece(40, 31, sw, sh, cells, o));
    std::vector<int> expected(80 * 60, 0);
    for (const Piece* p = head; p; p = p->next) {
      for (int r = 0; r < sh; ++r) {
        for (int c = 0; c < sw; ++c) {
          int bx, by;
          boardPosition(*p->geometry, o, r, c, bx, by);
          // Outline cells count as hits as well as inside ones; only outside cells let the point
          // through.
          if (cells[r * sw + c] != kOutside) expected[by * 80 + bx] = 1;
        }
      }
    }
    for (int y = 0; y < 60; ++y) {
      for (int x = 0; x < 80; ++x) {
        // The scan covers the gap between the pieces and the margin around them, so points outside
        // every piece box must give null.
        Piece* hit = head->HitTest(x, y);
        ASSERT_EQ(hit != nullptr, expected[y * 80 + x] != 0)
            << "orientation " << o << " at " << x << "," << y;
        if (hit) {
          // A hit on the second piece also returns the head, since the group is handled as a
          // whole.
          ASSERT_EQ(hit, head);
        }
      }
    }
    delete head;
  }
}

// The two 2 x 2 pieces touch at x = 12, so the box is 4 wide. Moving by -15 takes the records to
// -5 and -3: MoveBy itself does not clamp to the board.
TEST_F(PieceTest, MoveByShiftsEveryRecordAndTheBox) {
  std::vector<uint8_t> cells(4, kInside);
  Piece* head = makePiece(10, 20, 2, 2, cells);
  appendGroup(head, makePiece(12, 20, 2, 2, cells));
  head->MoveBy(-15, 7);
  EXPECT_EQ(head->geometry->x, -5);
  EXPECT_EQ(head->geometry->y, 27);
  EXPECT_EQ(head->next->geometry->x, -3);
  EXPECT_EQ(head->next->geometry->y, 27);
  EXPECT_EQ(head->groupBox[kBoxX], -5);
  EXPECT_EQ(head->groupBox[kBoxY], 27);
  EXPECT_EQ(head->groupBox[kBoxWidth], 4);
  delete head;
}

// Covers each side and a group that cannot fit. For the 900 x 700 group on the 800 x 600 board,
// the right and bottom edges win over the left and top: 800 - 900 = -100 and 600 - 700 = -100.
TEST_F(PieceTest, KeepOnBoardPullsTheBoxBackOntoTheBoard) {
  board.geometry.boardWidth = 800;
  board.geometry.boardHeight = 600;
  struct Case {
    int x, y, w, h, expectX, expectY;
  } cases[] = {
      {10, 10, 50, 40, 10, 10},          // on the board: untouched
      {-20, 10, 50, 40, 0, 10},          // off the left
      {780, -5, 50, 40, 750, 0},         // off the right and the top
      {100, 590, 50, 40, 100, 560},      // off the bottom
      {-10, -10, 900, 700, -100, -100},  // larger than the board: aligned right and bottom
  };
  for (const Case& c : cases) {
    Piece* p = makePiece(c.x, c.y, c.w, c.h, std::vector<uint8_t>(c.w * c.h, kInside));
    p->KeepOnBoard(board.geometry);
    EXPECT_EQ(p->groupBox[kBoxX], c.expectX) << c.x << "," << c.y;
    EXPECT_EQ(p->groupBox[kBoxY], c.expectY) << c.x << "," << c.y;
    EXPECT_EQ(p->geometry->x, c.expectX);
    EXPECT_EQ(p->geometry->y, c.expectY);
    delete p;
  }
}

// A piece counts by the centre of its box, and the group passes when at least half of its pieces
// count. One of two passes; adding a third piece with its centre at (205, 5) makes it one of
// three, which fails.
TEST_F(PieceTest, IsMostlyInsideCountsCentresStrictlyInside) {
  std::vector<uint8_t> cells(10 * 10, kInside);
  Piece* head = makePiece(0, 0, 10, 10, cells);         // centre (5, 5)
  appendGroup(head, makePiece(100, 0, 10, 10, cells));  // centre (105, 5)
  EXPECT_TRUE(head->IsMostlyInside(0, 0, 50, 50));      // one of two: a tie counts
  EXPECT_TRUE(head->IsMostlyInside(50, 50, 0, 0));      // corners in either order
  EXPECT_FALSE(head->IsMostlyInside(5, 0, 50, 50));     // on the edge is not inside
  EXPECT_FALSE(head->IsMostlyInside(200, 200, 300, 300));
  EXPECT_TRUE(head->IsMostlyInside(-1, -1, 200, 200));
  appendGroup(head, makePiece(200, 0, 10, 10, cells));
  EXPECT_FALSE(head->IsMostlyInside(0, 0, 50, 50));  // one of three
  delete head;
}

// Logs the callbacks in the order they arrive. The autoAssembling query is not logged, and
// setAutoAssembling also stores the flag so that later queries see the change.
struct RecordingHost : PieceHost {
  std::vector<std::string> calls;
  bool assembling = false;
  void TryJoin() override { calls.push_back("TryJoin"); }
  void FitTopGroup() override { calls.push_back("FitTopGroup"); }
  bool autoAssembling() const override { return assembling; }
  void setAutoAssembling(bool on) override {
    assembling = on;
    calls.push_back(on ? "auto on" : "auto off");
  }
  void setJoinInProgress(bool on) override { calls.push_back(on ? "join on" : "join off"); }
  void RestoreToolbar() override { calls.push_back("RestoreToolbar"); }
  void PostJoinKey() override { calls.push_back("PostJoinKey"); }
};

// From (100, 300) to (350, 170) the axes advance independently: x takes 100, 100 and 50, y takes
// 100 and 30 and then waits. Arriving does not end the command; the next tick does, and that is
// when the host is called.
TEST_F(PieceTest, MoveCommandTravelsAtMostAHundredPerAxisThenAsksToJoin) {
  // A 7 x 6 puzzle has 42 pieces, so this single piece is not the whole puzzle and its move ends
  // with an attempt to join rather than the snap home.
  board.geometry.columns = 7;
  board.geometry.rows = 6;
  for (bool assembling : {false, true}) {
    RecordingHost host;
    host.assembling = assembling;
    board.host = &host;
    Piece* p = makePiece(100, 300, 20, 20, std::vector<uint8_t>(400, kInside));
    p->SetCommand(kMoveCommand, 350, 170);
    std::vector<std::pair<int, int>> path;
    for (int tick = 0; tick < 3; ++tick) {
      p->TickStep(board);
      path.emplace_back(p->geometry->x, p->geometry->y);
      EXPECT_TRUE(host.calls.empty());
    }
    EXPECT_EQ(path, (std::vector<std::pair<int, int>>{{200, 200}, {300, 170}, {350, 170}}));
    EXPECT_EQ(p->groupBox[kBoxX], 350);
    EXPECT_EQ(p->command, kMoveCommand);
    p->TickStep(board);
    EXPECT_EQ(p->command, 0u);
    // Order matters here: the join is tried before the in-progress flag is cleared. Only the last
    // call depends on the mode: automatic assembly posts the key for its next join, while play by
    // hand gets its toolbar back.
    const std::vector<std::string> expected =
        assembling ? std::vector<std::string>{"TryJoin", "join off", "FitTopGroup", "PostJoinKey"}
                   : std::vector<std::string>{"TryJoin", "join off", "FitTopGroup", "RestoreToolbar"};
    EXPECT_EQ(host.calls, expected);
    host.calls.clear();
    p->TickStep(board);  // idle: nothing more happens
    EXPECT_TRUE(host.calls.empty());
    EXPECT_EQ(p->geometry->x, 350);
    delete p;
    // The host is local to this loop pass, so the board must drop its pointer before the host is
    // destroyed.
    board.host = nullptr;
  }
}

TEST_F(PieceTest, WithoutAHostAMoveStillTravelsAndEnds) {
  board.geometry.columns = 7;
  board.geometry.rows = 6;
  Piece* p = makePiece(0, 0, 4, 4, std::vector<uint8_t>(16, kInside));
  p->SetCommand(kMoveCommand, -250, 0);
  // Three ticks travel to -100, -200 and -250, and the fourth ends the command, so a missing host
  // must not stop the final step.
  for (int tick = 0; tick < 4; ++tick)
    p->TickStep(board);
  EXPECT_EQ(p->geometry->x, -250);
  EXPECT_EQ(p->command, 0u);
  delete p;
}

// A group of 2 x 1 = 2 pieces is the complete puzzle. A single tick then turns it upright and
// places it at the picture's corner, ignoring the (5, 5) target and the limit of 100 per axis.
TEST_F(PieceTest, TheWholePuzzleTurnsUprightAndSnapsHome) {
  board.geometry.columns = 2;
  board.geometry.rows = 1;
  board.geometry.pictureLeft = 80;
  board.geometry.pictureTop = 60;
  for (bool withHost : {false, true}) {
    RecordingHost host;
    host.assembling = true;
    board.host = withHost ? &host : nullptr;
    std::vector<uint8_t> cells(30 * 20, kInside);
    Piece* head = makePiece(300, 200, 30, 20, cells, 0, 0, 0, 0);
    // The second piece's home is 30 to the right of the first, so it must end at 80 + 30 = 110.
    appendGroup(head, makePiece(330, 200, 30, 20, cells, 0, 30, 0, 1));
    // Three quarter turns leave orientation 3, and the move afterwards takes the group off any
    // convenient position, so both the turn and the snap have work to do.
    head->TurnAbout(310, 210);
    head->TurnAbout(310, 210);
    head->TurnAbout(310, 210);
    head->MoveBy(-37, 55);
    head->SetCommand(kMoveCommand, 5, 5);
    head->TickStep(board);
    EXPECT_EQ(head->geometry->orientation, 0);
    EXPECT_EQ(head->next->geometry->orientation, 0);
    EXPECT_EQ(head->geometry->x, 80);
    EXPECT_EQ(head->geometry->y, 60);
    EXPECT_EQ(head->next->geometry->x, 110);
    EXPECT_EQ(head->next->geometry->y, 60);
    EXPECT_EQ(head->groupBox[kBoxX], 80);
    EXPECT_EQ(head->groupBox[kBoxY], 60);
    EXPECT_EQ(head->command, 0u);
    if (withHost) {
      // No TryJoin appears, as nothing is left to join. Automatic assembly is switched off before
      // the toolbar comes back.
      EXPECT_EQ(host.calls, (std::vector<std::string>{"auto off", "join off", "RestoreToolbar"}));
    }
    delete head;
    board.host = nullptr;
  }
}

// Collects everything written, in order, and reports success each time, so the saved bytes can be
// examined by offset.
struct BytesSink : ByteSink {
  std::vector<uint8_t> bytes;
  bool write(const void* data, size_t size) override {
    const auto* p = static_cast<const uint8_t*>(data);
    bytes.insert(bytes.end(), p, p + size);
    return true;
  }
};

// Reads four bytes as little-endian whatever the machine's own order. The top byte is widened to
// unsigned first, because shifting it by 24 as an int could reach the sign bit.
uint32_t u32At(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
// Copies the bits with memcpy, since reading an integer through a float pointer would break the
// aliasing rules.
float f32At(const std::vector<uint8_t>& b, size_t at) {
  const uint32_t bits = u32At(b, at);
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

// The layout is a 16-byte header followed by 200 bytes per piece: 4 for the index, 32 for corners,
// 4 x 40 for edges and 4 for a continuation flag.
TEST_F(PieceTest, SaveGroupWritesTheGroupLayout) {
  board.geometry.boardWidth = 800;
  board.geometry.boardHeight = 600;
  std::vector<uint8_t> cells(6, kInside);
  Piece* head = makePiece(200, 150, 3, 2, cells, 3, 0, 0, 9);
  appendGroup(head, makePiece(203, 150, 3, 2, cells, 3, 0, 0, 10));
  for (const Piece* p = head; p; p = p->next) {
    PieceRecord& r = *p->geometry;
    // Fractions in eighths and quarters are exact in binary, so the floats can be compared for
    // equality after saving.
    for (int i = 0; i < 8; ++i)
      r.corners[i] = static_cast<float>(r.index) + i / 8.0f;
    for (int s = 0; s < 4; ++s) {
      r.edges[s].neighbour = r.index * 100 + s;
      r.edges[s].sign = s - 1;
      for (int k = 0; k < 4; ++k) {
        // Head boxes are positive and necks negative, so writing the two in the wrong order cannot
        // go unnoticed.
        r.edges[s].headBox[k] = 0.5f + s + k / 4.0f;
        r.edges[s].neck[k] = -0.5f - s - k / 4.0f;
      }
    }
  }
  BytesSink sink;
  head->SaveGroup(sink, board.geometry);
  const std::vector<uint8_t>& b = sink.bytes;
  ASSERT_EQ(b.size(), 16u + 2 * 200u);
  // The position is saved as a fraction of the board: 200 / 800 and 150 / 600 are both 0.25. The
  // orientation, 3, and the piece count, 2, follow.
  EXPECT_EQ(f32At(b, 0), 0.25f);
  EXPECT_EQ(f32At(b, 4), 0.25f);
  EXPECT_EQ(u32At(b, 8), 3u);
  EXPECT_EQ(u32At(b, 12), 2u);
  for (int piece = 0; piece < 2; ++piece) {
    const size_t base = 16 + piece * 200;
    const uint32_t index = 9 + piece;
    EXPECT_EQ(u32At(b, base), index);
    for (int i = 0; i < 8; ++i)
      EXPECT_EQ(f32At(b, base + 4 + 4 * i), static_cast<float>(index) + i / 8.0f);
    for (int s = 0; s < 4; ++s) {
      // The edges start after the index and corners, at 4 + 32 = 36. Each takes 40 bytes:
      // neighbour, sign, four neck values and four head box values.
      const size_t edge = base + 36 + 40 * s;
      EXPECT_EQ(u32At(b, edge), index * 100 + s);
      EXPECT_EQ(static_cast<int32_t>(u32At(b, edge + 4)), s - 1);
      for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(f32At(b, edge + 8 + 4 * k), -0.5f - s - k / 4.0f) << "neck first";
        EXPECT_EQ(f32At(b, edge + 24 + 4 * k), 0.5f + s + k / 4.0f) << "then the head box";
      }
    }
    // The flag is 1 when another piece follows and 0 on the last one.
    EXPECT_EQ(u32At(b, base + 196), piece == 0 ? 1u : 0u);
  }
  delete head;
}

TEST_F(PieceTest, DeletingAHeadFreesALongChain) {
  // Leak and stack checks under the sanitizers: a whole large puzzle in one group.
  Piece* head = new Piece;
  head->geometry = new PieceRecord;
  // Keeps the tail at hand so that building stays linear; appendGroup would walk the chain and
  // recompute the box for each of the 200000 pieces. Deleting a chain this long by recursion, one
  // stack frame or more per piece, could exhaust the stack.
  Piece* last = head;
  for (int i = 1; i < 200000; ++i) {
    last->next = new Piece;
    last = last->next;
    last->geometry = new PieceRecord;
    last->geometry->mask = new uint8_t[4];
  }
  delete head;
}

}  // namespace

// The picture is centred with truncation toward zero, whatever sizes it is given before they
// are checked.
TEST(BoardGeometryTest, CentresThePictureWithoutOverflow) {
  struct Case {
    int32_t board, picture, offset;
  };
  // The offset is (board - picture) / 2, so 800 - 803 = -3 gives -1, not -2. In the fourth case
  // the difference is 2147484288, beyond the int32_t range although its half fits, so the
  // subtraction has to be done in a wider type.
  const Case cases[] = {
      {800, 640, 80},
      {800, 801, 0},
      {800, 803, -1},
      {800, -2147483488, 1073742144},
      {-2147483647, 2147483647, -2147483647},
  };
  for (const Case& c : cases) {
    BoardGeometry g;
    // Both axes get the same sizes, so one expected offset checks left and top alike.
    g.boardWidth = c.board;
    g.pictureWidth = c.picture;
    g.boardHeight = c.board;
    g.pictureHeight = c.picture;
    g.centrePicture();
    EXPECT_EQ(g.pictureLeft, c.offset) << c.board << " " << c.picture;
    EXPECT_EQ(g.pictureTop, c.offset) << c.board << " " << c.picture;
  }
}
