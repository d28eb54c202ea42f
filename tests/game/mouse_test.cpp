#include <tuple>

#include "game_fixture.h"

namespace {

class MouseTest : public GameTest {};

// Records the claims a lens gets; it covers the square (0, 0)-(49, 49) of the board.
class FakeLens : public GameLens {
 public:
  uint16_t LensHit(int32_t x, int32_t y) const override { return x < 50 && y < 50 ? 0x1234 : 0; }
  void StartDrag(int32_t, int32_t) override { ++drags; }
  void DragTo(int32_t, int32_t) override {}
  void EndDrag() override {}
  void OpenZoomMenu(int32_t, int32_t) override { ++menus; }
  void DrawLens(PixelBuffer&) override { ++draws; }
  int drags = 0, menus = 0, draws = 0;
};

TEST_F(MouseTest, PickingTakesTheTopMostGroupAndMovesOnlyIt) {
  makeGrid(3, 1, 20, 100, 100);
  // Piece 2 onto piece 1, both under (125, 110): slot 1 (piece 1) is above slot 2.
  slotOf(2)->MoveBy(-20, 0);
  mouse(kMsgLeftButtonDown, 125, 110);
  EXPECT_EQ(game->groups()[0]->geometry->index, 1);
  EXPECT_EQ(game->groups()[1]->geometry->index, 0);
  EXPECT_EQ(game->groups()[2]->geometry->index, 2);
  mouse(kMsgMouseMove, 135, 400);
  EXPECT_EQ(game->groups()[0]->geometry->x, 130);
  EXPECT_EQ(game->groups()[0]->geometry->y, 390);
  mouse(kMsgLeftButtonUp, 135, 400);
  mouse(kMsgMouseMove, 300, 300);
  EXPECT_EQ(game->groups()[0]->geometry->x, 130);
}

TEST_F(MouseTest, TheLensHasTheFirstClaimOnClicks) {
  FakeLens glass;
  game->SetLens(&glass);
  makeGrid(2, 1, 20);
  mouse(kMsgLeftButtonDown, 25, 5);
  EXPECT_EQ(glass.drags, 1);
  EXPECT_EQ(game->dragging(), 0);
  EXPECT_EQ(game->groups()[0]->geometry->index, 0);
  mouse(kMsgRightButtonDown, 25, 5);
  EXPECT_EQ(glass.menus, 1);
  EXPECT_EQ(game->groups()[1]->geometry->orientation, 0);
  tick();
  EXPECT_EQ(glass.draws, 1);
}

TEST_F(MouseTest, RightClickTurnsAboutTheCursorUnlessRotationIsOff) {
  makeGrid(1, 1, 20, 100, 100);
  mouse(kMsgRightButtonDown, 105, 110);
  const PieceRecord& r = *game->groups()[0]->geometry;
  EXPECT_EQ(r.orientation, 1);
  EXPECT_EQ(r.x, 105 + 110 - (100 + 20));
  EXPECT_EQ(r.y, 110 - 105 + 100);
  RestoredBoard fixed = gridBoard(1, 1, 20, 100, 100);
  fixed.rotationAllowed = false;
  fixed.groups[0]->Turn();
  adopt(std::move(fixed), 20);
  mouse(kMsgRightButtonDown, 100, 115);
  EXPECT_EQ(game->groups()[0]->geometry->orientation, 1);
  EXPECT_EQ(game->rubberBand(), 0);
}

TEST_F(MouseTest, RubberBandSelectsTheSameGroupsEitherWay) {
  for (const auto& [x0, y0, x1, y1] : {std::tuple{10, 10, 309, 109}, {309, 109, 10, 10}}) {
    makeGrid(5, 1, 20, 50, 40);
    slotOf(4)->MoveBy(0, 300);  // its centre lies outside the band
    mouse(kMsgRightButtonDown, x0, y0);
    EXPECT_EQ(game->rubberBand(), 1);
    mouse(kMsgMouseMove, x1, y1);
    mouse(kMsgRightButtonUp, x1, y1);
    EXPECT_EQ(game->rubberBand(), 0);
    EXPECT_EQ(game->selectionCount(), 4);
    EXPECT_EQ(game->groupCount(), 1);
    EXPECT_EQ(game->groups()[0]->geometry->index, 4);
    EXPECT_EQ(game->selLeft(), 10);
    EXPECT_EQ(game->selBottom(), 109);
    // Keys wait until the selection is released.
    key('V');
    EXPECT_EQ(game->pictureShown(), 0);
  }
}

// Selecting again while a selection is held puts the held groups back first: none of them
// drops out of the puzzle.
TEST_F(MouseTest, SelectingAgainKeepsTheHeldSelectionInThePuzzle) {
  makeGrid(5, 1, 20, 50, 40);
  slotOf(4)->MoveBy(0, 300);
  rubberBand(10, 10, 309, 109);
  ASSERT_EQ(game->selectionCount(), 4);
  game->SelectInRect();
  EXPECT_EQ(game->selectionCount(), 4);
  EXPECT_EQ(game->groupCount(), 1);
}

TEST_F(MouseTest, ABandAroundNothingSelectsNothingAndDrawsNoRectangle) {
  makeGrid(2, 1, 20);
  mouse(kMsgRightButtonDown, 300, 300);
  mouse(kMsgRightButtonUp, 400, 400);
  EXPECT_EQ(game->selectionCount(), 0);
  tick();
  EXPECT_EQ(display.at(300, 300), 0);  // the fake shell fills the board with colour 0
  EXPECT_EQ(game->flags().blinkPhase, 0);
}

TEST_F(MouseTest, FiveGroupsIn300By100AreLaidOutThreePerRow) {
  makeGrid(5, 1, 20, 50, 40);
  mouse(kMsgRightButtonDown, 10, 10);
  mouse(kMsgRightButtonUp, 309, 109);
  ASSERT_EQ(game->selectionCount(), 5);
  mouse(kMsgRightButtonDown, 300, 100);  // inside the rectangle, on no piece once arranged
  EXPECT_EQ(game->selectionCount(), 0);
  EXPECT_EQ(game->groupCount(), 5);
  // Selected from the lowest slot up: piece 4 first, into cells of 100 x 50.
  const std::tuple<int, int, int> expected[] = {
      {4, 10, 10}, {3, 110, 10}, {2, 210, 10}, {1, 10, 60}, {0, 110, 60}};
  for (const auto& [index, x, y] : expected) {
    const PieceRecord& r = *slotOf(index)->geometry;
    EXPECT_EQ(r.x, x) << index;
    EXPECT_EQ(r.y, y) << index;
  }
  // Released on top in the order they were drawn: the first selected in slot 0.
  EXPECT_EQ(game->groups()[0]->geometry->index, 4);
  EXPECT_EQ(game->groups()[4]->geometry->index, 0);
}

TEST_F(MouseTest, ACarriedSelectionStopsAtTheBoardEdge) {
  makeGrid(2, 1, 20, 100, 100);
  mouse(kMsgRightButtonDown, 90, 90);
  mouse(kMsgRightButtonUp, 150, 130);
  ASSERT_EQ(game->selectionCount(), 2);
  mouse(kMsgLeftButtonDown, 120, 110);
  EXPECT_EQ(game->movingSelection(), 1);
  EXPECT_EQ(shell.cursor, GameCursor::kMove);
  mouse(kMsgLeftButtonUp, 120, 110);
  mouse(kMsgMouseMove, 60, 110);  // carried without a button held
  EXPECT_EQ(shell.cursor, GameCursor::kArrow);
  EXPECT_EQ(game->selLeft(), 30);
  EXPECT_EQ(game->selection()[1]->geometry->x, 40);
  mouse(kMsgMouseMove, 0, 110);  // would take the rectangle off the board: nothing moves
  EXPECT_EQ(game->selLeft(), 30);
  EXPECT_EQ(game->selection()[1]->geometry->x, 40);
  // The cursor went on regardless: the next step is measured from where it now is.
  mouse(kMsgMouseMove, 10, 110);
  EXPECT_EQ(game->selLeft(), 40);
  EXPECT_EQ(game->selection()[1]->geometry->x, 50);
  // A left click outside the rectangle drops the selection back on top.
  mouse(kMsgLeftButtonDown, 300, 300);
  EXPECT_EQ(game->selectionCount(), 0);
  EXPECT_EQ(game->movingSelection(), 0);
  EXPECT_EQ(game->groupCount(), 2);
  EXPECT_EQ(game->dragging(), 0);
}

TEST_F(MouseTest, UprightCostsFiveSecondsPerQuarterTurn) {
  for (const auto& [orientation, seconds] : {std::pair{0, 0u}, {1, 15u}, {2, 10u}, {3, 5u}}) {
    makeGrid(1, 1, 20, 100, 100);
    for (int t = 0; t < orientation; ++t)
      game->groups()[0]->Turn();
    key('R');
    EXPECT_EQ(game->groups()[0]->geometry->orientation, 0) << orientation;
    EXPECT_EQ(penaltySeconds(), seconds) << orientation;
  }
  RestoredBoard fixed = gridBoard(1, 1, 20, 100, 100);
  fixed.rotationAllowed = false;
  adopt(std::move(fixed), 20);
  game->groups()[0]->Turn();
  key('R');
  EXPECT_EQ(game->groups()[0]->geometry->orientation, 1);
  EXPECT_EQ(penaltySeconds(), 0u);
}

TEST_F(MouseTest, ShowingThePictureCostsTwoSecondsEachTimeItIsShown) {
  makeGrid(1, 1, 20);
  for (int press = 0; press < 5; ++press)
    key('V');
  EXPECT_EQ(penaltySeconds(), 6u);
  EXPECT_EQ(game->pictureShown(), 1);
  EXPECT_TRUE(shell.buttonDown[kPictureButton]);
}

}  // namespace
