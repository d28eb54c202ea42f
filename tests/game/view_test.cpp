// Growing and shrinking the board and the picture, and the new cut a picture size makes.
#include <algorithm>
#include <cstring>
#include <utility>

#include "game_fixture.h"
#include "puzzle/puzzle_cutter.h"
#include "puzzle/random.h"

namespace {

constexpr uint32_t kSeed = 7;

class ViewTest : public GameTest {
 protected:
  // The default 7 x 6 puzzle of a 640 x 480 picture on the 800 x 600 board, scattered.
  void cutPuzzle() {
    seedRandom(kSeed);
    ASSERT_TRUE(game->SetGrid(7, 6));
    game->FitPicture();
    game->Scatter();
    forgetCalls();
  }
  void forgetCalls() {
    shell.buttonEnabled.clear();
    shell.boardSizes.clear();
  }
  // Where every piece is, in stacking order, with its orientation and mask.
  struct PieceState {
    Piece* piece;
    int32_t x, y, width, height, orientation;
    const uint8_t* mask;
    int32_t neighbours[4];
  };
  std::vector<PieceState> pieces() const {
    std::vector<PieceState> out;
    for (int k = 0; k < game->groupCount(); ++k) {
      for (Piece* p = game->groups()[k]; p; p = p->next) {
        const PieceRecord& r = *p->geometry;
        out.push_back(
            {p,
             r.x,
             r.y,
             r.width,
             r.height,
             r.orientation,
             r.mask,
             {r.edges[0].neighbour, r.edges[1].neighbour, r.edges[2].neighbour, r.edges[3].neighbour}});
      }
    }
    return out;
  }
};

struct SizeCase {
  const char* name;
  std::vector<void (Game::*)()> steps;
  ScreenMetrics screen;
  int32_t boardWidth, boardHeight, pictureWidth, pictureHeight;
  // The last states of the four size buttons: shrink board, grow picture, shrink picture, grow board.
  bool shrinkBoard, growPicture, shrinkPicture, growBoard;
};

TEST_F(ViewTest, SizeStepsAndTheButtonsTheyLeave) {
  constexpr ScreenMetrics kLarge{1280, 1024, 4, 4, 20};  // boards up to 1272 x 944
  constexpr ScreenMetrics kSmall{1024, 768, 4, 4, 20};   // boards up to 1016 x 708
  const SizeCase cases[] = {
      {"grow board", {&Game::GrowBoard}, kLarge, 960, 720, 640, 480, true, true, true, true},
      {"grow board twice on a small screen",
       {&Game::GrowBoard, &Game::GrowBoard},
       kSmall,
       1016,
       708,
       640,
       480,
       true,
       true,
       true,
       false},
      {"shrink board to the picture",
       {&Game::ShrinkBoard},
       kLarge,
       650,
       490,
       640,
       480,
       false,
       false,
       true,
       true},
      {"grow picture", {&Game::GrowPicture}, kLarge, 800, 600, 768, 576, true, true, true, true},
      {"grow picture to the board",
       {&Game::GrowPicture, &Game::GrowPicture},
       kLarge,
       800,
       600,
       790,
       590,
       false,
       false,
       true,
       true},
      // The toolbar's seventeen buttons and the home button need 608 pixels: a board shrunk
      // round the narrowest picture stops there rather than at 596.
      {"shrink the board no narrower than its toolbar",
       {&Game::ShrinkPicture, &Game::ShrinkBoard, &Game::ShrinkBoard, &Game::ShrinkBoard},
       kLarge,
       608,
       394,
       586,
       384,
       false,
       false,
       false,
       true},
      {"shrink picture to the least width",
       {&Game::ShrinkPicture},
       kLarge,
       800,
       600,
       586,
       384,
       true,
       true,
       false,
       true},
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(c.name);
    freshGame();
    shell.metrics = c.screen;
    cutPuzzle();
    for (auto step : c.steps)
      (game.get()->*step)();
    EXPECT_EQ(game->geometry().boardWidth, c.boardWidth);
    EXPECT_EQ(game->geometry().boardHeight, c.boardHeight);
    EXPECT_EQ(game->geometry().pictureWidth, c.pictureWidth);
    EXPECT_EQ(game->geometry().pictureHeight, c.pictureHeight);
    EXPECT_EQ(game->picture().width, c.pictureWidth);
    EXPECT_EQ(game->picture().height, c.pictureHeight);
    EXPECT_EQ(game->picture().pitch, 2 * c.pictureWidth);
    EXPECT_EQ(game->geometry().pictureLeft, (c.boardWidth - c.pictureWidth) / 2);
    EXPECT_EQ(game->geometry().pictureTop, (c.boardHeight - c.pictureHeight) / 2);
    EXPECT_EQ(shell.buttonEnabled[kShrinkBoardButton], c.shrinkBoard);
    EXPECT_EQ(shell.buttonEnabled[kGrowPictureButton], c.growPicture);
    EXPECT_EQ(shell.buttonEnabled[kShrinkPictureButton], c.shrinkPicture);
    EXPECT_EQ(shell.buttonEnabled[kGrowBoardButton], c.growBoard);
    if (c.boardWidth != 800) {
      ASSERT_FALSE(shell.boardSizes.empty());
      EXPECT_EQ(shell.boardSizes.back(), std::make_pair(c.boardWidth, c.boardHeight));
    } else {
      EXPECT_TRUE(shell.boardSizes.empty());
    }
    // Every group lies on the board.
    for (int k = 0; k < game->groupCount(); ++k) {
      const int32_t* box = game->groups()[k]->groupBox;
      EXPECT_GE(box[kBoxX], 0);
      EXPECT_GE(box[kBoxY], 0);
      EXPECT_LE(box[kBoxX] + box[kBoxWidth], c.boardWidth);
      EXPECT_LE(box[kBoxY] + box[kBoxHeight], c.boardHeight);
    }
  }
}

TEST_F(ViewTest, GrowingTheBoardKeepsEveryGroupWhereItWasOnThePicture) {
  cutPuzzle();
  const auto before = pieces();
  game->GrowBoard();
  const auto after = pieces();
  ASSERT_EQ(before.size(), after.size());
  for (size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(after[i].piece, before[i].piece);
    EXPECT_EQ(after[i].x - before[i].x, 80);
    EXPECT_EQ(after[i].y - before[i].y, 60);
    EXPECT_EQ(after[i].mask, before[i].mask);
  }
  EXPECT_EQ(game->shadowCanvas().pixels != nullptr, true);
}

TEST_F(ViewTest, TheSelectionTravelsWithTheBoard) {
  cutPuzzle();
  // A group near the right edge taken up into the selection.
  Piece* carried = game->groups()[game->groupCount() - 1];
  carried->MoveBy(790 - carried->groupBox[kBoxX] - carried->groupBox[kBoxWidth],
                  10 - carried->groupBox[kBoxY]);
  // The others out of the band's way.
  for (int k = 0; k + 1 < game->groupCount(); ++k) {
    Piece* group = game->groups()[k];
    if (group->groupBox[kBoxX] + group->groupBox[kBoxWidth] > 600 && group->groupBox[kBoxY] < 200)
      group->MoveBy(0, 300);
  }
  rubberBand(799, 90, 700, 10);
  ASSERT_EQ(game->selectionCount(), 1);
  ASSERT_EQ(game->selection()[0], carried);
  game->ShrinkBoard();  // 650 x 490: the picture moves 75 left and 55 up
  EXPECT_LE(carried->groupBox[kBoxX] + carried->groupBox[kBoxWidth], 650);
  EXPECT_EQ(game->selLeft(), 625);
  EXPECT_EQ(game->selRight(), 724);
  EXPECT_EQ(game->selTop(), -45);
  game->ReleaseSelection();
  EXPECT_EQ(game->groups()[0], carried);
}

TEST_F(ViewTest, ASizeThatDoesNotChangeDoesNothingAtAll) {
  shell.metrics = ScreenMetrics{1024, 768, 4, 4, 20};
  cutPuzzle();
  game->GrowBoard();
  game->GrowBoard();  // 1016 x 708, the screen's limit
  game->SetPictureSize(586, 300);
  forgetCalls();
  const auto before = pieces();
  const uint8_t* pictureBytes = game->picture().pixels;
  const std::pair<const char*, std::function<void()>> steps[] = {
      {"grow board at the screen's limit", [&] { game->GrowBoard(); }},
      {"shrink picture at the least size", [&] { game->ShrinkPicture(); }},
      {"the same board size", [&] { game->SetBoardSize(1016, 708); }},
      {"the same picture size", [&] { game->SetPictureSize(586, 300); }},
  };
  for (const auto& [name, step] : steps) {
    SCOPED_TRACE(name);
    step();
    EXPECT_TRUE(shell.buttonEnabled.empty());
    EXPECT_TRUE(shell.boardSizes.empty());
    EXPECT_EQ(game->picture().pixels, pictureBytes);
    const auto after = pieces();
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
      EXPECT_EQ(after[i].x, before[i].x);
      EXPECT_EQ(after[i].y, before[i].y);
      EXPECT_EQ(after[i].mask, before[i].mask);
    }
  }
}

// A new cut at another picture size gives every piece the mask a fresh cut of the same puzzle
// at that size would give, and keeps groups, stacking, orientations and places.
TEST_F(ViewTest, ANewCutKeepsGroupsTurnsAndPlaces) {
  cutPuzzle();
  // One group two quarter turns from upright, one half off the board's left edge.
  Piece* turned = game->groups()[3];
  while (turned->geometry->orientation != 2)
    turned->Turn();
  Piece* hanging = game->groups()[5];
  hanging->MoveBy(-hanging->groupBox[kBoxWidth] / 2 - hanging->groupBox[kBoxX], 0);
  const auto before = pieces();

  game->GrowPicture();  // 768 x 576

  const auto after = pieces();
  ASSERT_EQ(after.size(), before.size());
  PuzzleCutter reference;
  seedRandom(kSeed);
  const PieceGroups fresh = reference.cut(100, 100, 7, 6);
  reference.buildMasks(768, 576, fresh.heads(), game->geometry());
  for (size_t i = 0; i < before.size(); ++i) {
    const PieceState& was = before[i];
    const PieceState& is = after[i];
    EXPECT_EQ(is.piece, was.piece);
    EXPECT_EQ(is.orientation, was.orientation);
    for (int slot = 0; slot < 4; ++slot)
      EXPECT_EQ(is.neighbours[slot], was.neighbours[slot]);
    const PieceRecord& record = *is.piece->geometry;
    const PieceRecord& model = *fresh[record.index]->geometry;
    EXPECT_EQ(record.homeX, model.homeX);
    EXPECT_EQ(record.homeY, model.homeY);
    EXPECT_EQ(record.storedWidth(), model.width);
    EXPECT_EQ(record.storedHeight(), model.height);
    EXPECT_EQ(std::memcmp(record.mask, model.mask, static_cast<size_t>(model.width) * model.height), 0);
  }

  // Heads land at their old places scaled about the board's centre, unless that is off the
  // board and they are brought back to its edge.
  int exact = 0;
  for (int k = 0; k < game->groupCount(); ++k) {
    Piece* head = game->groups()[k];
    const int32_t* box = head->groupBox;
    const auto was =
        std::find_if(before.begin(), before.end(), [&](const PieceState& s) { return s.piece == head; });
    const bool atSide = box[kBoxX] == 0 || box[kBoxX] + box[kBoxWidth] == 800;
    const bool atEnd = box[kBoxY] == 0 || box[kBoxY] + box[kBoxHeight] == 600;
    if (!atSide) {
      EXPECT_EQ(head->geometry->x, (was->x - 400) * 768 / 640 + 400) << "slot " << k;
    }
    if (!atEnd) {
      EXPECT_EQ(head->geometry->y, (was->y - 300) * 576 / 480 + 300) << "slot " << k;
    }
    exact += !atSide && !atEnd;
  }
  EXPECT_GT(exact, 10);
  EXPECT_EQ(turned->geometry->orientation, 2);
  EXPECT_EQ(hanging->groupBox[kBoxX], 0);
}

TEST_F(ViewTest, ASolvedPictureStaysSolvedThroughANewCut) {
  cutPuzzle();
  for (auto step : {&Game::ShrinkPicture, &Game::GrowPicture, &Game::GrowPicture}) {
    for (int k = 0; k < game->groupCount(); ++k) {
      Piece* g = game->groups()[k];
      while (g->geometry->orientation != 0)
        g->Turn();
      g->MoveBy(game->geometry().pictureLeft + g->geometry->homeX - g->geometry->x,
                game->geometry().pictureTop + g->geometry->homeY - g->geometry->y);
    }
    (game.get()->*step)();
    for (int k = 0; k < game->groupCount(); ++k) {
      const PieceRecord& r = *game->groups()[k]->geometry;
      EXPECT_NEAR(r.x, game->geometry().pictureLeft + r.homeX, 2) << game->geometry().pictureWidth;
      EXPECT_NEAR(r.y, game->geometry().pictureTop + r.homeY, 2) << game->geometry().pictureHeight;
    }
  }
}

TEST_F(ViewTest, APictureSizeChangePutsTheSelectionBackFirst) {
  cutPuzzle();
  // Two groups taken up into the selection.
  game->groups()[0]->MoveBy(-game->groups()[0]->groupBox[kBoxX], -game->groups()[0]->groupBox[kBoxY]);
  game->groups()[1]->MoveBy(300 - game->groups()[1]->groupBox[kBoxX], -game->groups()[1]->groupBox[kBoxY]);
  for (int k = 2; k < game->groupCount(); ++k)
    game->groups()[k]->MoveBy(0, 400 - game->groups()[k]->groupBox[kBoxY]);
  rubberBand(799, 0, 0, 399);
  ASSERT_EQ(game->selectionCount(), 2);
  game->GrowPicture();
  EXPECT_EQ(game->selectionCount(), 0);
  EXPECT_EQ(game->groupCount(), 42);
  for (int k = 0; k < game->groupCount(); ++k) {
    const PieceRecord& r = *game->groups()[k]->geometry;
    // Every piece got its mask at the new size: its home lies within the new picture.
    EXPECT_LE(r.homeX + r.storedWidth(), 768 + 1);
    EXPECT_LE(r.homeY + r.storedHeight(), 576 + 1);
  }
}

}  // namespace
