/*
 * Checks the four example puzzles in the folder given by VV_EXAMPLES_DIR: the file browser lists
 * them when that folder is first opened, and each restores into a fresh game together with its
 * picture. Both tests skip themselves if one of the files is absent, so a build without the
 * content still passes. The game runs on the fake shell and display, but the shell's picture
 * factory is replaced, so ExamplePicture opens the picture instead of a fake.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QListWidget>
#include <filesystem>
#include <set>

#include "core/message.h"
#include "game/game.h"
#include "game_fakes.h"
#include "puzzle/board_geometry.h"
#include "saves/example_picture.h"
#include "saves/saved_puzzles.h"
#include "saves/saves_prompts.h"

namespace {

// Answers without showing anything and counts the restoreBroking calls, of which a good example
// must cause none.
class SilentPrompts : public SavesPrompts {
 public:
  std::string chooseSavePath() override { return {}; }
  void restoreBroking() override { ++broken; }
  void saveFailed(const std::string&, const std::string&) override {}
  int broken = 0;
};

const std::string kProgramFolder = VV_EXAMPLES_DIR;
const char* const kExamples[] = {"example-harbour.pzk", "example-meadow.pzk", "example-pond.pzk",
                                 "example-still.pzk"};

bool examplesBuilt() {
  for (const char* name : kExamples)
    if (!std::filesystem::exists(kProgramFolder + "/" + name)) return false;
  return true;
}

TEST(ExamplePuzzles, FirstOpeningOfTheProgramFolderListsThem) {
  if (!examplesBuilt()) GTEST_SKIP() << "the example puzzles are made with the content";
  FileBrowser browser;
  browser.setStartFolder(kProgramFolder + "/");
  QListWidget list;
  browser.fillFileList(list, static_cast<int>(browser.currentDrive), "*.pzk");
  std::vector<std::string> files;
  // Row 0 is the "[..]" line, so files can start at row 1.
  for (int row = 1; row < list.count(); ++row)
    files.push_back(list.item(row)->text().toStdString());
  for (const char* name : kExamples)
    EXPECT_NE(std::find(files.begin(), files.end(), name), files.end()) << name;
  EXPECT_EQ(list.currentRow(), 1);
}

TEST(ExamplePuzzles, EachRestoresOverItsOwnPictureAndPlays) {
  if (!examplesBuilt()) GTEST_SKIP() << "the example puzzles are made with the content";
  for (const char* name : kExamples) {
    FakeShell shell;
    FakeDisplay display;
    SilentPrompts prompts;
    Game game(shell, display);
    // Kept only to compare with game.source(); ownership leaves through the returned unique_ptr.
    // The ASSERT on source() comes before opened is dereferenced, which also covers a factory that
    // was not called.
    ExamplePicture* opened = nullptr;
    shell.makePicture = [&] {
      auto picture = std::make_unique<ExamplePicture>(game.geometry());
      opened = picture.get();
      return picture;
    };
    game.FitPicture();  // the picture buffer, as the start-up puzzle leaves it
    SavedPuzzles saves(game, shell, display, prompts, {});
    ASSERT_TRUE(saves.restorePuzzle(kProgramFolder + "/" + name)) << name;
    EXPECT_EQ(prompts.broken, 0);
    ASSERT_EQ(game.source(), opened) << name << ": its picture was found beside it";
    EXPECT_TRUE(opened->source().isOpen());
    EXPECT_EQ(game.elapsedMs(), 0u);
    EXPECT_EQ(game.groupCount(), game.geometry().totalPieces()) << "a fresh scatter";

    // A tick draws the pieces from the picture: the frame is more than background and outline.
    game.HandleMessage(kMsgTimer, 1, 0);
    std::set<uint16_t> colours(display.storage.begin(), display.storage.end());
    EXPECT_GT(colours.size(), 10u) << name;
  }
}

}  // namespace
