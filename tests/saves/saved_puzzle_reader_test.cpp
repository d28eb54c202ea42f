/*
 * Feeds saved puzzles to the reader as a file and as raw bytes, and checks what it accepts, what
 * it refuses and the reason it gives. The in-memory tests serialise a fixture puzzle with
 * logicalBytes, then overwrite words at offsets from headerSize, groupOffset and pieceOffset, or
 * cut the end off. Those offsets rest on a fixed layout of 16 bytes ahead of each group's pieces
 * and 200 per piece, so a change of format has to reach the helpers as well as writer and reader.
 */
#include "saves/saved_puzzle_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

#include "saved_puzzle_fixture.h"
#include "saves/packed_file_stream.h"
#include "temp_dir.h"

namespace {

// Stores the low byte first, so 260 becomes 04 01 00 00. It overwrites in place without growing
// the vector: at + 3 must already lie inside it.
void putU32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i)
    bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}
// Copying the bits carries NaN and infinity over as they are, which a conversion to an integer
// could not.
void putF32(std::vector<uint8_t>& bytes, size_t at, float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, 4);
  putU32(bytes, at, bits);
}

bool readBytesAsPuzzle(const std::vector<uint8_t>& bytes, SavedPuzzle& puzzle,
                       std::string* reason = nullptr) {
  MemoryByteSource source(bytes.data(), bytes.size());
  return readSavedPuzzle(source, puzzle, reason);
}

// Floats are compared exactly, corners and edges by their bytes, since a round trip must not
// change a bit. A failing ASSERT leaves only this function; the calling test goes on.
void expectSame(const SavedPuzzle& a, const SavedPuzzle& b) {
  EXPECT_EQ(a.picturePath, b.picturePath);
  EXPECT_EQ(a.thumbnailWidth, b.thumbnailWidth);
  EXPECT_EQ(a.thumbnailHeight, b.thumbnailHeight);
  EXPECT_EQ(a.thumbnailPitch, b.thumbnailPitch);
  EXPECT_EQ(a.thumbnail, b.thumbnail);
  EXPECT_EQ(a.columns, b.columns);
  EXPECT_EQ(a.rows, b.rows);
  EXPECT_EQ(a.rotationAllowed, b.rotationAllowed);
  EXPECT_EQ(a.clockShown, b.clockShown);
  EXPECT_EQ(a.elapsedMs, b.elapsedMs);
  ASSERT_EQ(a.groups.size(), b.groups.size());
  for (size_t g = 0; g < a.groups.size(); ++g) {
    const SavedGroup &x = a.groups[g], &y = b.groups[g];
    EXPECT_EQ(x.xFraction, y.xFraction);
    EXPECT_EQ(x.yFraction, y.yFraction);
    EXPECT_EQ(x.orientation, y.orientation);
    ASSERT_EQ(x.pieces.size(), y.pieces.size());
    for (size_t p = 0; p < x.pieces.size(); ++p) {
      EXPECT_EQ(x.pieces[p].index, y.pieces[p].index);
      EXPECT_EQ(std::memcmp(x.pieces[p].corners, y.pieces[p].corners, sizeof x.pieces[p].corners), 0);
      EXPECT_EQ(std::memcmp(x.pieces[p].edges, y.pieces[p].edges, sizeof x.pieces[p].edges), 0);
    }
  }
}

// Joins the single-piece groups first and second of a grid puzzle into one group at first's slot.
SavedPuzzle joined(SavedPuzzle puzzle, size_t first, size_t second) {
  // Copied before the erase, which destroys the source. The joined group stays at first's slot
  // only if first is less than second, and just one piece is carried over, so second must hold a
  // single piece.
  puzzle.groups[first].pieces.push_back(puzzle.groups[second].pieces[0]);
  puzzle.groups.erase(puzzle.groups.begin() + second);
  return puzzle;
}

TEST(SavedPuzzleReader, TwoByTwoFileIsOneBlockAndReadsBack) {
  TempDir dir;
  // Gives the groups {0}, {1,3} and {2}, so a chain of two is covered as well as single pieces.
  SavedPuzzle original = joined(gridPuzzle(2, 2), 1, 3);
  {
    PackedFileStream out(dir.file("p.pzk"), true);
    ASSERT_TRUE(writeSavedPuzzle(out, original));
    ASSERT_TRUE(out.close());
  }
  // The header takes 60063 bytes, 60000 of them thumbnail; three groups of 16 and four pieces of
  // 200 bring the total to 60911.
  EXPECT_GT(logicalBytes(original).size(), 60000u);
  EXPECT_LT(logicalBytes(original).size(), 62000u);
  std::vector<uint8_t> file = readBytes(dir.file("p.pzk"));
  ASSERT_GE(file.size(), 8u);
  // Bytes 4 to 7 hold the block's stored length, low byte first. With a second block the file
  // would be longer than 8 + stored.
  uint32_t stored = file[4] | file[5] << 8 | file[6] << 16 | file[7] << 24;
  EXPECT_EQ(file.size(), 8u + stored) << "a single block";

  PackedFileStream in(dir.file("p.pzk"), false);
  SavedPuzzle back;
  std::string reason;
  ASSERT_TRUE(readSavedPuzzle(in, back, &reason)) << reason;
  expectSame(back, original);

  PackedFileStream again(dir.file("p.pzk"), false);
  SavedPreview preview;
  ASSERT_TRUE(readSavedPreview(again, preview));
  EXPECT_EQ(preview.picturePath, original.picturePath);
  EXPECT_EQ(preview.thumbnail, original.thumbnail);
  EXPECT_EQ(preview.columns, 2u);
  EXPECT_EQ(preview.rows, 2u);
}

TEST(SavedPuzzleReader, AnyNonZeroContinuationAnnouncesAnotherPiece) {
  SavedPuzzle original = joined(gridPuzzle(3, 2, 4, 3), 0, 1);
  std::vector<uint8_t> bytes = logicalBytes(original);
  // The continuation word closes the piece record: 4 bytes of index, 32 of corners and 160 of
  // edges come before it, which makes 196. Only the top bit is set, so a reader that looked at the
  // low byte or compared with 1 would end the chain early.
  putU32(bytes, pieceOffset(original, 0, 0) + 196, 0x80000000u);
  SavedPuzzle back;
  ASSERT_TRUE(readBytesAsPuzzle(bytes, back));
  expectSame(back, original);
}

TEST(SavedPuzzleReader, EveryTruncationIsRefused) {
  SavedPuzzle original = joined(gridPuzzle(3, 2, 4, 3), 2, 4);
  std::vector<uint8_t> bytes = logicalBytes(original);
  // The full size is left out because it is valid. The puzzle takes 1367 bytes, and even the cut
  // that lacks just the last of them, part of a continuation word, must fail.
  for (size_t size = 0; size < bytes.size(); ++size) {
    std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + size);
    SavedPuzzle back;
    EXPECT_FALSE(readBytesAsPuzzle(cut, back)) << size;
  }
}

TEST(SavedPuzzleReader, MalformedContentIsRefused) {
  const SavedPuzzle base = joined(gridPuzzle(3, 2, 4, 3), 0, 1);  // groups: {0,1}, {2}, {3}, {4}, {5}
  // With a 4 x 3 thumbnail the header is 87 bytes, which puts the grid at 59, the group count at
  // 83 and the first piece at 103.
  const size_t header = headerSize(base);
  const size_t grid = header - 28;  // columns, rows, two flags, clock, group count
  const size_t groupCountAt = header - 4;
  const size_t firstPiece = pieceOffset(base, 0, 0);
  const size_t lastGroup = groupOffset(base, 4);
  using Edit = std::function<void(std::vector<uint8_t>&)>;
  struct Case {
    const char* what;
    Edit edit;
    const char* reason;
  };
  // Each expected reason pins the check that must answer. 70000 x 70000 is 4900000000, which would
  // wrap to 605032704 in 32 bits. With the group count cut to 4, piece 5 is never reached. In the
  // chain that runs on, the first word of the last group, a float near 0.58, is taken for a piece
  // index. An edge takes 40 bytes, so 36 + 40 into a piece is its edge 1.
  std::vector<Case> cases = {
      {"path of 260 characters",
       [](auto& b) {
         // Length word, 260 characters and a terminator: a well-formed path that is just one
         // character too long.
         std::vector<uint8_t> path(4 + 261, 'a');
         putU32(path, 0, 260);
         path.back() = 0;
         // Removes the old length word, the 18 characters of the fixture's path and its
         // terminator, so that the new path takes their place.
         b.erase(b.begin(), b.begin() + 4 + 18 + 1);
         b.insert(b.begin(), path.begin(), path.end());
       },
       "picture path of 260 characters or more"},
      {"path length without bounds", [](auto& b) { putU32(b, 0, 0xFFFFFFFFu); },
       "picture path of 260 characters or more"},
      {"thumbnail pitch below its width", [](auto& b) { putU32(b, 4 + 19 + 8, 7); },
       "thumbnail size out of range"},
      {"thumbnail of a huge height", [](auto& b) { putU32(b, 4 + 19 + 4, 100000); },
       "thumbnail size out of range"},
      {"no columns", [&](auto& b) { putU32(b, grid, 0); }, "no pieces in the grid"},
      {"no rows", [&](auto& b) { putU32(b, grid + 4, 0); }, "no pieces in the grid"},
      {"grid beyond any board", [&](auto& b) { putU32(b, grid, 70000), putU32(b, grid + 4, 70000); },
       "grid too large"},
      {"no groups", [&](auto& b) { putU32(b, groupCountAt, 0); }, "no groups"},
      {"more groups than pieces", [&](auto& b) { putU32(b, groupCountAt, 7); }, "more groups than pieces"},
      {"fewer groups than stored, pieces missing", [&](auto& b) { putU32(b, groupCountAt, 4); },
       "pieces missing from the grid"},
      {"index outside the grid", [&](auto& b) { putU32(b, firstPiece, 6); }, "piece index outside the grid"},
      {"negative index", [&](auto& b) { putU32(b, firstPiece, 0xFFFFFFFFu); },
       "piece index outside the grid"},
      {"index given twice", [&](auto& b) { putU32(b, pieceOffset(base, 4, 0), 3); },
       "piece index given twice"},
      {"orientation beyond three quarter turns", [&](auto& b) { putU32(b, groupOffset(base, 1) + 8, 4); },
       "orientation out of range"},
      {"group size larger than its chain", [&](auto& b) { putU32(b, groupOffset(base, 0) + 12, 3); },
       "group size differs from its pieces"},
      {"group size zero", [&](auto& b) { putU32(b, groupOffset(base, 1) + 12, 0); },
       "group size out of range"},
      {"chain running into the next group", [&](auto& b) { putU32(b, pieceOffset(base, 3, 0) + 196, 1); },
       "piece index outside the grid"},
      {"chain that never ends",
       [&](auto& b) {
         putU32(b, lastGroup + 16 + 196, 1);
         for (int i = 0; i < 8; ++i)
           b.insert(b.end(), b.begin() + lastGroup + 16, b.begin() + lastGroup + 216);
       },
       "more pieces than the grid holds"},
      {"corner not a number", [&](auto& b) { putF32(b, firstPiece + 4, std::nanf("")); },
       "corner out of range"},
      {"corner far off the picture", [&](auto& b) { putF32(b, firstPiece + 8, 1e9f); },
       "corner out of range"},
      {"knob infinite", [&](auto& b) { putF32(b, firstPiece + 36 + 40 + 8, INFINITY); }, "knob out of range"},
      {"neighbour outside the grid", [&](auto& b) { putU32(b, firstPiece + 36 + 40, 99); },
       "neighbour outside the grid"},
      {"edge sign two", [&](auto& b) { putU32(b, firstPiece + 36 + 4, 2); }, "edge sign out of range"},
      {"place not a number", [&](auto& b) { putF32(b, groupOffset(base, 2), std::nanf("")); },
       "group place out of range"},
      {"place a million boards away", [&](auto& b) { putF32(b, groupOffset(base, 2) + 4, -1e6f); },
       "group place out of range"},
  };
  SavedPuzzle check;
  std::string reason;
  // The unedited bytes must pass first, or the refusals below would prove nothing about the edits.
  ASSERT_TRUE(readBytesAsPuzzle(logicalBytes(base), check, &reason)) << reason;
  for (const Case& c : cases) {
    // Serialised afresh for each case, since an edit can move or overwrite data that the next one
    // relies on.
    std::vector<uint8_t> bytes = logicalBytes(base);
    c.edit(bytes);
    SavedPuzzle back;
    // Without this, the previous case's reason could stand in for one the reader did not set.
    reason.clear();
    EXPECT_FALSE(readBytesAsPuzzle(bytes, back, &reason)) << c.what;
    EXPECT_EQ(reason, c.reason) << c.what;
  }
}

TEST(SavedPuzzleReader, PathUpToTheLimitAndFlagsByTheirLowByte) {
  SavedPuzzle original = gridPuzzle(2, 2, 2, 2);
  // The longest path accepted; 260 is refused above. It is set before the flags' offset is
  // computed, because headerSize counts the path.
  original.picturePath = std::string(259, 'p');
  std::vector<uint8_t> bytes = logicalBytes(original);
  size_t flags = headerSize(original) - 20;
  // A zero low byte under a non-zero word must read as off, and 0x101 must read as 1, not 257.
  putU32(bytes, flags, 0xFFFFFF00u);
  putU32(bytes, flags + 4, 0x00000101u);
  SavedPuzzle back;
  std::string reason;
  ASSERT_TRUE(readBytesAsPuzzle(bytes, back, &reason)) << reason;
  EXPECT_EQ(back.picturePath, original.picturePath);
  EXPECT_EQ(back.rotationAllowed, 0);
  EXPECT_EQ(back.clockShown, 1);
}

}  // namespace
