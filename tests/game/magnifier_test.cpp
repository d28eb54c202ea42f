// The magnifying glass: its picture, its claim on clicks, dragging, the zoom menu, and the
// enlarged board it shows.
#include <algorithm>

#include "game/lens_picture.h"
#include "game/magnifier.h"
#include "game_fixture.h"
#include "lens_image.h"

namespace {

TEST(LensPictureTest, ReadsTheColourMapAndTheIndicesAsStored) {
  std::vector<uint8_t> image = lensImage(3, 2, [](int x, int y) { return static_cast<uint8_t>(10 * y + x); });
  // Entry 5: blue 0x07, green 0xFF, red 0xF8.
  image[18 + 15] = 0x07;
  image[18 + 16] = 0xFF;
  image[18 + 17] = 0xF8;
  image[17] = 0x00;  // a header claiming bottom-up rows changes nothing
  LensPicture lens;
  ASSERT_TRUE(lens.read(image.data(), image.size()));
  EXPECT_EQ(lens.width, 3);
  EXPECT_EQ(lens.height, 2);
  EXPECT_EQ(lens.indices, (std::vector<uint8_t>{0, 1, 2, 10, 11, 12}));
  EXPECT_EQ(lens.palette[5], 0xFFE0);
  EXPECT_EQ(lens.palette[kGlassIndex], 0xFFFF);
  EXPECT_EQ(lens.palette[kRimIndex], kRimColour);
  EXPECT_EQ(lens.palette[0], 0);
}

TEST(LensPictureTest, RefusesImagesWithoutAllTheirPixels) {
  const std::vector<uint8_t> whole = lensImage(4, 3, [](int, int) { return kRimIndex; });
  std::vector<uint8_t> noWidth = whole;
  noWidth[12] = noWidth[13] = 0;
  std::vector<uint8_t> huge = whole;
  huge[12] = huge[13] = huge[14] = huge[15] = 0xFF;
  const std::pair<const char*, std::vector<uint8_t>> cases[] = {
      {"empty", {}},
      {"header only", std::vector<uint8_t>(whole.begin(), whole.begin() + 18)},
      {"one index short", std::vector<uint8_t>(whole.begin(), whole.end() - 1)},
      {"no width", noWidth},
      {"65535 x 65535", huge},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    LensPicture lens;
    EXPECT_FALSE(lens.read(bytes.data(), bytes.size()));
    EXPECT_EQ(lens.width, 0);
    EXPECT_TRUE(lens.indices.empty());
  }
  LensPicture lens;
  std::vector<uint8_t> longer = whole;
  longer.push_back(7);
  EXPECT_TRUE(lens.read(longer.data(), longer.size()));
}

class MagnifierTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    shell.resources["LUPA 180"] = programLens();
    game->LoadEndContent();
    glass().SetShown(true);
    paintBoard();
  }
  Magnifier& glass() { return game->magnifier(); }
  static uint16_t boardPixel(int x, int y) { return static_cast<uint16_t>(x * 3 + y * 1021 + 1); }
  void paintBoard() {
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 800; ++x)
        display.frame.row16(y)[x] = boardPixel(x, y);
  }
  // The lens picture's index at a point of the lens.
  uint8_t lensIndex(int lx, int ly) const { return game->magnifier().lensPixels[ly * 300 + lx]; }
};

TEST_F(MagnifierTest, LoadsHiddenAtItsStartingPlace) {
  EXPECT_NE(std::find(shell.resourcesAsked.begin(), shell.resourcesAsked.end(), "LUPA 180"),
            shell.resourcesAsked.end());
  Magnifier& m = glass();
  EXPECT_EQ(m.lensWidth, 300);
  EXPECT_EQ(m.lensHeight, 364);
  EXPECT_EQ(m.posX, 100);
  EXPECT_EQ(m.posY, 100);
  EXPECT_EQ(m.zoom, 2);
  game->LoadEndContent();
  EXPECT_EQ(m.shown, 0);
  EXPECT_EQ(m.LensHit(250, 250), 0);
}

TEST_F(MagnifierTest, OnlyItsVisiblePixelsAreHits) {
  const struct {
    const char* name;
    int x, y;
    uint16_t hit;
  } cases[] = {
      {"glass", 250, 250, 0xFFFF},         {"rim", 250, 105, kRimColour}, {"handle", 235, 420, kRimColour},
      {"transparent corner", 101, 101, 0}, {"left of it", 99, 250, 0},    {"below it", 250, 464, 0},
      {"outside the rim", 399, 105, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(glass().LensHit(c.x, c.y), c.hit);
  }
  glass().SetShown(false);
  EXPECT_EQ(glass().LensHit(250, 250), 0);
}

TEST_F(MagnifierTest, DragsWithTheLeftButtonBeforeAnyPiece) {
  makeGrid(2, 2, 100, 150, 150);  // pieces under the glass
  mouse(kMsgLeftButtonDown, 250, 250);
  EXPECT_EQ(game->dragging(), 0);
  mouse(kMsgMouseMove, 270, 240);
  mouse(kMsgMouseMove, 280, 245);
  EXPECT_EQ(glass().posX, 130);
  EXPECT_EQ(glass().posY, 95);
  EXPECT_EQ(game->groups()[0]->geometry->x, 150);  // nothing under it moved
  mouse(kMsgLeftButtonUp, 280, 245);
  mouse(kMsgMouseMove, 300, 300);
  EXPECT_EQ(glass().posX, 130);
  // A click on its transparent corner goes to the pieces.
  mouse(kMsgLeftButtonDown, 152, 152);
  EXPECT_EQ(game->dragging(), 1);
}

TEST_F(MagnifierTest, TheZoomMenuOpensWithTheCurrentZoomChecked) {
  for (int id : {137, 138, 139, 140}) {
    SCOPED_TRACE(id);
    ASSERT_TRUE(glass().ZoomCommand(id));
    EXPECT_EQ(glass().zoom, id - 135);
    mouse(kMsgRightButtonDown, 250, 250);
    ASSERT_FALSE(shell.menus.empty());
    const FakeShell::Menu& menu = shell.menus.back();
    EXPECT_EQ(menu.owner, GameWindow::kMain);
    EXPECT_EQ(menu.x, 250);
    EXPECT_EQ(menu.y, 250);
    ASSERT_EQ(menu.items.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(menu.items[i].id, 137 + static_cast<int>(i));
      EXPECT_EQ(menu.items[i].text, "x&" + std::to_string(i + 2));
      EXPECT_EQ(menu.items[i].checked, menu.items[i].id == id);
    }
  }
  EXPECT_FALSE(glass().ZoomCommand(141));
  EXPECT_FALSE(glass().ZoomCommand(136));
  EXPECT_EQ(glass().zoom, 5);
  const size_t opened = shell.menus.size();
  mouse(kMsgRightButtonDown, 101, 101);  // the transparent corner
  EXPECT_EQ(shell.menus.size(), opened);
}

// The glass shows the source square of side 300 / zoom enlarged zoom times, the square centred
// on the glass and kept inside the board; the rim and handle are drawn over the board, the
// transparent pixels leave it alone.
TEST_F(MagnifierTest, ShowsTheSquareUnderItEnlarged) {
  const struct {
    const char* name;
    int posX, posY;
  } places[] = {
      {"in the middle", 100, 100},
      {"over the left edge", -100, 120},
      {"over the top edge", 200, -60},
      {"over the bottom right corner", 650, 400},
  };
  for (int zoom = 2; zoom <= 5; ++zoom) {
    for (const auto& place : places) {
      SCOPED_TRACE(std::string(place.name) + " at zoom " + std::to_string(zoom));
      paintBoard();
      Magnifier& m = glass();
      m.zoom = zoom;
      m.posX = place.posX;
      m.posY = place.posY;
      m.DrawLens(display.frame);
      const int side = 300 / zoom;
      EXPECT_EQ(side * zoom, 300);
      const int sx = std::clamp(place.posX + (300 - side) / 2, 0, 800 - side);
      const int sy = std::clamp(place.posY + (300 - side) / 2, 0, 600 - side);
      int wrong = 0;
      for (int ly = 0; ly < 364; ++ly) {
        for (int lx = 0; lx < 300; ++lx) {
          const int x = place.posX + lx, y = place.posY + ly;
          if (x < 0 || y < 0 || x >= 800 || y >= 600) continue;
          uint16_t expected = boardPixel(x, y);
          const uint8_t index = lensIndex(lx, ly);
          if (index == kRimIndex) expected = kRimColour;
          if (index == kGlassIndex) expected = ly < 300 ? boardPixel(sx + lx / zoom, sy + ly / zoom) : 0xFFFF;
          wrong += display.at(x, y) != expected;
        }
      }
      EXPECT_EQ(wrong, 0);
    }
  }
}

TEST_F(MagnifierTest, ShowsTheBoardsEdgeWhenDraggedPastIt) {
  Magnifier& m = glass();
  m.posX = -140;  // the square would start 65 pixels left of the board
  m.DrawLens(display.frame);
  // The square starts at the board's left edge: the glass's centre (lens column 150, at board
  // column 10) shows board column 75 rather than what lies under it.
  EXPECT_EQ(display.at(10, 250), boardPixel(75, 175 + 75));
}

TEST_F(MagnifierTest, DrawsNothingWhenHiddenOrOffTheBoard) {
  const std::pair<int, int> places[] = {{800, 100}, {-300, 100}, {100, 600}, {100, -364}};
  for (const auto& [x, y] : places) {
    glass().posX = x;
    glass().posY = y;
    glass().DrawLens(display.frame);
  }
  glass().posX = glass().posY = 100;
  glass().SetShown(false);
  glass().DrawLens(display.frame);
  for (int y = 0; y < 600; y += 7)
    for (int x = 0; x < 800; x += 7)
      ASSERT_EQ(display.at(x, y), boardPixel(x, y));
}

TEST_F(MagnifierTest, IsDrawnLastInPlayAndAtTheEnd) {
  makeGrid(2, 2, 100, 200, 200);
  for (uint8_t finished : {0, 1}) {
    SCOPED_TRACE(finished);
    if (finished) {
      // All four pieces joined where they lie: the clock ends the puzzle.
      adopt(joinedBoard(2, 2, 100, 200, 200), 100);
      game->UpdateClock();
      ASSERT_EQ(game->flags().finished, 1);
    }
    const int presents = display.presents;
    send(kMsgTimer);
    EXPECT_EQ(display.presents, presents + 1);
    EXPECT_EQ(display.at(250, 105), kRimColour);  // the rim, over the background
    EXPECT_EQ(display.at(235, 420), kRimColour);  // the handle
    // The glass's centre shows the middle of what lay under it: a piece there.
    EXPECT_EQ(display.at(250, 250), 0x1234);
  }
}

TEST_F(MagnifierTest, AnUnreadableLensNeverShows) {
  shell.resources["LUPA 180"] = std::vector<uint8_t>(100, 0xAB);
  game->LoadEndContent();
  glass().SetShown(true);
  EXPECT_EQ(glass().lensWidth, 0);
  EXPECT_EQ(glass().LensHit(150, 150), 0);
  glass().DrawLens(display.frame);
  EXPECT_EQ(display.at(150, 150), boardPixel(150, 150));
}

}  // namespace

namespace {

// A picture less high than wide: the enlargement fills only the rows the picture has.
TEST_F(MagnifierTest, ALensWiderThanHighShowsItsOwnRows) {
  ASSERT_TRUE(glass().LoadLens(lensImage(300, 40, [](int, int) { return kGlassIndex; }), 100, 100));
  glass().SetShown(true);
  glass().DrawLens(display.frame);
  for (int ly = 0; ly < 40; ly += 3)
    for (int lx = 0; lx < 300; lx += 7)
      ASSERT_EQ(display.at(100 + lx, 100 + ly), boardPixel(175 + lx / 2, 175 + ly / 2)) << lx << "," << ly;
  EXPECT_EQ(display.at(100, 140), boardPixel(100, 140));
}

}  // namespace
