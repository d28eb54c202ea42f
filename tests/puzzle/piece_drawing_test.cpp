#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "piece_fixtures.h"
#include "puzzle/board_geometry.h"
#include "puzzle/piece.h"
#include "puzzle/piece_drawing.h"

namespace {

constexpr int kFrameWidth = 64;
constexpr int kFrameHeight = 48;

class PieceDrawingTest : public ::testing::Test {
 protected:
  void SetUp() override { m_saved = boardGeometry; }
  void TearDown() override { boardGeometry = m_saved; }

 private:
  BoardGeometry m_saved;
};

// A picture whose every pixel is distinct, so that a wrong sample shows.
Image16 testPicture(int width, int height) {
  Image16 picture(width, height, 5);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      picture.at(x, y) = static_cast<Pixel16>(1 + x + y * width);
  return picture;
}

// Every stored cell of every piece of the group mapped through the orientation table: the
// slow way each routine must agree with. visit(bx, by, value, r, c, record) is called in chain
// order for every cell, wherever it lands.
template <typename Visit>
void forEachCell(const Piece& head, Visit visit) {
  const int o = head.geometry->orientation;
  for (const Piece* p = &head; p; p = p->next) {
    const PieceRecord& record = *p->geometry;
    for (int r = 0; r < record.storedHeight(); ++r) {
      for (int c = 0; c < record.storedWidth(); ++c) {
        int bx, by;
        boardPosition(record, o, r, c, bx, by);
        visit(bx, by, record.mask[r * record.storedWidth() + c], r, c, record);
      }
    }
  }
}

// A group of one to three pieces, all in orientation o, scattered so that pieces lie partly and
// wholly off every side of a kFrameWidth x kFrameHeight frame. Home positions stay inside a
// 40 x 40 picture.
Piece* randomGroup(std::mt19937& rng, int o) {
  Piece* head = nullptr;
  const int count = 1 + rng() % 3;
  for (int i = 0; i < count; ++i) {
    const int sw = 1 + rng() % 20, sh = 1 + rng() % 20;
    const int x = static_cast<int>(rng() % (kFrameWidth + 50)) - 25;
    const int y = static_cast<int>(rng() % (kFrameHeight + 50)) - 25;
    Piece* p =
        makePiece(x, y, sw, sh, randomMask(sw, sh, rng), o, rng() % (40 - sw + 1), rng() % (40 - sh + 1));
    if (head) {
      appendGroup(head, p);
    } else {
      head = p;
    }
  }
  return head;
}

TEST_F(PieceDrawingTest, DrawAndDrawScaledMatchTheOrientationTable) {
  std::mt19937 rng(1);
  const Image16 picture = testPicture(40, 40);
  for (int trial = 0; trial < 400; ++trial) {
    const int o = trial % 4;
    Piece* head = randomGroup(rng, o);
    Image16 expected(kFrameWidth, kFrameHeight);
    expected.fill(0x1234);
    forEachCell(*head, [&](int bx, int by, uint8_t v, int r, int c, const PieceRecord& record) {
      if (bx < 0 || by < 0 || bx >= kFrameWidth || by >= kFrameHeight || v == kOutside) return;
      expected.at(bx, by) = v == kOutline ? kBlack : picture.at(record.homeX + c, record.homeY + r);
    });
    for (bool scaled : {false, true}) {
      Image16 frame(kFrameWidth, kFrameHeight);
      frame.fill(0x1234);
      if (scaled) {
        head->DrawScaled(frame.buffer, picture.buffer);
      } else {
        head->Draw(frame.buffer, picture.buffer);
      }
      ASSERT_TRUE(frame.paddingIntact()) << trial;
      ASSERT_EQ(frame.bytes, expected.bytes)
          << "trial " << trial << " orientation " << o << " scaled " << scaled;
    }
    delete head;
  }
}

TEST_F(PieceDrawingTest, OrientationTwoShowsThePictureUpsideDown) {
  const Image16 picture = testPicture(40, 40);
  Piece* p = makePiece(3, 4, 5, 6, std::vector<uint8_t>(30, kInside), 2, 10, 20);
  Image16 frame(kFrameWidth, kFrameHeight);
  p->Draw(frame.buffer, picture.buffer);
  EXPECT_EQ(frame.at(3, 4), picture.at(10 + 4, 20 + 5));
  EXPECT_EQ(frame.at(3 + 4, 4 + 5), picture.at(10, 20));
  delete p;
}

TEST_F(PieceDrawingTest, ComposeMaskMatchesTheOrientationTable) {
  std::mt19937 rng(2);
  std::vector<uint8_t> storage((kFrameWidth + 16) * (kFrameHeight + 16) * 4);
  for (int trial = 0; trial < 200; ++trial) {
    const int o = trial % 4;
    Piece* head = randomGroup(rng, o);
    const int off = rng() % 17;
    const int w = head->groupBox[kBoxWidth] + off, h = head->groupBox[kBoxHeight] + off;
    std::vector<uint8_t> expected(w * h, 0);
    forEachCell(*head, [&](int bx, int by, uint8_t v, int, int, const PieceRecord&) {
      if (v != kOutside)
        expected[(by - head->groupBox[kBoxY] + off) * w + bx - head->groupBox[kBoxX] + off] = v;
    });
    std::memset(storage.data(), 0xEE, storage.size());  // leftovers must be cleared
    PixelBuffer canvas;
    canvas.pixels = storage.data();
    canvas.bitsPerPixel = 8;
    head->ComposeMask(off, off, canvas);
    ASSERT_EQ(canvas.width, w);
    ASSERT_EQ(canvas.height, h);
    ASSERT_EQ(canvas.pitch, w);
    ASSERT_EQ(std::vector<uint8_t>(storage.begin(), storage.begin() + w * h), expected) << trial;
    ASSERT_EQ(storage[w * h], 0xEE) << "wrote past the canvas";
    delete head;
  }
}

TEST_F(PieceDrawingTest, MarkOutlineMatchesTheOrientationTableWithinTheRectangle) {
  std::mt19937 rng(3);
  constexpr int kPitch = kFrameWidth + 7;
  for (int trial = 0; trial < 200; ++trial) {
    const int o = trial % 4;
    Piece* head = randomGroup(rng, o);
    int x0 = rng() % kFrameWidth, x1 = rng() % kFrameWidth, y0 = rng() % kFrameHeight,
        y1 = rng() % kFrameHeight;
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
    const uint8_t bit = trial % 2 ? 1 : 2;
    std::vector<uint8_t> expected(kPitch * kFrameHeight, 0x40);
    forEachCell(*head, [&](int bx, int by, uint8_t v, int, int, const PieceRecord&) {
      if (v == kOutline && bx >= x0 && bx <= x1 && by >= y0 && by <= y1) expected[by * kPitch + bx] |= bit;
    });
    std::vector<uint8_t> map(kPitch * kFrameHeight, 0x40);
    head->MarkOutline(map.data(), x0, y0, x1, y1, kPitch, bit);
    ASSERT_EQ(map, expected) << trial;
    delete head;
  }
}

// Expected shadow: the group's silhouette moved by (s, s), minus the group itself, clipped.
std::vector<bool> expectedShadow(const Piece& head, int s) {
  std::vector<bool> own(kFrameWidth * kFrameHeight, false), shadow(kFrameWidth * kFrameHeight, false);
  auto inFrame = [](int x, int y) { return x >= 0 && y >= 0 && x < kFrameWidth && y < kFrameHeight; };
  forEachCell(head, [&](int bx, int by, uint8_t v, int, int, const PieceRecord&) {
    if (v == kOutside) return;
    if (inFrame(bx, by)) own[by * kFrameWidth + bx] = true;
    if (inFrame(bx + s, by + s)) shadow[(by + s) * kFrameWidth + bx + s] = true;
  });
  for (size_t i = 0; i < own.size(); ++i)
    shadow[i] = shadow[i] && !own[i];
  return shadow;
}

TEST_F(PieceDrawingTest, ShadowIsTheOffsetSilhouetteOutsideTheGroup) {
  // The random groups spread wider than the frame; the canvas is sized for a board that holds
  // them, and the frame's own clipping is what keeps the shadow on it.
  boardGeometry.boardWidth = 160;
  boardGeometry.boardHeight = 140;
  boardGeometry.columns = 7;
  boardGeometry.rows = 6;
  std::vector<uint8_t> storage((160 + 16) * (140 + 16));
  std::mt19937 rng(4);
  struct Case {
    int groupCount, offset;
  } cases[] = {{1, 15}, {21, 8}, {41, 0}, {42, -1}};
  for (const Case& c : cases) {
    for (int trial = 0; trial < 40; ++trial) {
      Piece* head = randomGroup(rng, trial % 4);
      head->groupCount = c.groupCount;
      Image16 frame(kFrameWidth, kFrameHeight);
      frame.fill(0xFFFF);
      PixelBuffer canvas;
      canvas.pixels = storage.data();
      canvas.bitsPerPixel = 8;
      head->DrawShadow(frame.buffer, canvas);
      ASSERT_TRUE(frame.paddingIntact());
      const std::vector<bool> shadow = c.offset > 0 ? expectedShadow(*head, c.offset)
                                                    : std::vector<bool>(kFrameWidth * kFrameHeight, false);
      for (int y = 0; y < kFrameHeight; ++y) {
        for (int x = 0; x < kFrameWidth; ++x) {
          ASSERT_EQ(frame.at(x, y), shadow[y * kFrameWidth + x] ? darkenPixel(0xFFFF) : 0xFFFF)
              << "group of " << c.groupCount << " trial " << trial << " at " << x << "," << y;
        }
      }
      delete head;
    }
  }
}

TEST_F(PieceDrawingTest, RemovingTheOwnAreaReadsEachByteBeforeItIsCleared) {
  // A diagonal line of set bytes: each one is the offset image of the previous, so a loop that
  // read bytes it had already cleared would keep every other one.
  const int w = 6, h = 6, s = 1;
  std::vector<uint8_t> canvas(w * h, 0);
  for (int i = 0; i < 5; ++i)
    canvas[i * (w + 1)] = 9;
  removeOwnArea(canvas.data(), w, h, s);
  for (int i = 0; i < w * h; ++i)
    EXPECT_EQ(canvas[i], i == 4 * (w + 1) ? 9 : 0) << i;
}

TEST_F(PieceDrawingTest, AGroupTooLargeForTheCanvasCastsNoShadowRatherThanOverrunningIt) {
  boardGeometry.boardWidth = 20;
  boardGeometry.boardHeight = 20;
  boardGeometry.columns = 7;
  boardGeometry.rows = 6;
  std::vector<uint8_t> storage(36 * 36);  // exactly (board + 16) squared
  Piece* p = makePiece(0, 0, 40, 10, std::vector<uint8_t>(400, kInside));
  Image16 frame(kFrameWidth, kFrameHeight);
  frame.fill(0xFFFF);
  PixelBuffer canvas;
  canvas.pixels = storage.data();
  p->DrawShadow(frame.buffer, canvas);  // 55 x 25 bytes would not fit
  for (int y = 0; y < kFrameHeight; ++y)
    for (int x = 0; x < kFrameWidth; ++x)
      ASSERT_EQ(frame.at(x, y), 0xFFFF);
  delete p;
}

}  // namespace
