/*
 * Drives a whole Game through the fixture's fake shell and display and checks what a player would
 * see: scattered pieces, the title clock, composed frames and the start from a packaged puzzle. A
 * test usually lays a small board with makeGrid or adopt, acts on it through keys, mouse messages
 * or direct calls, and then reads the fakes or the game's own state. Frames are composed on timer
 * ticks, so a change has to be followed by tick() before its pixels or present count are read.
 * Random layouts are either predicted draw by draw from the same seed or checked only against
 * their ranges.
 */
#include <cstring>
#include <functional>
#include <tuple>

#include "game/clock_text.h"
#include "game_fixture.h"
#include "puzzle/random.h"

namespace {

class GameStateTest : public GameTest {};

// The generator replayed on its own: state * 214013 + 2531011, draws of bits 16..30.
class Replay {
 public:
  explicit Replay(uint32_t seed) : m_state(seed) {}
  // Unsigned arithmetic wraps modulo 2^32, which the recurrence relies on. From state 0 the new
  // state is 2531011, and its bits 16 to 30 give 38.
  int next() {
    m_state = m_state * 214013u + 2531011u;
    return static_cast<int>((m_state >> 16) & 0x7FFF);
  }

 private:
  uint32_t m_state;
};

// The replay must consume draws in exactly the order Scatter does: 42 for the shuffle, then three
// for each slot. One draw more or fewer would shift every later expectation.
TEST_F(GameStateTest, ScatterLaysA7By6PuzzleOnTheBoardGridInReplayedOrderAndTurns) {
  for (const bool rotation : {true, false}) {
    SCOPED_TRACE(rotation ? "rotation allowed" : "rotation off");
    RestoredBoard board = gridBoard(7, 6, 20);
    board.rotationAllowed = rotation;
    adopt(std::move(board), 20);
    seedRandom(20261218);
    game->Scatter();
    Replay replay(20261218);
    std::vector<int> order(42);
    for (int i = 0; i < 42; ++i)
      order[i] = i;
    // Each slot swaps with one drawn from all 42, not just from those still ahead, so a slot can
    // be moved again later. A different shuffle would use the same draws but give another order.
    for (int i = 0; i < 42; ++i)
      std::swap(order[i], order[replay.next() % 42]);
    // Left edges of seven columns on the 800 pixel board, rounded down: column 4 starts at 4 * 800
    // / 7 = 457. The six rows divide 600 evenly, 100 pixels each.
    const int cornersX[] = {0, 114, 228, 342, 457, 571, 685};
    for (int i = 0; i < 42; ++i) {
      // Drawn even when rotation is off, where the expected orientation is 0 whatever the draw
      // says.
      const int orientation = replay.next() & 3;
      // Integer division gives 0 to 4, with 4 only for the largest draw: 8191 gives 0, 8192 gives
      // 1 and 32767 gives 4.
      const int jitterX = replay.next() * 4 / 32767;
      const int jitterY = replay.next() * 4 / 32767;
      const Piece* g = game->groups()[i];
      // Slot i of the group stack lies in grid cell i, counted row by row. A wrong piece here
      // would make the remaining comparisons meaningless, so the test stops.
      ASSERT_EQ(g->geometry->index, order[i]) << i;
      EXPECT_EQ(g->geometry->orientation, rotation ? orientation : 0) << i;
      EXPECT_EQ(g->geometry->x, cornersX[i % 7] + jitterX) << i;
      EXPECT_EQ(g->geometry->y, (i / 7) * 100 + jitterY) << i;
      // In a group of one piece the box starts at the piece itself, so it must have followed the
      // piece to its new place.
      EXPECT_EQ(g->groupBox[kBoxX], g->geometry->x);
      EXPECT_EQ(g->groupBox[kBoxY], g->geometry->y);
    }
    // The same number of draws whether or not pieces may turn.
    EXPECT_EQ(drawRandom(), replay.next());
  }
}

// The format changes just after the full minute and the full hour, not on them: 60 seconds still
// reads as seconds and 3600 as 60 minutes. Numbers below ten after the colon are padded with a
// space.
TEST_F(GameStateTest, TitleShowsTheClockInItsThreeFormats) {
  makeGrid(2, 1, 20);
  const std::pair<uint32_t, const char*> cases[] = {
      {5, "VOrel! Viduvu  time: 5 sek"},           {45, "VOrel! Viduvu  time:45 sek"},
      {60, "VOrel! Viduvu  time:60 sek"},          {61, "VOrel! Viduvu  time: 1 min  1 sek"},
      {3600, "VOrel! Viduvu  time:60 min  0 sek"}, {3601, "VOrel! Viduvu  time: 1 hour  0 min  1 sek"},
  };
  for (const auto& [seconds, title] : cases) {
    // The extra 999 ms show that part seconds are dropped, not rounded: 5999 ms still reads as 5.
    game->SetElapsed(seconds * 1000ull + 999);
    game->UpdateClock();
    EXPECT_EQ(shell.title, title);
  }
  RestoredBoard withoutClock = gridBoard(2, 1, 20);
  withoutClock.clockShown = false;
  adopt(std::move(withoutClock), 20);
  game->UpdateClock();
  EXPECT_EQ(shell.title, "Vorel! Viduvu");
}

TEST_F(GameStateTest, ClockAdvancesAcrossTheTickWrapAndStopsWhenAllIsJoined) {
  makeGrid(2, 1, 20, 100, 100);
  // The tick counter wraps between the two readings; the unsigned difference 0x100 - 0xFFFFFF00 is
  // 0x200, or 512 ms.
  game->SetLastTick(0xFFFFFF00u);
  shell.tick = 0x100;
  game->UpdateClock();
  EXPECT_EQ(game->elapsedMs(), 0x200u);
  // All joined but turned: the time freezes under "Total time:" until the picture is upright.
  game->TryJoin();
  game->groups()[0]->Turn();
  // These five seconds pass after the last join, so they must not be counted; the 512 ms already
  // on the clock read as 0 sek.
  shell.tick += 5000;
  tick();
  EXPECT_EQ(shell.title, "Vorel! Viduvu Total time: 0 sek");
  EXPECT_EQ(game->flags().finished, 0);
  EXPECT_EQ(game->groups()[0]->geometry->orientation, 0);  // the completion snap of that tick
  shell.tick += 5000;
  tick();
  // Finishing takes a second tick: the first only puts the group upright in its place, and this
  // one ends the game and enters the result in the records.
  EXPECT_EQ(game->flags().finished, 1);
  EXPECT_EQ(game->elapsedMs(), 0x200u);
  EXPECT_EQ(game->records().count, 1);
  EXPECT_EQ(game->records().records[0].seconds, 0u);
}

TEST_F(GameStateTest, FrameDrawsBackgroundOutlinePiecesAndThePictureOverTheLowerGroups) {
  makeGrid(2, 1, 20);
  setBackdropColour(0x0841);
  game->LayPictureArea(100, 100, 40, 20);
  slotOf(0)->MoveBy(300, 300);  // top group at (300, 300)
  slotOf(1)->MoveBy(400, 300);  // lower group at (420, 300)
  // Assigning the same number of pixels refills the buffer where it stands. The game was handed
  // its address, so a reallocation would leave it drawing from freed memory.
  pictureStorage.assign(pictureStorage.size(), 0x5555);
  tick();
  EXPECT_EQ(display.at(0, 0), 0x0841);
  EXPECT_EQ(display.at(100, 100), 0x8410);
  // The far corner of the 40 x 20 area laid at (100, 100) is (139, 119), the last pixel inside it.
  // The outline alone is drawn, so the middle still shows the backdrop.
  EXPECT_EQ(display.at(139, 119), 0x8410);
  EXPECT_EQ(display.at(120, 110), 0x0841);
  EXPECT_EQ(display.at(300, 300), 0x0000);  // outline
  EXPECT_EQ(display.at(310, 310), 0x5555);
  EXPECT_EQ(display.at(430, 310), 0x5555);
  // The shadow of the top group: 16 * (2 - 1) / 2 = 8 pixels down and right of it.
  EXPECT_EQ(display.at(325, 325), darkenPixel(0x0841));
  // The top group covers 300 to 319 on both axes and its shadow 308 to 327, so 325 is darkened
  // while 329 lies beyond it.
  EXPECT_EQ(display.at(329, 329), 0x0841);
  EXPECT_EQ(display.presents, 1);
  // With the picture shown, it covers the lower group but not the top one.
  key('V');
  pictureStorage.assign(pictureStorage.size(), 0x7777);
  // From (420, 300) this brings the lower group to (100, 100), where its black outline corner
  // would show if the picture were not drawn over it.
  slotOf(1)->MoveBy(-320, -200);  // the lower group inside the picture area at (100, 100)
  tick();
  EXPECT_EQ(display.at(100, 100), 0x7777);
  EXPECT_EQ(display.at(300, 300), 0x0000);
}

// A loaded bitmap is used only when the backdrop is not solid, and the tile flag then chooses
// between tiling and stretching. Without a bitmap the colour fills the board even if solid is 0.
TEST_F(GameStateTest, BackgroundIsTiledStretchedOrFilled) {
  uint16_t bitmap[4] = {1, 2, 3, 4};
  // (bitmap loaded, solid, tile) -> tiled, stretched, filled with the colour
  const std::tuple<bool, uint32_t, uint32_t, int, int, bool> cases[] = {{true, 0, 1, 1, 0, false},
                                                                        {true, 0, 0, 0, 1, false},
                                                                        {true, 1, 1, 0, 0, true},
                                                                        {false, 0, 1, 0, 0, true}};
  for (const auto& [loaded, solid, tile, tiles, scales, filled] : cases) {
    shell.background.pixels = loaded ? reinterpret_cast<uint8_t*>(bitmap) : nullptr;
    shell.background.width = shell.background.height = 2;
    shell.background.pitch = 4;
    game->SetBackdrop(Backdrop{0x1111, solid, tile});
    display.tiles = display.scales = 0;
    // The fake only counts tiling and stretching and leaves the pixels alone, so colour from an
    // earlier case has to be wiped before the fill is tested.
    display.fillImage(display.frame, 0);
    tick();  // no puzzle laid: the board alone
    EXPECT_EQ(display.tiles, tiles);
    EXPECT_EQ(display.scales, scales);
    EXPECT_EQ(display.at(0, 0) == 0x1111, filled);
  }
}

TEST_F(GameStateTest, SelectionRectangleBlinksBlackAndWhite) {
  makeGrid(2, 1, 20, 100, 100);
  // The band runs from (90, 90) to (150, 130) and so encloses both pieces, which together cover x
  // 100 to 139 and y 100 to 119.
  mouse(kMsgRightButtonDown, 90, 90);
  mouse(kMsgRightButtonUp, 150, 130);
  ASSERT_EQ(game->selectionCount(), 2);
  tick();
  EXPECT_EQ(display.at(90, 95), 0x0000);
  tick();
  EXPECT_EQ(display.at(90, 95), 0xFFFF);
  EXPECT_EQ(display.at(95, 95), 0x0000);  // darkened background of colour 0
}

TEST_F(GameStateTest, AStillBoardIsNeitherComposedNorPresentedUntilSomethingItShowsChanges) {
  makeGrid(2, 1, 20, 100, 100);
  tick();
  ASSERT_EQ(display.presents, 1);
  // Passing time alone changes the title but nothing on the board, so no frame may be presented
  // for it.
  shell.tick = 61000;
  tick();
  EXPECT_EQ(display.presents, 1);
  EXPECT_EQ(shell.title, std::string(kRunningTitle) + clockText(61));  // the clock still runs
  // Each change shows on the tick after it, and the board is still again on the one after that.
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"a group moved", [&] { slotOf(1)->MoveBy(200, 0); }},
      {"a group turned", [&] { slotOf(1)->Turn(); }},
      {"the pointer moved", [&] { mouse(kMsgMouseMove, 5, 5); }},
      {"the glass shown", [&] { game->magnifier().SetShown(true); }},
      {"the glass moved", [&] { game->magnifier().posX += 3; }},
      {"another colour", [&] { setBackdropColour(0x1234); }},
      {"the picture over the board", [&] { key('V'); }},
      {"a larger board", [&] { display.resize(900, 700); }},
      {"asked for", [&] { game->RedrawBoard(); }},
  };
  // The changes pile up on one board in the order listed: the glass, for example, is already shown
  // when it is moved.
  for (const auto& [what, change] : changes) {
    // Counted before the change, so a frame presented by the change itself would also be noticed.
    const int presents = display.presents;
    change();
    tick();
    EXPECT_EQ(display.presents, presents + 1) << what;
    tick();
    EXPECT_EQ(display.presents, presents + 1) << what;
  }
  EXPECT_EQ(display.at(321, 110), 0x1234) << "the moved group drawn where it went";
  EXPECT_EQ(display.at(0, 0), 0x1234);
}

TEST_F(GameStateTest, MovingPicturesSelectionsAndSeamFlashesComposeOnTheirTicks) {
  makeGrid(2, 1, 20, 100, 100);
  auto moving = std::make_unique<FakePicture>();
  // The game takes ownership of the picture, so this plain pointer is valid only while the game
  // keeps it as its source.
  FakePicture* picture = moving.get();
  game->UsePicture(std::move(moving));
  tick();
  tick();
  EXPECT_EQ(display.presents, 2);
  EXPECT_EQ(picture->draws, 2);
  // Once it stops moving, the picture needs one last frame to show where it came to rest; after
  // that the count stays at 3.
  picture->still = true;
  tick();  // the picture moved on past the frame presented last
  tick();
  tick();
  EXPECT_EQ(display.presents, 3);
  EXPECT_EQ(picture->draws, 3);
  const int presents = display.presents;
  tick();
  EXPECT_EQ(display.presents, presents);
  mouse(kMsgRightButtonDown, 90, 90);
  mouse(kMsgRightButtonUp, 150, 130);
  ASSERT_EQ(game->selectionCount(), 2);
  // A selection's blinking border differs from tick to tick, so each tick presents a frame
  // although nothing moves.
  for (int k = 1; k <= 3; ++k) {
    tick();
    EXPECT_EQ(display.presents, presents + k);
  }
  // Two groups whose outlines share the column x = 119 flash there for one frame as they join.
  RestoredBoard seam = gridBoard(2, 1, 20, 100, 100);
  // The home position shifts together with the piece. Were only the piece moved, it would be one
  // pixel out of place, and the join would snap the groups back side by side with no shared
  // outline column.
  seam.groups[1]->geometry->homeX = 19;
  seam.groups[1]->MoveBy(-1, 0);
  adopt(std::move(seam), 20);
  game->TryJoin();
  ASSERT_EQ(game->groupCount(), 1);
  tick();
  EXPECT_EQ(display.at(119, 110), 0xFFFF);
  tick();
  // The flash is spent after one frame, and the ordinary black outline shows again.
  EXPECT_EQ(display.at(119, 110), 0x0000);
}

TEST_F(GameStateTest, PackageRecordIsReadFieldByFieldAndShortRecordsAreRefused) {
  std::vector<uint8_t> bytes(PackageRecord::kBytes, 0);
  // Writes a 32-bit value with its lowest byte first. Going byte by byte also serves fields at odd
  // offsets, such as the one at 39 that follows three single-byte flags.
  auto put = [&](size_t offset, uint32_t v) {
    for (int i = 0; i < 4; ++i)
      bytes[offset + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  put(0, 800);
  put(4, 600);
  put(8, 640);
  put(12, 480);
  put(16, 7);
  put(20, 6);
  put(28, 100);
  put(32, 90);
  bytes[36] = 1;
  // The only zero among three neighbouring flags, so reading rotationAllowed one byte too early or
  // too late would give 1.
  bytes[37] = 0;
  bytes[38] = 1;
  put(39, 1);
  put(43, 0);
  put(47, 0xA514);
  // Only the eight letters are copied; the zero already in the next byte ends the name.
  std::memcpy(&bytes[57], "clip.avi", 8);
  put(313, 144);
  // The field runs from 317 to 356 and the background name starts at 357, so a reader looking only
  // for a terminator would run on into that name.
  std::memset(&bytes[317], 'w', 40);  // no terminator: the text ends with its field
  std::memcpy(&bytes[357], "fon0.bmp", 8);
  PackageRecord record;
  ASSERT_TRUE(record.read(bytes.data(), bytes.size()));
  EXPECT_EQ(record.columns, 7);
  EXPECT_EQ(record.bossVariation, 90);
  EXPECT_EQ(record.rotationAllowed, 0);
  EXPECT_EQ(record.solidBackground, 1u);
  EXPECT_EQ(record.tileBackground, 0u);
  EXPECT_EQ(record.backgroundColour, 0xA514u);
  EXPECT_EQ(record.mediaName, "clip.avi");
  EXPECT_EQ(record.buttonColour, 144u);
  EXPECT_EQ(record.webAddress, std::string(40, 'w'));
  EXPECT_EQ(record.backgroundName, "fon0.bmp");
  // One byte short of a full record is enough for refusal.
  EXPECT_FALSE(record.read(bytes.data(), PackageRecord::kBytes - 1));
}

TEST_F(GameStateTest, StartFromPackageCutsScattersAndStartsPlaying) {
  PackageRecord record;
  record.boardWidth = 800;
  record.boardHeight = 600;
  record.pictureWidth = 640;
  record.pictureHeight = 480;
  record.columns = 7;
  record.rows = 6;
  record.nodesVariation = record.bossVariation = 100;
  record.soundOn = 1;
  record.rotationAllowed = 1;
  record.clockShown = 1;
  record.solidBackground = 1;
  record.backgroundColour = 0xA514;
  record.webAddress = "example.org";
  // The game is put to rest first, so that active() being 1 afterwards shows that the start itself
  // woke it.
  game->Deactivate();
  seedRandom(5);
  EXPECT_EQ(game->StartFromPackage(record), 1);
  EXPECT_EQ(game->handler(), &Game::PlayHandler);
  EXPECT_EQ(game->active(), 1);
  EXPECT_EQ(shell.tooltip, "example.org");
  EXPECT_EQ(shell.cursor, GameCursor::kArrow);
  EXPECT_TRUE(shell.buttonEnabled[kCompassButton]);
  EXPECT_TRUE(shell.buttonDown[kSoundButton]);
  ASSERT_EQ(game->groupCount(), 42);
  // No picture source: the record's size is kept and the masks are built at it.
  EXPECT_EQ(game->picture().width, 640);
  EXPECT_EQ(game->picture().height, 480);
  const int cornersX[] = {0, 114, 228, 342, 457, 571, 685};
  std::vector<bool> seen(42, false);
  for (int i = 0; i < 42; ++i) {
    // Only ranges are checked, because cutting the pieces also may draw random numbers: slot i
    // must lie 0 to 4 pixels right of and below the corner of cell i.
    const PieceRecord& r = *game->groups()[i]->geometry;
    EXPECT_GE(r.x - cornersX[i % 7], 0);
    EXPECT_LE(r.x - cornersX[i % 7], 4);
    EXPECT_GE(r.y - (i / 7) * 100, 0);
    EXPECT_LE(r.y - (i / 7) * 100, 4);
    EXPECT_NE(r.mask, nullptr);
    seen[r.index] = true;
  }
  // With 42 slots, 42 distinct marks mean that no piece is missing and none appears twice.
  EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 42);
  tick();
  EXPECT_EQ(display.at(0, 0), 0xA514);
}

TEST_F(GameStateTest, ThePackagesMediaPlaysInTheFittedPictureAndPAndSControlIt) {
  PackageRecord record;
  record.boardWidth = 800;
  record.boardHeight = 600;
  record.pictureWidth = 640;
  record.pictureHeight = 480;
  record.columns = 3;
  record.rows = 2;
  record.clockShown = 1;
  record.mediaName = "~~tmp~pzk.avi";
  // Without this the fake shell creates no picture, and the game would have no media to play.
  shell.withPicture = true;
  game->StartFromPackage(record);
  ASSERT_NE(shell.picture, nullptr);
  EXPECT_EQ(shell.announced, shell.picture);
  EXPECT_EQ(shell.picture->opened, std::vector<std::string>{game->programDirectory() + "~~tmp~pzk.avi"});
  // The fake starts with 99 here, so 0 can only have come from the call to open.
  EXPECT_EQ(shell.picture->openMute, 0u);
  // The fake's 320 x 240 has the same 4:3 shape as the record's 640 x 480, so fitting leaves the
  // size unchanged.
  EXPECT_EQ(game->picture().width, 640);
  tick();
  EXPECT_EQ(shell.picture->draws, 1);
  // "P" pauses the picture and its sound; "S" alone leaves the animation alone.
  key('P');
  key('S');
  key('S');
  key('P');
  // The first P gives the two off codes, the two S presses switch the sound on and off again while
  // the picture stays paused, and the last P gives the two on codes.
  EXPECT_EQ(shell.picture->codes,
            (std::vector<uint32_t>{kPlayOff, kSoundOff, kSoundOn, kSoundOff, kPlayOn, kSoundOn}));
  EXPECT_TRUE(shell.buttonDown[kAnimationButton]);
  EXPECT_TRUE(shell.buttonDown[kSoundButton]);
}

// The picture size acts as a box that the source's shape is scaled to fill, up or down, after the
// box is limited to 10 pixels less than the board each way. A 2000 x 1000 source in 900 x 480 gets
// a width of 790 and so a height of 395. A source without a size leaves the box as it is.
TEST_F(GameStateTest, FitPictureFollowsTheSourceShapeWithinTheBoard) {
  class Sized : public GamePicture {
   public:
    Sized(int w, int h) : m_w(w), m_h(h) {}
    bool open(const std::string&, uint32_t) override { return true; }
    void draw(PixelBuffer&) override {}
    void control(uint32_t, uint32_t) override {}
    int32_t naturalWidth() const override { return m_w; }
    int32_t naturalHeight() const override { return m_h; }

   private:
    int m_w, m_h;
  };
  // (natural w, natural h, picture w, picture h) -> fitted size on the 800 x 600 board.
  const std::tuple<int, int, int, int, int, int> cases[] = {
      {320, 240, 640, 480, 640, 480}, {1600, 600, 640, 480, 640, 240},  {300, 600, 640, 480, 240, 480},
      {0, 0, 500, 400, 500, 400},     {2000, 1000, 900, 480, 790, 395}, {100, 200, 640, 700, 295, 590},
  };
  for (const auto& [sw, sh, w, h, fw, fh] : cases) {
    // Fitting overwrites the picture size, so the box has to be set afresh for each case.
    game->SetPictureSize(w, h);
    game->UsePicture(std::make_unique<Sized>(sw, sh));
    game->FitPicture();
    EXPECT_EQ(game->picture().width, fw) << sw << "x" << sh;
    EXPECT_EQ(game->picture().height, fh) << sw << "x" << sh;
    // The fitted picture is centred: a width of 640 leaves 80 pixels on the left, and 790 leaves
    // 5.
    EXPECT_EQ(game->geometry().pictureLeft, (800 - fw) / 2);
  }
}

}  // namespace

namespace {

// A board is taken only whole: each of these leaves the puzzle in play as it was.
TEST_F(GameStateTest, AdoptBoardRefusesABoardThatDoesNotHoldEveryPieceOnce) {
  // Each damage is done to a fresh 2 x 2 board, whose valid indexes are 0 to 3; index 4 is the
  // first beyond the grid.
  const std::pair<const char*, std::function<void(RestoredBoard&)>> damages[] = {
      {"no columns", [](RestoredBoard& b) { b.columns = 0; }},
      {"more pieces than any board shows", [](RestoredBoard& b) { b.columns = b.rows = 101; }},
      {"a piece missing", [](RestoredBoard& b) { static_cast<void>(b.groups.take(3)); }},
      {"a piece twice", [](RestoredBoard& b) { b.groups[1]->geometry->index = 0; }},
      {"an index beyond the grid", [](RestoredBoard& b) { b.groups[2]->geometry->index = 4; }},
      {"a negative index", [](RestoredBoard& b) { b.groups[2]->geometry->index = -1; }},
      {"a piece without its record",
       [](RestoredBoard& b) {
         // Freed by hand, since clearing the pointer on the next line drops the board's hold on
         // the record.
         delete b.groups[0]->geometry;
         b.groups[0]->geometry = nullptr;
       }},
      {"a head miscounting its chain", [](RestoredBoard& b) { b.groups[0]->groupCount = 2; }},
      {"no groups at all", [](RestoredBoard& b) { b.groups.clear(); }},
  };
  // The board in play differs from the offered ones in piece count and elapsed time, so even a
  // partly adopted board would show in the checks below.
  makeGrid(3, 2, 20, 5, 5);
  game->SetElapsed(4000);
  const Piece* top = game->groups()[0];
  for (const auto& [what, damage] : damages) {
    RestoredBoard board = gridBoard(2, 2, 30);
    board.elapsedMs = 1;
    damage(board);
    // The picture offered with the board must be turned away too, which the check for a null
    // source confirms.
    EXPECT_FALSE(game->AdoptBoard(std::move(board), std::make_unique<FakePicture>())) << what;
    EXPECT_EQ(game->groupCount(), 6) << what;
    EXPECT_EQ(game->groups()[0], top) << what;
    EXPECT_EQ(game->geometry().totalPieces(), 6) << what;
    EXPECT_EQ(game->elapsedMs(), 4000u) << what;
    EXPECT_EQ(game->source(), nullptr) << what;
  }
  // Shows that the refusals came from the damage and not from the 2 x 2 board itself.
  EXPECT_TRUE(game->AdoptBoard(gridBoard(2, 2, 30), nullptr)) << "the same board undamaged";
  EXPECT_EQ(game->groupCount(), 4);
}

}  // namespace
