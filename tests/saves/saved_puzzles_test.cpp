/*
 * Saves and restores puzzles through SavedPuzzles on a Game that runs on a fake shell and display.
 * A typical test plays startPuzzle, saves to the path set in prompts, and compares a stateOf
 * snapshot taken after the save with one taken after the restore. Prompts records the complaints,
 * so failures are checked by count and text. Later tests cover damaged files, pictures that do not
 * open, saves that cannot be written, the restore dialog and the naming of pictures.
 */
#include "saves/saved_puzzles.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTimer>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <map>

#include "core/message.h"
#include "game/game.h"
#include "game_fakes.h"
#include "puzzle/board_geometry.h"
#include "puzzle/puzzle_cutter.h"
#include "puzzle/random.h"
#include "saves/packed_file_stream.h"
#include "saves/saved_puzzle_reader.h"
#include "saves/saves_prompts.h"
#include "temp_dir.h"

namespace {

// Stands in for the user: savePath answers the save question, with an empty string for a cancelled
// save, and what would be shown is recorded instead.
class Prompts : public SavesPrompts {
 public:
  std::string chooseSavePath() override { return savePath; }
  void restoreBroking() override { ++broken; }
  void saveFailed(const std::string& path, const std::string& reason) override {
    failures.push_back({path, reason});
  }
  std::string savePath;
  int broken = 0;
  std::vector<std::pair<std::string, std::string>> failures;
};

// The state of the board that a save must carry and a restore must bring back.
struct BoardState {
  struct Group {
    int32_t x, y, orientation, count;
    std::vector<int32_t> indices;
    bool operator==(const Group&) const = default;
  };
  // Kept in slot order, with the indices in the order of the piece chain, so a restore that
  // reorders groups or pieces counts as a difference.
  std::vector<Group> groups;
  int32_t columns, rows;
  uint64_t elapsedMs;
  uint8_t rotationAllowed, clockShown;
  bool operator==(const BoardState&) const = default;
};

// Reads the groups lying on the board. Selected groups are not among them, so a snapshot taken
// during a selection comes out short: 10 groups instead of 11 after startPuzzle.
BoardState stateOf(const Game& game) {
  BoardState state{{},
                   game.geometry().columns,
                   game.geometry().rows,
                   game.elapsedMs(),
                   game.rotationAllowed(),
                   game.clockShown()};
  for (int32_t slot = 0; slot < game.groupCount(); ++slot) {
    const Piece* head = game.groups()[slot];
    BoardState::Group group{
        head->geometry->x, head->geometry->y, head->geometry->orientation, head->groupCount, {}};
    for (const Piece* piece = head; piece; piece = piece->next) {
      group.indices.push_back(piece->geometry->index);
      EXPECT_NE(piece->geometry->mask, nullptr);
    }
    state.groups.push_back(group);
  }
  return state;
}

class SavedPuzzlesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    seedRandom(99);
    game = std::make_unique<Game>(shell, display);
    saves = std::make_unique<SavedPuzzles>(*game, shell, display, prompts, [this] { return picturePath; });
  }
  void TearDown() override {
    // saves was built on *game, so it goes first.
    saves.reset();
    game.reset();
  }

  // A cut 4 x 3 puzzle played for a while without its clock: every group turned and moved
  // apart in the top left of the board, the groups in slots 1 and 2 joined, and the one in
  // slot 3 laid alone at the bottom right and selected.
  void startPuzzle(bool rotation = true) {
    PuzzleCutter cutter;
    RestoredBoard board;
    board.columns = 4;
    board.rows = 3;
    board.elapsedMs = 754321;
    board.rotationAllowed = rotation;
    board.groups = cutter.cut(100, 100, 4, 3);
    cutter.buildMasks(640, 480, board.groups.heads(), game->geometry());
    Piece* last = board.groups[1];
    while (last->next)
      last = last->next;
    last->next = board.groups.take(2).release();
    // Linking the pieces changed neither the count nor the box. Both must be right before the loop
    // below, which places a group by the corner of its box.
    board.groups[1]->groupCount = 2;
    board.groups[1]->RecomputeGroupBox();
    for (int32_t slot = 0; slot < board.groups.size(); ++slot) {
      Piece* head = board.groups[slot];
      for (int32_t turns = 0; rotation && turns < slot % 4; ++turns)
        head->Turn();
      // The joining has left 11 groups. Slot 3 goes to 111, 87 and slot 10 to 370, 290, well away
      // from the one at 560, 380.
      const int32_t x = slot == 2 ? 560 : slot * 37 % 400;
      const int32_t y = slot == 2 ? 380 : slot * 29 % 300;
      head->MoveBy(x - head->groupBox[kBoxX], y - head->groupBox[kBoxY]);
    }
    ASSERT_TRUE(game->AdoptBoard(std::move(board), nullptr));
    game->FitPicture();
    // A right-button drag from the far corner to 600, 430 catches the group placed at 560, 380 and
    // none of the others, as the selection count confirms.
    game->SetCursorPosition(799, 599);
    game->HandleMessage(kMsgRightButtonDown, 0, 0);
    game->SetCursorPosition(600, 430);
    game->HandleMessage(kMsgRightButtonUp, 0, 0);
    ASSERT_EQ(game->selectionCount(), 1);
    // 12 pieces less the joining make 11 groups, and the selected one has left the list.
    ASSERT_EQ(game->groupCount(), 10);
  }

  TempDir dir;
  FakeShell shell;
  FakeDisplay display;
  Prompts prompts;
  std::string picturePath = "scene.kvf";
  std::unique_ptr<Game> game;
  std::unique_ptr<SavedPuzzles> saves;
};

TEST_F(SavedPuzzlesTest, SaveThenRestoreBringsTheWholeBoardBack) {
  startPuzzle();
  // The thumbnail is a quarter of the 800 x 600 screen in both directions, so its last pixel 199,
  // 149 samples 796, 596.
  display.storage[596 * 800 + 796] = 0xABCD;  // nearest neighbour of the thumbnail's last pixel
  prompts.savePath = dir.file("game.pzk");
  saves->savePuzzle();
  EXPECT_EQ(game->selectionCount(), 0) << "the selection was released so that the file holds it";
  BoardState saved = stateOf(*game);
  ASSERT_EQ(saved.groups.size(), 11u);

  SavedPreview preview;
  {
    PackedFileStream in(prompts.savePath, false);
    ASSERT_TRUE(readSavedPreview(in, preview));
  }
  EXPECT_EQ(preview.picturePath, "scene.kvf");
  EXPECT_TRUE(prompts.failures.empty());
  EXPECT_EQ(preview.thumbnailWidth, 200u);
  EXPECT_EQ(preview.thumbnailPitch, 400u);
  EXPECT_EQ(preview.thumbnail[149 * 400 + 398] | preview.thumbnail[149 * 400 + 399] << 8, 0xABCD);

  // Another puzzle meanwhile, finished under its clock, turning off, and the game idle.
  PuzzleCutter cutter;
  // This board differs from the saved one in grid, time, clock and rotation, so a restore that
  // skips one of them is caught.
  RestoredBoard other;
  other.columns = other.rows = 1;
  other.elapsedMs = 1;
  other.clockShown = true;
  other.rotationAllowed = false;
  other.groups = cutter.cut(100, 100, 1, 1);
  cutter.buildMasks(640, 480, other.groups.heads(), game->geometry());
  ASSERT_TRUE(game->AdoptBoard(std::move(other), nullptr));
  // A single piece is already a complete puzzle, so updating the clock finishes the game.
  game->UpdateClock();
  ASSERT_EQ(game->flags().finished, 1);
  game->Deactivate();
  shell.tick = 777;

  // The name was stored as the relative scene.kvf and is looked up beside the save, so a file has
  // to exist there for the full path to be found.
  writeBytes(dir.file("scene.kvf"), {0});
  ASSERT_TRUE(saves->restorePuzzle(prompts.savePath));
  EXPECT_EQ(stateOf(*game), saved);
  EXPECT_EQ(prompts.broken, 0);
  EXPECT_EQ(game->lastTick(), 777u);
  EXPECT_EQ(game->flags().finished, 0);
  EXPECT_EQ(game->handler(), &Game::PlayHandler);
  EXPECT_EQ(game->active(), 1);
  EXPECT_EQ(game->selectionCount(), 0);
  EXPECT_EQ(game->neighbourBits().size(), 1u);
  EXPECT_TRUE(shell.buttonEnabled[kCompassButton]);
  ASSERT_EQ(game->source(), shell.lastPicture);
  EXPECT_EQ(shell.announced, shell.lastPicture);
  EXPECT_EQ(shell.lastPicture->opened, dir.file("scene.kvf"))
      << "a relative picture is found beside the file";
  ASSERT_EQ(shell.lastPicture->controls.size(), 1u);
  EXPECT_EQ(shell.lastPicture->controls[0], std::make_pair(kPlayOn, 1u));
  EXPECT_EQ(shell.cursors.back(), GameCursor::kArrow);
}

TEST_F(SavedPuzzlesTest, DamagedFileChangesNothingAndSaysSoOnce) {
  startPuzzle();
  prompts.savePath = dir.file("whole.pzk");
  saves->savePuzzle();
  BoardState before = stateOf(*game);
  // The address shows that the old pieces are still there, which an equal board built anew would
  // not.
  const Piece* top = game->groups()[0];
  std::vector<uint8_t> bytes = readBytes(prompts.savePath);
  // Dropping a single byte at the end leaves the damage to be found as late as possible, so a
  // board changed while the file is still being read would be caught.
  bytes.resize(bytes.size() - 1);
  writeBytes(dir.file("cut.pzk"), bytes);
  game->AnimationOff();

  for (const char* name : {"cut.pzk", "missing.pzk"}) {
    prompts.broken = 0;
    EXPECT_FALSE(saves->restorePuzzle(dir.file(name)));
    EXPECT_EQ(prompts.broken, 1) << name;
    EXPECT_EQ(game->groups()[0], top);
    EXPECT_EQ(stateOf(*game), before);
    EXPECT_EQ(shell.cursors.back(), GameCursor::kArrow);
  }
}

TEST_F(SavedPuzzlesTest, PictureThatDoesNotOpenLeavesTheOldOne) {
  startPuzzle(false);
  auto old = std::make_unique<FakePicture>(true);
  FakePicture* oldPicture = old.get();
  game->UsePicture(std::move(old));
  game->AnimationOff();
  prompts.savePath = dir.file("p.pzk");
  saves->savePuzzle();
  shell.picturesOpen = false;
  // The counter is static and runs on across tests, so the difference counts. One more means the
  // new picture went and the old one did not.
  int destroyedBefore = FakePicture::destroyed;
  // A picture that cannot be opened does not fail the restore: the board still comes back.
  ASSERT_TRUE(saves->restorePuzzle(prompts.savePath));
  EXPECT_EQ(game->source(), oldPicture);
  EXPECT_EQ(FakePicture::destroyed, destroyedBefore + 1) << "the picture that failed was destroyed";
  ASSERT_FALSE(oldPicture->controls.empty());
  EXPECT_EQ(oldPicture->controls.back(), std::make_pair(kPlayOff, 1u));
  EXPECT_FALSE(shell.buttonEnabled[kCompassButton]);
  EXPECT_EQ(game->rotationAllowed(), 0);
}

TEST_F(SavedPuzzlesTest, CancelledOrImpossibleSavesWriteNothingAndSaySo) {
  startPuzzle();
  prompts.savePath = "";
  saves->savePuzzle();
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  EXPECT_TRUE(prompts.failures.empty()) << "a cancelled save is no failure";

  // A picture name no file could hold is not saved, and the older file stays.
  prompts.savePath = dir.file("p.pzk");
  writeBytes(prompts.savePath, {9, 9});
  // A path relative to the save would still contain the 300-letter folder, so neither form can be
  // stored.
  picturePath = "/" + std::string(300, 'x') + "/picture.jpg";
  saves->savePuzzle();
  EXPECT_EQ(readBytes(prompts.savePath), std::vector<uint8_t>({9, 9}));
  // One entry, the old file, so no partly written one remains beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
  using Failure = std::pair<std::string, std::string>;
  EXPECT_EQ(prompts.failures, std::vector<Failure>({{prompts.savePath, kPictureNameTooLong}}));

  // A folder that cannot take the file.
  prompts.failures.clear();
  picturePath = "scene.kvf";
  prompts.savePath = dir.file("gone/p.pzk");
  saves->savePuzzle();
  EXPECT_EQ(prompts.failures, std::vector<Failure>({{prompts.savePath, std::strerror(ENOENT)}}));
  EXPECT_EQ(shell.cursors.back(), GameCursor::kArrow);
}

TEST_F(SavedPuzzlesTest, AFullDiskIsReportedAndTheOldFileStays) {
  startPuzzle();
  prompts.savePath = dir.file("p.pzk");
  writeBytes(prompts.savePath, {9, 9});
  // A file size limit makes the disk look full to the writer.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The default action of SIGXFSZ ends the process. Ignored, it lets the write fail with EFBIG.
    signal(SIGXFSZ, SIG_IGN);
    // Set in a child process, because the lowered hard limit would otherwise stay with the test
    // program for the tests that follow.
    rlimit limit{100, 100};
    setrlimit(RLIMIT_FSIZE, &limit);
    saves->savePuzzle();
    const bool told = prompts.failures.size() == 1 && prompts.failures[0].first == prompts.savePath &&
                      prompts.failures[0].second == std::strerror(EFBIG);
    // _exit runs no destructors, so the child does not remove the temporary folder that the parent
    // still reads.
    _exit(told ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the failure was not reported with its reason";
  EXPECT_EQ(readBytes(prompts.savePath), std::vector<uint8_t>({9, 9}));
}

TEST_F(SavedPuzzlesTest, RestoreDialogRestoresTheChosenFile) {
  startPuzzle();
  prompts.savePath = dir.file("chosen.pzk");
  saves->savePuzzle();
  BoardState saved = stateOf(*game);
  ASSERT_TRUE(game->SetGrid(2, 2));
  // The temporary folder lies on one of the system's mounted file systems.
  saves->fileBrowser().setStartFolder(dir.path());

  bool clicked = false;
  // openRestoreDialog blocks until the dialog closes, so the click is queued beforehand and runs
  // inside its event loop.
  QTimer::singleShot(0, [&] {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      auto* button = window->isVisible() ? window->findChild<QPushButton*>("1") : nullptr;
      if (!button || !button->isEnabled()) continue;
      clicked = true;
      button->click();
      return;
    }
    // Nothing to click: close whatever modal loop is running so that the test ends.
    for (QWidget* window : QApplication::topLevelWidgets())
      if (auto* dialog = qobject_cast<QDialog*>(window)) dialog->reject();
  });
  EXPECT_EQ(saves->openRestoreDialog(nullptr), 1);
  EXPECT_TRUE(clicked);
  EXPECT_EQ(stateOf(*game), saved);
}

TEST(PicturePaths, RelativeNamesBesideTheFileFirstAndLongNamesMadeRelative) {
  TempDir dir;
  writeBytes(dir.file("here.jpg"), {0});
  EXPECT_EQ(resolvePicturePath(dir.file("a.pzk"), "here.jpg"), dir.file("here.jpg"));
  EXPECT_EQ(resolvePicturePath(dir.file("a.pzk"), "elsewhere.jpg"), "elsewhere.jpg");
  EXPECT_EQ(resolvePicturePath(dir.file("a.pzk"), "/abs/here.jpg"), "/abs/here.jpg");

  std::string deep = "/" + std::string(250, 'd') + "/" + std::string(20, 'e');
  EXPECT_EQ(storablePicturePath(deep + "/a.pzk", deep + "/pictures/p.jpg"), "pictures/p.jpg");
  // A short absolute path is stored as it is, even for a picture in the save's own folder.
  EXPECT_EQ(storablePicturePath("/tmp/a.pzk", "/tmp/p.jpg"), "/tmp/p.jpg");
  EXPECT_EQ(storablePicturePath(deep + "/sub/a.pzk", deep + "/p.jpg"), "../p.jpg");
  // 523 characters absolute and 525 as a path from /tmp, so neither fits and the result is empty.
  EXPECT_EQ(storablePicturePath("/tmp/a.pzk", deep + "/" + std::string(250, 'f')), "");
}

}  // namespace
