#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "piece_fixtures.h"
#include "png_writer.h"
#include "puzzle/board_geometry.h"
#include "puzzle/piece.h"
#include "puzzle/piece_drawing.h"
#include "puzzle/puzzle_cutter.h"
#include "puzzle/random.h"

namespace {

constexpr int kFrameWidth = 64;
constexpr int kFrameHeight = 48;

class PieceDrawingTest : public ::testing::Test {};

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

constexpr int kPictureSize = 64;

// A group of one to three hand-made pieces, all in orientation o, scattered so that pieces lie
// partly and wholly off every side of a kFrameWidth x kFrameHeight frame.
Piece* handMadeGroup(std::mt19937& rng, int o) {
  Piece* head = nullptr;
  const int count = 1 + rng() % 3;
  for (int i = 0; i < count; ++i) {
    const int sw = 1 + rng() % 20, sh = 1 + rng() % 20;
    const int x = static_cast<int>(rng() % (kFrameWidth + 50)) - 25;
    const int y = static_cast<int>(rng() % (kFrameHeight + 50)) - 25;
    Piece* p = makePiece(x, y, sw, sh, randomMask(sw, sh, rng), o, rng() % (kPictureSize - sw + 1),
                         rng() % (kPictureSize - sh + 1));
    if (head) {
      appendGroup(head, p);
    } else {
      head = p;
    }
  }
  return head;
}

// One piece of a real 5 x 4 cut of the picture, or two joined neighbours, turned to
// orientation o and moved so that its box starts anywhere from wholly off the left or top of
// the frame to wholly off its right or bottom.
Piece* cutGroup(std::mt19937& rng, int o) {
  constexpr int kColumns = 5, kRows = 4, kCount = kColumns * kRows;
  PuzzleCutter cutter;
  seedRandom(rng());
  PieceGroups pieces = cutter.cut(100, 100, kColumns, kRows);
  cutter.buildMasks(kPictureSize, kPictureSize, pieces.heads(), BoardGeometry{});
  const int i = rng() % kCount;
  Piece* head = pieces.take(i).release();
  // The neighbour has moved up into slot i.
  if (i % kColumns < kColumns - 1 && rng() % 2) appendGroup(head, pieces.take(i).release());
  while (head->geometry->orientation != o)
    head->Turn();
  const int x = static_cast<int>(rng() % (kFrameWidth + 2 * head->groupBox[kBoxWidth] + 4)) -
                head->groupBox[kBoxWidth] - 2;
  const int y = static_cast<int>(rng() % (kFrameHeight + 2 * head->groupBox[kBoxHeight] + 4)) -
                head->groupBox[kBoxHeight] - 2;
  head->MoveBy(x - head->groupBox[kBoxX], y - head->groupBox[kBoxY]);
  return head;
}

// Hand-made masks mix every cell value in every block; real ones have the long inside and
// outside runs that the routines treat apart.
Piece* randomGroup(std::mt19937& rng, int o) {
  return rng() % 2 ? cutGroup(rng, o) : handMadeGroup(rng, o);
}

TEST_F(PieceDrawingTest, DrawAndDrawScaledMatchTheOrientationTable) {
  std::mt19937 rng(1);
  const Image16 picture = testPicture(kPictureSize, kPictureSize);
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

// A group's gathered areas drawn whole give its Draw's frame, and their parts on a band of rows
// give that frame on those rows and nothing elsewhere.
TEST_F(PieceDrawingTest, GatheredAreasDrawWhatDrawDrawsAndTheirPartsOnlyTheirRows) {
  std::mt19937 rng(4);
  const Image16 picture = testPicture(kPictureSize, kPictureSize);
  const AreaRoutines& routines = areaRoutines();
  for (int trial = 0; trial < 200; ++trial) {
    Piece* head = randomGroup(rng, trial % 4);
    Image16 whole(kFrameWidth, kFrameHeight);
    whole.fill(0x1234);
    head->Draw(whole.buffer, picture.buffer);
    Image16 gathered(kFrameWidth, kFrameHeight);
    gathered.fill(0x1234);
    std::vector<PieceArea> areas;
    gatherAreas(*head, gathered.buffer, picture.buffer, areas);
    for (const PieceArea& area : areas) {
      ASSERT_LE(0, area.top);
      ASSERT_LE(area.top, area.bottom);
      ASSERT_LT(area.bottom, kFrameHeight);
      routines.draw[area.orientation](area.area);
    }
    ASSERT_TRUE(gathered.paddingIntact()) << trial;
    ASSERT_EQ(gathered.bytes, whole.bytes) << "trial " << trial;
    // Bands may reach past either edge of the frame, or be empty.
    const int top = static_cast<int>(rng() % (kFrameHeight + 10)) - 5;
    const int bottom = top + static_cast<int>(rng() % 30) - 3;
    Image16 expected(kFrameWidth, kFrameHeight);
    expected.fill(0x1234);
    for (int y = std::max(top, 0); y <= std::min(bottom, kFrameHeight - 1); ++y)
      for (int x = 0; x < kFrameWidth; ++x)
        expected.at(x, y) = whole.at(x, y);
    Image16 frame(kFrameWidth, kFrameHeight);
    frame.fill(0x1234);
    for (const PieceArea& area : areas) {
      DrawArea part;
      if (!areaInRows(area, top, bottom, part)) continue;
      // The same place on another frame of the same shape.
      part.destination = reinterpret_cast<Pixel16*>(frame.buffer.pixels) +
                         (part.destination - reinterpret_cast<Pixel16*>(gathered.buffer.pixels));
      routines.draw[area.orientation](part);
    }
    ASSERT_TRUE(frame.paddingIntact()) << trial;
    ASSERT_EQ(frame.bytes, expected.bytes) << "trial " << trial << " rows " << top << ".." << bottom;
    delete head;
  }
}

TEST_F(PieceDrawingTest, OrientationTwoShowsThePictureUpsideDown) {
  const Image16 picture = testPicture(kPictureSize, kPictureSize);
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
  BoardGeometry board;
  board.boardWidth = 160;
  board.boardHeight = 140;
  board.columns = 7;
  board.rows = 6;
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
      head->DrawShadow(frame.buffer, canvas, board);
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
  BoardGeometry board;
  board.boardWidth = 20;
  board.boardHeight = 20;
  board.columns = 7;
  board.rows = 6;
  std::vector<uint8_t> storage(36 * 36);  // exactly (board + 16) squared
  Piece* p = makePiece(0, 0, 40, 10, std::vector<uint8_t>(400, kInside));
  Image16 frame(kFrameWidth, kFrameHeight);
  frame.fill(0xFFFF);
  PixelBuffer canvas;
  canvas.pixels = storage.data();
  p->DrawShadow(frame.buffer, canvas, board);  // 55 x 25 bytes would not fit
  for (int y = 0; y < kFrameHeight; ++y)
    for (int x = 0; x < kFrameWidth; ++x)
      ASSERT_EQ(frame.at(x, y), 0xFFFF);
  delete p;
}

// A picture whose every part can be told by eye: colour gradients across it and rings about
// its centre, which also show which way a piece is turned.
void paintTestPicture(const PixelBuffer& picture) {
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const int dx = x - picture.width / 2, dy = y - picture.height / 2;
      const bool ring = ((dx * dx + dy * dy) / 900) % 3 == 0;
      const uint32_t r = 255 * x / picture.width, g = 255 * y / picture.height, b = ring ? 220 : 60;
      picture.row16(y)[x] = pixelFromChannels(r, g, b);
    }
  }
}

// Writes two 800 x 600 pictures of a 7 x 6 puzzle when VV_PIECE_PNG names a .png path: the
// pieces of a 640 x 480 picture scattered and turned as a new game lays them out, with the top
// piece's shadow; and (name-exploded.png) the pieces of a 480 x 360 cut upright at their homes,
// spread 40 pixels apart so that each knob can be compared with its socket.
TEST_F(PieceDrawingTest, WritesPicturesOfACutPuzzleWhenAsked) {
  const char* path = std::getenv("VV_PIECE_PNG");
  if (!path) GTEST_SKIP() << "set VV_PIECE_PNG to a .png path to write the pictures";
  constexpr int kColumns = 7, kRows = 6, kCount = kColumns * kRows;
  std::vector<uint8_t> canvasBytes((800 + 16) * (600 + 16));
  PixelBuffer canvas;
  canvas.pixels = canvasBytes.data();
  for (bool exploded : {false, true}) {
    BoardGeometry board;
    board.boardWidth = 800;
    board.boardHeight = 600;
    board.pictureWidth = exploded ? 480 : 640;
    board.pictureHeight = exploded ? 360 : 480;
    board.columns = kColumns;
    board.rows = kRows;
    board.centrePicture();
    Image16 picture(board.pictureWidth, board.pictureHeight);
    paintTestPicture(picture.buffer);
    PuzzleCutter cutter;
    seedRandom(2024);
    PieceGroups groups = cutter.cut(100, 100, kColumns, kRows);
    cutter.buildMasks(picture.buffer.width, picture.buffer.height, groups.heads(), board);
    if (exploded) {
      for (int i = 0; i < kCount; ++i)
        groups[i]->MoveBy((i % kColumns - 3) * 40, (i / kColumns) * 40 - 100);
    } else {
      for (int i = 0; i < kCount; ++i)
        groups.swap(i, drawRandom() % kCount);
      for (int i = 0; i < kCount; ++i) {
        Piece* g = groups[i];
        const int o = drawRandom() & 3;
        while (g->geometry->orientation != o)
          g->Turn();
        const int x = (i % kColumns) * 800 / kColumns + (drawRandom() * 4) / kRandomMax;
        const int y = (i / kColumns) * 600 / kRows + (drawRandom() * 4) / kRandomMax;
        g->MoveBy(x - g->geometry->x, y - g->geometry->y);
      }
    }
    Image16 frame(800, 600, 0);
    frame.fill(pixelFromChannels(70, 90, 110));
    for (int i = kCount - 1; i >= 1; --i)
      groups[i]->Draw(frame.buffer, picture.buffer);
    groups[0]->DrawShadow(frame.buffer, canvas, board);
    groups[0]->Draw(frame.buffer, picture.buffer);
    std::string name = path;
    if (exploded) name = name.substr(0, name.size() >= 4 ? name.size() - 4 : name.size()) + "-exploded.png";
    EXPECT_TRUE(writePng(name, frame.buffer)) << name;
  }
}

}  // namespace
