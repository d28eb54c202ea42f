#include "app/new_puzzle_choices.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

namespace {

TEST(NewPuzzleChoicesTest, TextReadsBackAsTheSameChoices) {
  NewPuzzleChoices choices;
  choices.folder = "/home/anna/Videos/summer 2026";
  choices.pieces = 120;
  choices.rotation = false;
  choices.clock = true;
  EXPECT_EQ(NewPuzzleChoices::parse(choices.text()), choices);
  EXPECT_EQ(NewPuzzleChoices::parse(NewPuzzleChoices().text()), NewPuzzleChoices());
}

TEST(NewPuzzleChoicesTest, DamagedLinesKeepTheirDefaults) {
  const NewPuzzleChoices defaults;
  // (text, folder, pieces, turned, clock)
  const std::tuple<const char*, const char*, int, bool, bool> cases[] = {
      {"", "", defaults.pieces, true, true},
      {"pieces=80\nturned=0\nclock=0\nfolder=/a\n", "/a", 80, false, false},
      {"pieces=80\r\nturned=0\r\n", "", 80, false, true},
      // Out of range, not a number, trailing text, a switch that is neither 0 nor 1.
      {"pieces=3\n", "", defaults.pieces, true, true},
      {"pieces=10001\n", "", defaults.pieces, true, true},
      {"pieces=99999999999999999999\n", "", defaults.pieces, true, true},
      {"pieces=-12\n", "", defaults.pieces, true, true},
      {"pieces=12x\n", "", defaults.pieces, true, true},
      {"pieces=\n", "", defaults.pieces, true, true},
      {"turned=yes\nclock=2\n", "", defaults.pieces, true, true},
      // Unknown names, comments and lines without "=" are passed over.
      {"# pieces=80\ncolour=red\nnonsense\npieces=60\n", "", 60, true, true},
      // A last line cut short is not taken.
      {"pieces=60\nturned=0", "", 60, true, true},
      {"folder=/a/b", "", defaults.pieces, true, true},
  };
  for (const auto& [text, folder, pieces, rotation, clock] : cases) {
    const NewPuzzleChoices read = NewPuzzleChoices::parse(text);
    EXPECT_EQ(read.folder, folder) << text;
    EXPECT_EQ(read.pieces, pieces) << text;
    EXPECT_EQ(read.rotation, rotation) << text;
    EXPECT_EQ(read.clock, clock) << text;
  }
}

TEST(NewPuzzleChoicesTest, AFolderThatCannotBeALineIsLeftOut) {
  NewPuzzleChoices choices;
  choices.folder = "/tmp/two\nlines";
  choices.pieces = 30;
  const NewPuzzleChoices read = NewPuzzleChoices::parse(choices.text());
  EXPECT_EQ(read.folder, "");
  EXPECT_EQ(read.pieces, 30);
}

TEST(NewPuzzleChoicesTest, SavedBesideTheOtherFilesAndReadBack) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string folder = dir.path().toStdString() + "/";
  EXPECT_EQ(loadNewPuzzleChoices(folder), NewPuzzleChoices());
  NewPuzzleChoices choices;
  choices.folder = "/srv/pictures";
  choices.pieces = 48;
  choices.clock = false;
  ASSERT_TRUE(saveNewPuzzleChoices(folder, choices));
  EXPECT_TRUE(std::filesystem::is_regular_file(folder + "new-puzzle.txt"));
  EXPECT_EQ(loadNewPuzzleChoices(folder), choices);
  // A file longer than any the game writes is read as none.
  {
    std::ofstream out(folder + "new-puzzle.txt", std::ios::binary | std::ios::trunc);
    out << "pieces=60\n" << std::string(NewPuzzleChoices::kMaxFileBytes, '#') << "\n";
  }
  EXPECT_EQ(loadNewPuzzleChoices(folder), NewPuzzleChoices());
  // A folder that cannot be written keeps nothing and says so.
  EXPECT_FALSE(saveNewPuzzleChoices(folder + "missing/", choices));
}

}  // namespace
