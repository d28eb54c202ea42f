// The thumbnailer's pictures: a saved puzzle's stored thumbnail pixel for pixel, a scene's
// first frame at the scene's size, the recognition of the files by their first bytes, and the
// scaling a file manager asks for.
#include "thumbnailer/thumbnail_maker.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "saves/packed_file_stream.h"
#include "saves/saved_puzzle_reader.h"

namespace {

// The macro has to expand to a string when this is compiled; the tests add the slash before each
// file name themselves.
const std::string kExamples = VV_EXAMPLES_DIR;

// A file that can't be opened gives an empty vector rather than an error, so callers assert on the
// size before using the bytes.
std::vector<uint8_t> fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ThumbnailMaker, SavedPuzzleShowsItsStoredThumbnailExactly) {
  const std::string path = kExamples + "/example-harbour.pzk";
  SavedPreview preview;
  PackedFileStream forPreview(path, false);
  ASSERT_TRUE(readSavedPreview(forPreview, preview));

  // A second stream on the same file, so that this read doesn't depend on where the preview's read
  // left the first one.
  PackedFileStream packed(path, false);
  const QImage picture = thumbnail::savedPuzzlePicture(packed);
  ASSERT_EQ(picture.width(), 200);
  ASSERT_EQ(picture.height(), 150);
  // Mismatches are counted and checked once at the end, so a wrong picture gives one failure
  // instead of up to 30,000.
  int differing = 0;
  for (int y = 0; y < 150; ++y) {
    for (int x = 0; x < 200; ++x) {
      // Rows lie thumbnailPitch bytes apart and a pixel takes two bytes, low byte first: pixel (3,
      // 2) starts at 2 * thumbnailPitch + 6.
      const size_t at = static_cast<size_t>(y) * preview.thumbnailPitch + 2 * x;
      const uint16_t stored = static_cast<uint16_t>(preview.thumbnail[at] | preview.thumbnail[at + 1] << 8);
      const uint16_t shown = reinterpret_cast<const uint16_t*>(picture.constScanLine(y))[x];
      differing += stored != shown;
    }
  }
  EXPECT_EQ(differing, 0);
}

TEST(ThumbnailMaker, SceneShowsItsFirstFrameAtItsOwnSize) {
  for (const char* name : {"example-pond.kvf", "example-still.kvf"}) {
    SCOPED_TRACE(name);
    const std::vector<uint8_t> bytes = fileBytes(kExamples + "/" + name);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(thumbnail::kindOf(bytes.data(), bytes.size()), thumbnail::Kind::Scene);
    const QImage frame = thumbnail::sceneFirstFrame(bytes.data(), static_cast<uint32_t>(bytes.size()));
    ASSERT_FALSE(frame.isNull());
    // A drawn frame, not an empty buffer: many colours.
    QList<QRgb> seen;
    // Every seventh pixel each way is enough to tell a drawn frame from a flat fill, which would
    // give one colour. The list stops growing at 64 to keep the linear search short.
    for (int y = 0; y < frame.height(); y += 7)
      for (int x = 0; x < frame.width(); x += 7)
        if (!seen.contains(frame.pixel(x, y)) && seen.size() < 64) seen.append(frame.pixel(x, y));
    EXPECT_GE(seen.size(), 16);
  }
}

TEST(ThumbnailMaker, RecognisesFilesByTheirFirstBytes) {
  struct Case {
    std::vector<uint8_t> head;
    thumbnail::Kind kind;
  };
  // The near misses change one thing at a time: 0x21 for 0x20 in the fifth byte of a scene, 0x02
  // for 0x01 in the third byte of a saved puzzle. The last head is the start of a JPEG.
  const std::vector<Case> cases = {
      {{0x00, 0x00, 0x01, 0x00, 0x76, 0x1a, 0x00, 0x00}, thumbnail::Kind::SavedPuzzle},
      {{'0', 'c', 'r', 'a', 0x20, 0x00, 0x00, 0x00}, thumbnail::Kind::Scene},
      {{'0', 'c', 'r', 'a', 0x21, 0x00, 0x00, 0x00}, thumbnail::Kind::Unknown},
      {{0x00, 0x00, 0x01, 0x00, 0x01, 0x00}, thumbnail::Kind::Unknown},  // too short for a block header
      {{0x00, 0x00, 0x02, 0x00, 0x76, 0x1a, 0x00, 0x00}, thumbnail::Kind::Unknown},
      {{0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F'}, thumbnail::Kind::Unknown},
  };
  for (const Case& c : cases)
    EXPECT_EQ(thumbnail::kindOf(c.head.data(), c.head.size()), c.kind);
}

TEST(ThumbnailMaker, DamagedFilesGiveNoPicture) {
  std::vector<uint8_t> pond = fileBytes(kExamples + "/example-pond.kvf");
  ASSERT_GT(pond.size(), 64u);
  // The header alone, and the header with its directory offset sent past the end.
  EXPECT_TRUE(thumbnail::sceneFirstFrame(pond.data(), 40).isNull());
  // The full size is passed this time, so only the altered offset can make the read fail. The size
  // check above keeps these indexes and the 40-byte length within the data.
  pond[24] = 0xFF;
  pond[25] = 0xFF;
  pond[26] = 0xFF;
  EXPECT_TRUE(thumbnail::sceneFirstFrame(pond.data(), static_cast<uint32_t>(pond.size())).isNull());
}

// The shorter side follows in proportion, 128 * 150 / 200 = 96, and a small picture is enlarged as
// well: 512 * 150 / 200 = 384. A size of 0, one above kMaxSize or a null picture gives a null
// image.
TEST(ThumbnailMaker, FitsTheLongerSideToTheSizeAsked) {
  QImage board(200, 150, QImage::Format_RGB16);
  board.fill(Qt::darkCyan);
  EXPECT_EQ(thumbnail::fitted(board, 128).size(), QSize(128, 96));
  EXPECT_EQ(thumbnail::fitted(board, 512).size(), QSize(512, 384));
  EXPECT_TRUE(thumbnail::fitted(board, 0).isNull());
  EXPECT_TRUE(thumbnail::fitted(board, thumbnail::kMaxSize + 1).isNull());
  EXPECT_TRUE(thumbnail::fitted(QImage(), 128).isNull());
}

}  // namespace
