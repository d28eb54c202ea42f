#include "puzzle/band_painter.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "piece_fixtures.h"
#include "puzzle/board_geometry.h"
#include "puzzle/piece.h"
#include "puzzle/piece_drawing.h"
#include "puzzle/puzzle_cutter.h"
#include "puzzle/random.h"

namespace {

// A large cut thrown over a frame a little larger than the picture, every group turned at
// random, so that groups overlap each other and hang off every side. Most pieces are groups of
// their own; every third column holds groups of four pieces joined top to bottom, whose pieces
// lie in different bands from their heads.
class BandPainterTest : public ::testing::Test {
 protected:
  static constexpr int kColumns = 16, kRows = 16, kCount = kColumns * kRows;
  static constexpr int kPictureWidth = 1024, kPictureHeight = 1024;
  static constexpr int kFrameWidth = 1100, kFrameHeight = 1030;

  void SetUp() override {
    static_assert(int64_t{kPictureWidth} * kPictureHeight >= BandPainter::kBandedPixels);
    seedRandom(77);
    PieceGroups cut = cutter.cut(100, 100, kColumns, kRows);
    cutter.buildMasks(kPictureWidth, kPictureHeight, cut.heads(), BoardGeometry{});
    groups.assign(cut.begin(), cut.end());
    for (int c = 0; c < kColumns; c += 3) {
      for (int r = 0; r + 3 < kRows; r += 4) {
        Piece* head = groups[r * kColumns + c];
        Piece* tail = head;
        for (int k = 1; k < 4; ++k) {
          tail = tail->next = groups[(r + k) * kColumns + c];
          groups[(r + k) * kColumns + c] = nullptr;
        }
        head->RecomputeGroupBox();
      }
    }
    // The joined pieces belong to their heads' chains from here on; the list keeps the heads.
    for (int i = kCount - 1; i >= 0; --i)
      if (!groups[i]) static_cast<void>(cut.take(i).release());
    owned = std::move(cut);
    std::mt19937 rng(5);
    for (int i = 0; i < kCount; ++i) {
      Piece* g = groups[i];
      if (!g) continue;
      const int turns = rng() % 4;
      for (int t = 0; t < turns; ++t)
        g->Turn();
      const int x = static_cast<int>(rng() % (kFrameWidth + 120)) - 60;
      const int y = static_cast<int>(rng() % (kFrameHeight + 120)) - 60;
      g->MoveBy(x - g->groupBox[kBoxX], y - g->groupBox[kBoxY]);
    }
    for (int y = 0; y < kPictureHeight; ++y)
      for (int x = 0; x < kPictureWidth; ++x)
        picture.at(x, y) = static_cast<Pixel16>(x * 31 + y * 2047 + 1);
  }

  // The frame that drawing groups[last] down to groups[first] one by one leaves.
  Image16 onePass(int first, int last, int frameHeight = kFrameHeight) const {
    Image16 frame(kFrameWidth, frameHeight);
    frame.fill(0x4208);
    for (int k = last; k >= first; --k)
      if (groups[k]) groups[k]->Draw(frame.buffer, picture.buffer);
    return frame;
  }

  PuzzleCutter cutter;
  PieceGroups owned;
  // The heads by slot, null where a piece was joined into another's group.
  std::vector<Piece*> groups;
  Image16 picture{kPictureWidth, kPictureHeight};
};

TEST_F(BandPainterTest, BandsLeaveTheFrameOnePassLeaves) {
  const Image16 expected = onePass(1, kCount - 1);
  for (int bands : {1, 2, 3, 4}) {
    BandPainter painter(bands);
    EXPECT_EQ(painter.BandsFor(picture.buffer), bands);
    // Twice, so that sleeping workers are woken for a second frame.
    for (int frameNumber = 0; frameNumber < 2; ++frameNumber) {
      Image16 frame(kFrameWidth, kFrameHeight);
      frame.fill(0x4208);
      painter.DrawGroups(groups.data(), 1, kCount - 1, frame.buffer, picture.buffer);
      ASSERT_TRUE(frame.paddingIntact()) << bands;
      ASSERT_EQ(frame.bytes, expected.bytes) << bands << " bands, frame " << frameNumber;
    }
  }
}

TEST_F(BandPainterTest, GapsInTheListAndFramesOfFewerRowsThanBandsLeaveWhatOnePassLeaves) {
  const std::vector<Piece*> holder = groups;
  groups[3] = nullptr;
  groups[10] = nullptr;
  BandPainter painter(4);
  for (int height : {kFrameHeight, 3, 1}) {
    const Image16 expected = onePass(0, kCount - 1, height);
    Image16 frame(kFrameWidth, height);
    frame.fill(0x4208);
    painter.DrawGroups(groups.data(), 0, kCount - 1, frame.buffer, picture.buffer);
    ASSERT_EQ(frame.bytes, expected.bytes) << height;
  }
  groups[3] = holder[3];
  groups[10] = holder[10];
}

TEST(BandPainter, SmallPicturesAreDrawnInOnePass) {
  BandPainter painter(4);
  PixelBuffer small;
  small.width = 640;
  small.height = 480;
  EXPECT_EQ(painter.BandsFor(small), 1);
  EXPECT_EQ(BandPainter(9).BandsFor(PixelBuffer{nullptr, nullptr, nullptr, 2048, 1024}),
            BandPainter::kMostBands);
}

}  // namespace
