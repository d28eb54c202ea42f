/*
 * Checks the table of best results, both in memory and as stored on disk. Tests reach the table
 * through the fixture's game, offer it results or fill it directly, then compare its records, its
 * text lines and the raw bytes of its file. Points are seconds * 2500 / pieces, rounded down, so
 * fewer points are better and slot 0 is the best. Later tests put links, a FIFO, a folder, a size
 * limit or a second process in the way of a save, and expect the stored file to be either the old
 * table or a new one, whole.
 */
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "game_fixture.h"

namespace {

// The helpers ask the table for its path at each call, so they follow a change made with
// SetDirectory.
class RecordsTest : public GameTest {
 protected:
  RecordsTable& table() { return game->records(); }
  // A file that cannot be opened gives an empty vector, so a size check also catches a missing
  // table.
  std::vector<uint8_t> fileBytes() {
    std::ifstream in(table().FilePath(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  void writeFile(const std::vector<uint8_t>& bytes) {
    std::ofstream out(table().FilePath(), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // A full table of results of 10000, 11000, ... 19000 and a last one of 20000 points.
  void fillTable() {
    table().count = 10;
    for (int i = 0; i < 10; ++i) {
      Record& r = table().records[i];
      r = Record{};
      // Slots 0 to 8 get 10000 to 18000 and slot 9 gets 20000: sorted best first, with the last
      // slot as the mark a new result has to reach.
      r.points = i == 9 ? 20000 : 10000 + 1000 * i;
      r.pieces = 42;
      std::snprintf(r.name, sizeof r.name, "player %d", i);
    }
  }
};

// Reads the lowest byte first whatever the host's byte order. The top byte is widened before its
// shift because as an int it could run into the sign bit. The caller must make sure that offset +
// 3 lies within b.
uint32_t u32At(const std::vector<uint8_t>& b, size_t offset) {
  return b[offset] | b[offset + 1] << 8 | b[offset + 2] << 16 | static_cast<uint32_t>(b[offset + 3]) << 24;
}

TEST_F(RecordsTest, FirstRecordCreatesTheFileByteForByte) {
  EXPECT_TRUE(table().LoadRecords());
  // Loading with no file present writes an empty table at once: 4 bytes of count and ten records
  // of 312 bytes make 3124.
  ASSERT_EQ(fileBytes(), std::vector<uint8_t>(3124, 0));
  table().OfferRecord(shell, GameWindow::kMain, 300, 42);
  const std::vector<uint8_t> bytes = fileBytes();
  ASSERT_EQ(bytes.size(), 3124u);
  EXPECT_EQ(u32At(bytes, 0), 1u);
  EXPECT_EQ(u32At(bytes, 4), 17857u);  // 300 * 2500 / 42
  EXPECT_EQ(u32At(bytes, 8), 300u);
  EXPECT_EQ(u32At(bytes, 12), 42u);
  // Within a record the name starts at byte 12, which is 16 in the file after the 4-byte count,
  // and the finishing time at byte 272.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[16])), "Anna");
  EXPECT_EQ(bytes[16 + 4], 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[4 + 272])), "18.12.2026  9: 5: 7) ");
  // The nine unused records, from byte 316 on, must stay zero.
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 4 + 312, bytes.end()), std::vector<uint8_t>(3124 - 316, 0));
  EXPECT_EQ(table().Lines(), std::vector<std::string>{
                                 " 1.   17857 points ( 5 min  0 sec -   42 pies  18.12.2026  9: 5: 7) Anna"});
  // Read back, the table is the same.
  RecordsTable again;
  again.SetDirectory(game->programDirectory());
  again.LoadRecords();
  EXPECT_EQ(again.Serialise(), bytes);
}

TEST_F(RecordsTest, TimeTextsOfTheTopTenLines) {
  // A larger unit appears only once its limit is passed: 60 stays in seconds and 3600 in minutes,
  // while 61 and 3601 move on to the next form.
  const std::pair<uint32_t, const char*> cases[] = {
      {60, "(60 sec"}, {61, "( 1 min  1 sec"}, {3600, "(60 min  0 sec"}, {3601, "( 1 hour  0 min  1 sec"}};
  for (const auto& [seconds, text] : cases) {
    table().count = 1;
    table().records[0] = Record{};
    table().records[0].seconds = seconds;
    EXPECT_NE(table().Lines()[0].find(std::string(" points ") + text + " - "), std::string::npos) << seconds;
  }
}

TEST_F(RecordsTest, AFullTableTakesATieBeforeItsEqualsAndRefusesWorse) {
  fillTable();
  // 20000 points is 336 s on 42 pieces: 336 * 2500 / 42 = 20000.
  table().OfferRecord(shell, GameWindow::kMain, 336, 42);
  EXPECT_EQ(shell.offeredNames.size(), 1u);
  EXPECT_EQ(table().records[9].points, 20000u);
  EXPECT_STREQ(table().records[9].name, "Anna");
  // The newcomer took slot 9 from its equal, which dropped out; the better results did not move.
  EXPECT_STREQ(table().records[8].name, "player 8");
  // 337 s scores 20059: it enters nowhere, asks nothing and writes nothing.
  std::filesystem::remove(table().FilePath());
  // With the file removed beforehand, any write by the refused offer would show as a new file.
  table().OfferRecord(shell, GameWindow::kMain, 337, 42);
  EXPECT_EQ(shell.offeredNames.size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(table().FilePath()));
}

TEST_F(RecordsTest, WithRoomATieGoesAfterItsEqualsAndTheTableIsSorted) {
  table().count = 2;
  table().records[0].points = 100;
  table().records[1].points = 20000;
  std::snprintf(table().records[1].name, 260, "old");
  table().OfferRecord(shell, GameWindow::kMain, 1, 1);  // 2500 points
  table().OfferRecord(shell, GameWindow::kMain, 336, 42);
  ASSERT_EQ(table().count, 4);
  EXPECT_EQ(table().records[1].points, 2500u);
  EXPECT_STREQ(table().records[2].name, "old");
  EXPECT_STREQ(table().records[3].name, "Anna");
}

TEST_F(RecordsTest, TheLastNameIsOfferedAgainAndLongNamesAreCutOnACharacter) {
  std::string name;
  for (int i = 0; i < 130; ++i)
    name += "\xC3\xA9";  // 260 bytes of two-byte characters
  shell.typedName = name;
  table().OfferRecord(shell, GameWindow::kMain, 10, 4);
  // A name has 260 bytes including its end mark, so 259 are usable. Byte 259 would be the first
  // half of a character, so the cut falls back to 258.
  EXPECT_EQ(std::string(table().records[0].name), name.substr(0, 258));
  shell.typedName = "Bo";
  table().OfferRecord(shell, GameWindow::kMain, 10, 4);
  ASSERT_EQ(shell.offeredNames.size(), 2u);
  EXPECT_EQ(shell.offeredNames[0], "");
  EXPECT_EQ(shell.offeredNames[1], name.substr(0, 258));
  // The last character takes three bytes, and a limit of 4 leaves room for only two of them, so it
  // goes entirely.
  EXPECT_EQ(cutUtf8("ab\xE2\x82\xAC", 4), "ab");
  EXPECT_EQ(cutUtf8("abc", 3), "abc");
}

TEST_F(RecordsTest, ClearEmptiesTheTableAndSavesIt) {
  fillTable();
  table().Clear();
  EXPECT_EQ(table().Lines(), std::vector<std::string>{"Not record"});
  EXPECT_EQ(u32At(fileBytes(), 0), 0u);
  EXPECT_EQ(fileBytes().size(), 3124u);
}

TEST_F(RecordsTest, ADamagedFileNeverGivesMoreThanTenRecordsOrAnEndlessText) {
  // Filling with a non-zero byte leaves the stored texts without an end mark, so the line lengths
  // below show that reading stops at each field's end.
  std::vector<uint8_t> full(3124, 'x');
  auto withCount = [&](uint32_t count, size_t size) {
    std::vector<uint8_t> bytes(full.begin(), full.begin() + size);
    // The second bound keeps the count inside files shorter than four bytes.
    for (int i = 0; i < 4 && i < static_cast<int>(size); ++i)
      bytes[i] = static_cast<uint8_t>(count >> (8 * i));
    return bytes;
  };
  // (stored count, file size) -> count in the table, whether the file was whole
  const std::tuple<uint32_t, size_t, int, bool> cases[] = {
      {99, 3124, 10, false}, {0xFFFFFFFF, 3124, 0, false},
      {3, 3124, 3, true},    {5, 1000, 5, false},
      {7, 2, 0, false},      {0, 0, 0, false},
  };
  // A short file still keeps its count: 1000 bytes hold three whole records, yet 5 stays 5 and
  // only the result reports the damage. With 2 bytes the count itself is incomplete and becomes 0.
  // An empty table still gives one line.
  for (const auto& [count, size, expected, whole] : cases) {
    writeFile(withCount(count, size));
    EXPECT_EQ(table().LoadRecords(), whole) << count << " " << size;
    EXPECT_EQ(table().count, expected) << count << " " << size;
    const std::vector<std::string> lines = table().Lines();
    EXPECT_EQ(lines.size(), expected ? static_cast<size_t>(expected) : 1u);
    for (const std::string& line : lines)
      EXPECT_LT(line.size(), 400u);
  }
}

TEST_F(RecordsTest, AnUnwritableFolderLeavesTheTableInMemory) {
  // The folder does not exist, so even the empty table of a first load cannot be written.
  table().SetDirectory(game->programDirectory() + "missing/");
  EXPECT_FALSE(table().LoadRecords());
  table().OfferRecord(shell, GameWindow::kMain, 60, 6);
  EXPECT_EQ(table().count, 1);
  EXPECT_FALSE(table().SaveRecords());
}

TEST_F(RecordsTest, AFullDiskLeavesTheStoredTableAsItWas) {
  table().LoadRecords();
  table().OfferRecord(shell, GameWindow::kMain, 300, 42);
  const std::vector<uint8_t> before = fileBytes();
  ASSERT_EQ(before.size(), 3124u);

  // A file size limit makes the disk look full after a thousand bytes of the new table.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The limit is set in a child so that it does not bind the test process. Ignoring the signal
    // turns the oversized write into an error; by default it would kill the child.
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{1000, 1000};
    setrlimit(RLIMIT_FSIZE, &limit);
    table().OfferRecord(shell, GameWindow::kMain, 100, 42);
    // Success means that the new result is in memory although saving fails. _exit skips
    // destructors and exit handlers, leaving the fixture's cleanup to the parent.
    _exit(table().count == 2 && !table().SaveRecords() ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the write should have failed";
  EXPECT_EQ(fileBytes(), before);
  for (const auto& entry : std::filesystem::directory_iterator(game->programDirectory()))
    EXPECT_EQ(entry.path().filename().string().find(".new"), std::string::npos) << entry.path();
}

// A link planted at the table's name or at its temporary's points at a file of the player's;
// writing the table replaces the names and leaves that file as it was. A temporary left by a
// copy killed before its rename is gone after the next write.
TEST_F(RecordsTest, WritingTheTableNeverWritesThroughALink) {
  namespace fs = std::filesystem;
  const std::string precious = game->programDirectory() + "precious";
  std::ofstream(precious) << "keep";
  const std::string temporary = table().FilePath() + ".new";
  // The first round links the table's own name; the second links the temporary's, with the table
  // already a plain file.
  for (const std::string& name : {table().FilePath(), temporary}) {
    fs::remove(name);
    fs::create_symlink(precious, name);
    table().OfferRecord(shell, GameWindow::kMain, 60, 6);
    EXPECT_FALSE(fs::is_symlink(table().FilePath())) << name;
    EXPECT_EQ(fileBytes().size(), 3124u) << name;
    // symlink_status looks at the name itself, so a leftover link would count even if its target
    // were gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(temporary))) << name;
  }
  std::ifstream in(precious);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "keep");
}

// A FIFO or a folder at the table's name is no table: the load neither blocks nor reads it.
TEST_F(RecordsTest, ATableThatIsNotAFileLoadsEmptyAtOnce) {
  fillTable();
  // Opening a FIFO to read normally waits for a writer, so a load that did so would hang here.
  ASSERT_EQ(mkfifo(table().FilePath().c_str(), 0600), 0);
  table().LoadRecords();
  EXPECT_EQ(table().count, 0);
  // The empty table it wrote took the FIFO's place.
  EXPECT_EQ(fileBytes().size(), 3124u);

  std::filesystem::remove(table().FilePath());
  std::filesystem::create_directory(table().FilePath());
  fillTable();
  table().LoadRecords();
  // The filled table had to be emptied in memory, while the folder, which a file cannot replace,
  // stays.
  EXPECT_EQ(table().count, 0);
  EXPECT_TRUE(std::filesystem::is_directory(table().FilePath()));
}

// Two copies of the game saving the table at the same moment: every save goes through, and the
// file is always one whole table of the one or the other, never a mix or a cut.
TEST_F(RecordsTest, TwoCopiesSavingAtOnceLeaveAWholeTable) {
  fillTable();
  const std::vector<uint8_t> ours = table().Serialise();
  constexpr int kSaves = 100;
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // One differing value tells the two copies' tables apart in the final file.
    table().records[0].points = 1;
    int saved = 0;
    for (int i = 0; i < kSaves; ++i)
      saved += table().SaveRecords() ? 1 : 0;
    _exit(saved == kSaves ? 0 : 1);
  }
  int saved = 0;
  bool whole = true;
  for (int i = 0; i < kSaves; ++i) {
    saved += table().SaveRecords() ? 1 : 0;
    // Read while the other copy is saving, so a file caught half written would show as a wrong
    // size.
    whole = whole && fileBytes().size() == RecordsTable::kFileBytes;
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "a save of the other copy failed";
  EXPECT_EQ(saved, kSaves);
  EXPECT_TRUE(whole);
  std::vector<uint8_t> theirs = ours;
  // Bytes 4 to 7 hold the first record's points, here set to the child's 1. Whichever copy saved
  // last, the file must match one of the two tables exactly.
  theirs[4] = 1;
  theirs[5] = theirs[6] = theirs[7] = 0;
  const std::vector<uint8_t> last = fileBytes();
  EXPECT_TRUE(last == ours || last == theirs);
  for (const auto& entry : std::filesystem::directory_iterator(game->programDirectory()))
    EXPECT_EQ(entry.path().filename().string().find(".new"), std::string::npos) << entry.path();
}

}  // namespace
