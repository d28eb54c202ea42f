#include <tuple>

#include "game_fixture.h"
#include "puzzle/random.h"

namespace {

class JoinTest : public GameTest {};

// Turns one piece's group o times about a common point: pieces that lay in their right relative
// place stay in it, in orientation o.
void turnAbout(Piece* group, int turns, int cx, int cy) {
  for (int t = 0; t < turns; ++t)
    group->TurnAbout(cx, cy);
}

TEST_F(JoinTest, JoinsWithinTwoPixelsInEveryOrientationAndSnapsExactly) {
  // (orientation, error x, error y, joins)
  const std::tuple<int, int, int, bool> cases[] = {
      {0, 2, 2, true},   {0, -2, -2, true}, {0, 3, 0, false}, {0, 0, 3, false},
      {0, -3, 1, false}, {1, 2, -2, true},  {1, 3, 0, false}, {2, -2, 2, true},
      {2, 0, -3, false}, {3, 2, 2, true},   {3, 0, 0, true},  {3, 1, 3, false},
  };
  for (const auto& [orientation, ex, ey, joins] : cases) {
    SCOPED_TRACE(testing::Message() << "orientation " << orientation << " error " << ex << "," << ey);
    makeGrid(2, 1, 20, 200, 200);
    Piece* left = game->groups()[0];
    Piece* right = game->groups()[1];
    turnAbout(left, orientation, 300, 300);
    turnAbout(right, orientation, 300, 300);
    const int placedX = left->geometry->x, placedY = left->geometry->y;
    left->MoveBy(ex, ey);
    const int clicks = shell.clicks;
    game->TryJoin();
    EXPECT_EQ(game->groupCount(), joins ? 1 : 2);
    EXPECT_EQ(shell.clicks - clicks, joins ? 1 : 0);
    if (joins) {
      EXPECT_EQ(game->groups()[0], left);
      EXPECT_EQ(left->groupCount, 2);
      EXPECT_EQ(left->next, right);
      EXPECT_EQ(left->geometry->x, placedX);
      EXPECT_EQ(left->geometry->y, placedY);
      // The merged box holds both pieces.
      const int x0 = std::min(left->geometry->x, right->geometry->x);
      EXPECT_EQ(left->groupBox[kBoxX], x0);
      EXPECT_EQ(left->groupBox[kBoxWidth] * left->groupBox[kBoxHeight], 2 * 20 * 20);
    }
  }
}

TEST_F(JoinTest, DifferentOrientationsNeverJoin) {
  makeGrid(2, 1, 20, 200, 200);
  // Right relative place, but the right piece is turned about its own centre twice: a square
  // piece lands on the same rectangle, so only the orientation keeps them apart.
  game->groups()[1]->Turn();
  game->groups()[1]->Turn();
  game->TryJoin();
  EXPECT_EQ(game->groupCount(), 2);
  EXPECT_EQ(shell.clicks, 0);
}

TEST_F(JoinTest, DiagonalNeighboursJoinOnlyThroughAPieceBorderingBoth) {
  makeGrid(2, 2, 20, 200, 200);
  // Pieces 1 and 2 away from their places; 0 on top, 3 diagonally in place.
  slotOf(1)->MoveBy(300, 0);
  slotOf(2)->MoveBy(0, 300);
  game->TryJoin();
  EXPECT_EQ(game->groupCount(), 4);
  // Piece 1 back in place: 0 joins 1, then the pair joins 3 through 1.
  slotOf(1)->MoveBy(-300, 0);
  game->TryJoin();
  EXPECT_EQ(game->groupCount(), 3);
  game->TryJoin();
  EXPECT_EQ(game->groupCount(), 2);
  EXPECT_EQ(game->groups()[0]->groupCount, 3);
}

TEST_F(JoinTest, OneJoinPerCallTheLowerSlotFirst) {
  makeGrid(3, 1, 20, 200, 200);
  game->BringToTop(1);  // slots: piece 1, piece 0, piece 2
  game->TryJoin();
  ASSERT_EQ(game->groupCount(), 2);
  EXPECT_EQ(game->groups()[0]->next->geometry->index, 0);
  EXPECT_EQ(game->groups()[1]->geometry->index, 2);
  game->TryJoin();
  EXPECT_EQ(game->groupCount(), 1);
  EXPECT_EQ(shell.clicks, 2);
}

TEST_F(JoinTest, DragWithinReachJoinsAndFlashesOnlyWhenBoxesOverlap) {
  makeGrid(2, 1, 20, 200, 200);
  slotOf(0)->MoveBy(-100, 0);
  // Drag piece 0 back to 2 pixels of its place.
  mouse(kMsgLeftButtonDown, 110, 210);
  EXPECT_EQ(game->dragging(), 1);
  mouse(kMsgMouseMove, 208, 212);
  EXPECT_EQ(game->groupCount(), 1);
  EXPECT_EQ(game->groups()[0]->geometry->x, 200);
  // Rectangular neighbours share no box pixel: the seam marks nothing and stays at state 1.
  EXPECT_EQ(game->seamFlash().state, SeamFlash::kValid);
}

TEST_F(JoinTest, SeamFlashesWhiteOnceWhereBothOutlinesCoincide) {
  makeGrid(2, 1, 21);
  Piece* a = game->groups()[0];
  Piece* b = game->groups()[1];
  b->MoveBy(-1, 0);  // b's left outline column lies on a's right outline column, x = 20
  SeamFlash flash;
  flash.MarkSeam(*a, *b, 800, 600);
  ASSERT_EQ(flash.state, SeamFlash::kShow);
  flash.DrawSeam(display.frame);
  for (int y = 0; y < 21; ++y)
    EXPECT_EQ(display.at(20, y), 0xFFFF) << y;
  EXPECT_EQ(display.at(19, 5), 0);
  EXPECT_EQ(display.at(21, 5), 0);
  EXPECT_EQ(flash.state, SeamFlash::kValid);
  display.fillImage(display.frame, 0);
  flash.DrawSeam(display.frame);
  EXPECT_EQ(display.at(20, 5), 0);
}

TEST_F(JoinTest, JoinCommandTravelsJoinsAndCharges) {
  makeGrid(7, 6, 20, 100, 100);
  slotOf(1)->MoveBy(250, 0);
  slotOf(6)->MoveBy(0, 300);
  slotOf(7)->MoveBy(300, 300);
  // Piece 0 on top; its outside neighbours are 1 and 7, of which bit 1 is the lowest.
  seedRandom(1);
  key('J');
  EXPECT_EQ(game->flags().joinInProgress, 1);
  EXPECT_TRUE(shell.buttonDown[kJoinButton]);
  EXPECT_EQ(penaltySeconds(), 21u);
  EXPECT_EQ(game->groups()[0]->geometry->index, 1);
  key('J');  // refused while the travel runs
  EXPECT_EQ(penaltySeconds(), 21u);
  const int startX = game->groups()[0]->geometry->x;
  for (int expected : {100, 200, 250}) {
    tick();
    EXPECT_EQ(startX - game->groups()[0]->geometry->x, expected);
  }
  EXPECT_EQ(game->groupCount(), 42);
  tick();
  EXPECT_EQ(game->groupCount(), 41);
  EXPECT_EQ(game->groups()[0]->groupCount, 2);
  EXPECT_EQ(game->flags().joinInProgress, 0);
  EXPECT_FALSE(shell.buttonDown[kJoinButton]);
  EXPECT_TRUE(shell.buttonEnabled[kJoinButton]);
}

TEST_F(JoinTest, JoinCommandOnTheWholePuzzleChangesNothing) {
  makeGrid(2, 1, 20, 200, 200);
  game->TryJoin();
  ASSERT_EQ(game->groupCount(), 1);
  key('J');
  EXPECT_EQ(game->flags().joinInProgress, 0);
  EXPECT_EQ(game->elapsedMs(), 0u);
  EXPECT_TRUE(shell.buttonDown.empty());
}

TEST_F(JoinTest, JoinPenaltyGrowsWithTheLogarithmOfThePieces) {
  for (const auto& [columns, rows, seconds] :
       {std::tuple{7, 6, 21u}, {10, 10, 28u}, {40, 25, 42u}, {1, 1, 0u}}) {
    ASSERT_TRUE(game->SetGrid(columns, rows));
    EXPECT_EQ(game->PenaltySeconds(kJoinPenalty), seconds) << columns << " x " << rows;
  }
}

TEST_F(JoinTest, AutomaticAssemblyOf42PiecesMakes41TravelsAndFinishes) {
  makeGrid(7, 6, 20);
  seedRandom(42);
  game->Scatter();
  key('A');
  EXPECT_EQ(game->flags().autoAssembling, 1);
  EXPECT_FALSE(shell.buttonEnabled[kJoinButton]);
  // New Puzzle rests with Restore while the assembly runs.
  EXPECT_FALSE(shell.buttonEnabled[kRestoreButton]);
  EXPECT_FALSE(shell.buttonEnabled[kNewPuzzleButton]);
  EXPECT_TRUE(shell.buttonDown[kAssembleButton]);
  int ticks = 0;
  while (!game->flags().finished && ticks < 5000) {
    tick();
    ++ticks;
  }
  ASSERT_EQ(game->flags().finished, 1);
  EXPECT_EQ(shell.clicks, 41);
  EXPECT_EQ(penaltySeconds(), 60u + 41u * 21u);
  EXPECT_EQ(game->groupCount(), 1);
  const PieceRecord& head = *game->groups()[0]->geometry;
  EXPECT_EQ(head.orientation, 0);
  EXPECT_EQ(head.x, game->geometry().pictureLeft + head.homeX);
  EXPECT_EQ(head.y, game->geometry().pictureTop + head.homeY);
  EXPECT_EQ(game->flags().autoAssembling, 0);
  EXPECT_TRUE(shell.buttonEnabled[kJoinButton]);
  EXPECT_TRUE(shell.buttonEnabled[kNewPuzzleButton]);
  EXPECT_FALSE(shell.buttonDown[kAssembleButton]);
  // The result went to the records and the Top 10 was shown.
  EXPECT_EQ(game->records().count, 1);
  ASSERT_EQ(shell.topTenShown.size(), 1u);
  EXPECT_EQ(shell.title, "Vorel! Viduvu Total time:15 min 21 sek");
}

TEST_F(JoinTest, AssemblyStoppedDuringATravelEndsWithThatJoin) {
  makeGrid(7, 6, 20);
  seedRandom(7);
  game->Scatter();
  key('A');
  tick();  // the posted J starts the first travel
  ASSERT_EQ(game->flags().joinInProgress, 1);
  key('A');
  EXPECT_EQ(game->flags().autoAssembling, 0);
  for (int i = 0; i < 30; ++i)
    tick();
  EXPECT_EQ(game->groupCount(), 41);
  EXPECT_EQ(game->flags().joinInProgress, 0);
  EXPECT_EQ(penaltySeconds(), 60u + 21u);
  EXPECT_TRUE(shell.buttonEnabled[kSaveButton]);
  // "A" while a travel started by hand runs is ignored.
  key('J');
  ASSERT_EQ(game->flags().joinInProgress, 1);
  key('A');
  EXPECT_EQ(game->flags().autoAssembling, 0);
  EXPECT_EQ(penaltySeconds(), 60u + 42u);
}

}  // namespace
