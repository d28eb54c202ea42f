#include <cmath>
#include <tuple>

#include "game/piece_grid.h"
#include "game_fixture.h"
#include "puzzle/random.h"

namespace {

class NewPuzzleTest : public GameTest {};

TEST_F(NewPuzzleTest, StartFromPictureReplacesAPuzzleInPlayByAFreshCut) {
  // The puzzle before: assembling, its picture shown, a rubber band drawn, a minute and a half
  // on the clock, at its end.
  adopt(joinedBoard(3, 2, 40, 5, 5), 40);
  key('V');
  key('A');
  mouse(kMsgRightButtonDown, 700, 500);
  game->SetElapsed(90000);
  game->UpdateClock();
  ASSERT_TRUE(game->rubberBand() && game->pictureShown() && game->autoAssembling());
  ASSERT_EQ(game->flags().finished, 1);
  shell.tick = 5000;

  auto picture = std::make_unique<FakePicture>();
  FakePicture* opened = picture.get();
  seedRandom(7);
  ASSERT_TRUE(game->StartFromPicture(std::move(picture), 5, 4, false, true));

  EXPECT_EQ(game->source(), opened);
  EXPECT_EQ(shell.announced, opened);
  EXPECT_EQ(opened->codes, std::vector<uint32_t>{kPlayOn});
  EXPECT_EQ(game->handler(), &Game::PlayHandler);
  EXPECT_EQ(game->active(), 1);
  EXPECT_EQ(game->rubberBand(), 0);
  EXPECT_EQ(game->pictureShown(), 0);
  EXPECT_EQ(game->elapsedMs(), 0u);
  EXPECT_EQ(game->lastTick(), 5000u);
  EXPECT_EQ(game->flags().autoAssembling, 0);
  EXPECT_EQ(game->flags().finished, 0);
  EXPECT_EQ(game->rotationAllowed(), 0);
  EXPECT_EQ(game->clockShown(), 1);
  EXPECT_FALSE(shell.buttonEnabled[kCompassButton]);
  EXPECT_TRUE(shell.buttonEnabled[kRestoreButton]);
  EXPECT_TRUE(shell.buttonEnabled[kNewPuzzleButton]);
  EXPECT_FALSE(shell.buttonDown[kPictureButton]);
  // The 320 x 240 picture fills four fifths of the 800 x 600 board, centred.
  EXPECT_EQ(game->picture().width, 640);
  EXPECT_EQ(game->picture().height, 480);
  EXPECT_EQ(game->geometry().pictureLeft, 80);
  EXPECT_EQ(game->geometry().pictureTop, 60);
  ASSERT_EQ(game->groupCount(), 20);
  EXPECT_EQ(game->geometry().columns, 5);
  EXPECT_EQ(game->geometry().rows, 4);
  std::vector<bool> seen(20, false);
  for (int i = 0; i < 20; ++i) {
    const PieceRecord& r = *game->groups()[i]->geometry;
    EXPECT_NE(r.mask, nullptr);
    // Without turned pieces every piece lies upright.
    EXPECT_EQ(r.orientation, 0);
    seen[static_cast<size_t>(r.index)] = true;
  }
  EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 20);
  tick();
  EXPECT_EQ(opened->draws, 1);

  // With the sound switched off, the next picture starts silent.
  game->SoundOff();
  auto quiet = std::make_unique<FakePicture>();
  FakePicture* second = quiet.get();
  ASSERT_TRUE(game->StartFromPicture(std::move(quiet), 3, 3, true, false));
  EXPECT_EQ(second->codes, (std::vector<uint32_t>{kPlayOn, kSoundOff}));
  EXPECT_EQ(game->clockShown(), 0);
  EXPECT_TRUE(shell.buttonEnabled[kCompassButton]);
  EXPECT_EQ(game->groupCount(), 9);
}

TEST_F(NewPuzzleTest, StartFromPictureRefusesAGridItCannotCutAndKeepsThePuzzle) {
  makeGrid(3, 2, 40);
  const Piece* before = game->groups()[0];
  for (auto [columns, rows] : {std::pair{0, 4}, std::pair{4, -1}, std::pair{101, 100}}) {
    EXPECT_FALSE(game->StartFromPicture(std::make_unique<FakePicture>(), columns, rows, true, true))
        << columns << " x " << rows;
  }
  EXPECT_FALSE(game->StartFromPicture(nullptr, 4, 3, true, true));
  EXPECT_EQ(game->groups()[0], before);
  EXPECT_EQ(game->groupCount(), 6);
  EXPECT_EQ(game->source(), nullptr);
}

TEST(PieceGridTest, GridsRunFromFourPiecesToPiecesOf24PixelsAsNearSquareAsTheShapeAllows) {
  // (picture width, height, the most columns, the most rows the pieces allow)
  const std::tuple<int, int> pictures[] = {{640, 480}, {480, 640}, {640, 360},
                                           {790, 120}, {100, 100}, {48, 48}};
  for (const auto& [w, h] : pictures) {
    const std::vector<PieceGrid> grids = pieceGrids(PictureSize{w, h}, kMaxPuzzlePieces);
    ASSERT_FALSE(grids.empty()) << w << "x" << h;
    const double shape = static_cast<double>(w) / h;
    for (size_t i = 0; i < grids.size(); ++i) {
      const PieceGrid& g = grids[i];
      EXPECT_GE(g.count(), kMinPieceCount) << w << "x" << h;
      EXPECT_GE(w / g.columns, kMinPieceSide) << w << "x" << h << " " << g.columns;
      EXPECT_GE(h / g.rows, kMinPieceSide) << w << "x" << h << " " << g.rows;
      if (i > 0) {
        EXPECT_LT(grids[i - 1].count(), g.count()) << w << "x" << h;
      }
      // Near square: the pieces' shape is within one column or row of the picture's.
      const double pieceShape = shape * g.rows / g.columns;
      const double slack = std::max(1.0 + 1.0 / g.columns, 1.0 + 1.0 / g.rows) + 0.01;
      EXPECT_LT(pieceShape, slack) << w << "x" << h << " " << g.columns << "x" << g.rows;
      EXPECT_GT(pieceShape, 1.0 / slack) << w << "x" << h << " " << g.columns << "x" << g.rows;
    }
  }
  // The default puzzle's shape offers its own 8 x 6, and 2 x 2 at the start.
  const std::vector<PieceGrid> four3 = pieceGrids(PictureSize{640, 480}, kMaxPuzzlePieces);
  EXPECT_EQ(four3.front(), (PieceGrid{2, 2}));
  EXPECT_NE(std::find(four3.begin(), four3.end(), PieceGrid{8, 6}), four3.end());
  EXPECT_EQ(four3.back(), (PieceGrid{26, 20}));
  // A strip too thin for pieces of 24 pixels, or too small for four of them, is not cut.
  EXPECT_TRUE(pieceGrids(PictureSize{790, 20}, kMaxPuzzlePieces).empty());
  EXPECT_TRUE(pieceGrids(PictureSize{47, 47}, kMaxPuzzlePieces).empty());
  EXPECT_TRUE(pieceGrids(PictureSize{0, 480}, kMaxPuzzlePieces).empty());
  // The game's limit of pieces caps the list.
  for (const PieceGrid& g : pieceGrids(PictureSize{4000, 3000}, 500)) {
    EXPECT_LE(g.count(), 500);
  }
}

TEST(PieceGridTest, NearestGridTakesTheCloserCountAndTheSmallerOfTwoAsNear) {
  const std::vector<PieceGrid> grids{{2, 2}, {3, 2}, {4, 3}, {5, 4}};
  const std::tuple<int, PieceGrid> cases[] = {{1, {2, 2}}, {4, {2, 2}},  {5, {2, 2}}, {7, {3, 2}},
                                              {9, {3, 2}}, {16, {4, 3}}, {99, {5, 4}}};
  for (const auto& [count, expected] : cases)
    EXPECT_EQ(nearestGrid(grids, count), expected) << count;
}

TEST(PieceGridTest, ANewPuzzleTakesFourFifthsOfTheBoardBeforeFitting) {
  const PictureSize board{800, 600};
  // (source width, height) -> fitted size
  const std::tuple<int, int, int, int> cases[] = {
      {320, 240, 640, 480}, {1920, 1080, 640, 360}, {1080, 1920, 270, 480}, {500, 500, 480, 480}};
  for (const auto& [sw, sh, fw, fh] : cases) {
    const PictureSize fitted = fitPictureSize(newPuzzleArea(board), PictureSize{sw, sh}, board);
    EXPECT_EQ(fitted.width, fw) << sw << "x" << sh;
    EXPECT_EQ(fitted.height, fh) << sw << "x" << sh;
  }
}

}  // namespace
