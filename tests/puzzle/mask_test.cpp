#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "puzzle/board_geometry.h"
#include "puzzle/mask_canvas.h"
#include "puzzle/piece.h"
#include "puzzle/piece_record.h"
#include "puzzle/puzzle_cutter.h"
#include "puzzle/random.h"

namespace {

using Point = std::pair<int, int>;  // x, y

std::set<Point> outlinePixels(const MaskCanvas& canvas) {
  std::set<Point> out;
  for (int y = 0; y < canvas.height; ++y)
    for (int x = 0; x < canvas.width; ++x)
      if (canvas.at(x, y) == kOutline) out.insert({x, y});
  return out;
}

// True when the pixels form one piece under 8-neighbourhood.
bool connected(const std::set<Point>& pixels) {
  if (pixels.empty()) return true;
  std::set<Point> seen{*pixels.begin()};
  std::vector<Point> todo{*pixels.begin()};
  while (!todo.empty()) {
    const Point p = todo.back();
    todo.pop_back();
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const Point q{p.first + dx, p.second + dy};
        if (pixels.count(q) && seen.insert(q).second) todo.push_back(q);
      }
  }
  return seen.size() == pixels.size();
}

// True when the cells of a mask that are not outside form one piece under 8-neighbourhood.
bool maskConnected(const uint8_t* mask, int width, int height) {
  std::vector<char> seen(static_cast<size_t>(width) * height, 0);
  std::vector<int> todo;
  int total = 0;
  for (int k = 0; k < width * height; ++k) {
    if (mask[k] == kOutside) continue;
    if (todo.empty() && total == 0) {
      seen[k] = 1;
      todo.push_back(k);
    }
    ++total;
  }
  int reached = 0;
  while (!todo.empty()) {
    const int k = todo.back();
    todo.pop_back();
    ++reached;
    const int x = k % width;
    const int y = k / width;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const int nx = x + dx;
        const int ny = y + dy;
        if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
        const int n = ny * width + nx;
        if (mask[n] != kOutside && !seen[n]) {
          seen[n] = 1;
          todo.push_back(n);
        }
      }
  }
  return reached == total;
}

TEST(MaskCanvas, LinesVisitAPathAndBoundEachRowByItsInnermostPixel) {
  struct Line {
    int x0, y0, x1, y1;
  };
  const Line lines[] = {
      {5, 5, 30, 9},   {30, 9, 5, 5},   {5, 20, 30, 3}, {30, 3, 5, 20}, {10, 2, 14, 27}, {14, 27, 10, 2},
      {20, 5, 20, 25}, {20, 25, 20, 5}, {3, 7, 35, 7},  {35, 7, 3, 7},  {8, 8, 8, 8},    {2, 2, 22, 22},
      {22, 2, 2, 22},  {0, 0, 39, 29},  {39, 0, 0, 1},  {0, 29, 1, 0},
  };
  for (const Line& l : lines) {
    for (const Boundary boundary : {Boundary::kLeft, Boundary::kRight}) {
      SCOPED_TRACE(testing::Message() << "(" << l.x0 << ", " << l.y0 << ") to (" << l.x1 << ", " << l.y1
                                      << ")" << (boundary == Boundary::kLeft ? " left" : " right"));
      MaskCanvas canvas(40, 30);
      std::fill(canvas.leftSpan.begin(), canvas.leftSpan.end(), -7);
      std::fill(canvas.rightSpan.begin(), canvas.rightSpan.end(), -7);
      canvas.drawLine(l.x0, l.y0, l.x1, l.y1, boundary);
      const std::set<Point> pixels = outlinePixels(canvas);
      EXPECT_TRUE(pixels.count({l.x0, l.y0}));
      EXPECT_TRUE(pixels.count({l.x1, l.y1}));
      EXPECT_EQ(pixels.size(),
                static_cast<size_t>(std::max(std::abs(l.x1 - l.x0), std::abs(l.y1 - l.y0)) + 1));
      EXPECT_TRUE(connected(pixels));
      const std::vector<int32_t>& span = boundary == Boundary::kLeft ? canvas.leftSpan : canvas.rightSpan;
      const std::vector<int32_t>& untouched =
          boundary == Boundary::kLeft ? canvas.rightSpan : canvas.leftSpan;
      for (int y = 0; y < 30; ++y) {
        int lo = 100;
        int hi = -1;
        for (const auto& [px, py] : pixels) {
          if (py != y) continue;
          lo = std::min(lo, px);
          hi = std::max(hi, px);
        }
        EXPECT_EQ(untouched[y], -7);
        if (hi < 0) {
          EXPECT_EQ(span[y], -7) << "row " << y;
        } else {
          // The inside of a left boundary lies to its right, of a right boundary to its left.
          EXPECT_EQ(span[y], boundary == Boundary::kLeft ? hi : lo) << "row " << y;
        }
      }
    }
  }
}

// The midpoint ellipse from its definition: in the flat region step a column and a row when
// the midpoint (x + 1, y - 1/2) lies on or outside the ellipse; in the steep region step a row
// and a column when (x + 1/2, y - 1) lies inside; then run along the equator. Coordinates are
// columns from the pole and rows from the equator, f scaled by 4 to stay integer.
std::set<Point> referenceArc(int64_t a, int64_t b) {
  const auto f4 = [&](int64_t twiceX, int64_t twiceY) {  // 4 f at (twiceX / 2, twiceY / 2)
    return b * b * twiceX * twiceX + a * a * twiceY * twiceY - 4 * a * a * b * b;
  };
  int64_t x = 0;
  int64_t y = b;
  std::set<Point> out{{0, static_cast<int>(b)}};
  while (a * a * (2 * y - 1) > 2 * b * b * (x + 1)) {
    if (f4(2 * x + 2, 2 * y - 1) >= 0) --y;
    ++x;
    out.insert({static_cast<int>(x), static_cast<int>(y)});
  }
  while (y > 0) {
    if (f4(2 * x + 1, 2 * y - 2) < 0) ++x;
    --y;
    out.insert({static_cast<int>(x), static_cast<int>(y)});
  }
  while (x < a)
    out.insert({static_cast<int>(++x), 0});
  return out;
}

// Where the error term is zero the line keeps its minor coordinate, so a line and its reverse
// may differ in the middle.
TEST(MaskCanvas, LinesBreakTiesTowardTheirStart) {
  struct Case {
    int x0, y0, x1, y1;
    std::set<Point> pixels;
  };
  const Case cases[] = {
      {0, 0, 1, 2, {{0, 0}, {0, 1}, {1, 2}}},
      {1, 2, 0, 0, {{1, 2}, {1, 1}, {0, 0}}},
      {0, 0, 2, 1, {{0, 0}, {1, 0}, {2, 1}}},
      {2, 1, 0, 0, {{2, 1}, {1, 1}, {0, 0}}},
  };
  for (const Case& c : cases) {
    MaskCanvas canvas(4, 4);
    canvas.drawLine(c.x0 + 1, c.y0 + 1, c.x1 + 1, c.y1 + 1, Boundary::kLeft);
    std::set<Point> expected;
    for (const auto& [x, y] : c.pixels)
      expected.insert({x + 1, y + 1});
    EXPECT_EQ(outlinePixels(canvas), expected) << c.x0 << ", " << c.y0 << " to " << c.x1 << ", " << c.y1;
  }
}

// One quadrant of each variant, compared in the quadrant's own coordinates: u columns from the
// pole's column, v rows from the equator's row.
TEST(MaskCanvas, QuarterArcsFollowTheEllipseInAllFourMirrorImages) {
  constexpr int kCentre = 40;
  using Arc = void (MaskCanvas::*)(int32_t, int32_t, int32_t, int32_t);
  struct Variant {
    Arc arc;
    int columnStep, rowStep;  // direction from the centre toward the arc
    bool left;
  };
  const Variant variants[] = {
      {&MaskCanvas::quarterEllipseUpperLeft, -1, -1, true},
      {&MaskCanvas::quarterEllipseUpperRight, 1, -1, false},
      {&MaskCanvas::quarterEllipseLowerRight, 1, 1, false},
      {&MaskCanvas::quarterEllipseLowerLeft, -1, 1, true},
  };
  std::vector<int> sizes;
  for (int n = 0; n <= 20; ++n)
    sizes.push_back(n);
  sizes.insert(sizes.end(), {27, 33, 40});
  for (const int a : sizes) {
    for (const int b : sizes) {
      std::set<Point> firstLocal;
      for (int v = 0; v < 4; ++v) {
        const Variant& variant = variants[v];
        SCOPED_TRACE(testing::Message() << "a " << a << " b " << b << " variant " << v);
        MaskCanvas canvas(81, 81);
        std::fill(canvas.leftSpan.begin(), canvas.leftSpan.end(), -7);
        std::fill(canvas.rightSpan.begin(), canvas.rightSpan.end(), -7);
        const int xFar = kCentre + variant.columnStep * a;
        const int yFar = kCentre + variant.rowStep * b;
        (canvas.*variant.arc)(std::min(kCentre, xFar), std::min(kCentre, yFar), std::max(kCentre, xFar),
                              std::max(kCentre, yFar));
        EXPECT_EQ(canvas.minX, std::min(kCentre, xFar));
        EXPECT_EQ(canvas.maxX, std::max(kCentre, xFar));
        EXPECT_EQ(canvas.minY, std::min(kCentre, yFar));
        EXPECT_EQ(canvas.maxY, std::max(kCentre, yFar));

        const std::set<Point> pixels = outlinePixels(canvas);
        std::set<Point> local;
        for (const auto& [x, y] : pixels) {
          const int u = (x - kCentre) * variant.columnStep;
          const int w = (y - kCentre) * variant.rowStep;
          ASSERT_TRUE(u >= 0 && u <= a && w >= 0 && w <= b) << x << ", " << y << " outside the quadrant";
          local.insert({u, w});
        }
        EXPECT_TRUE(local.count({0, b}));  // the pole
        EXPECT_TRUE(local.count({a, 0}));  // the equator
        EXPECT_TRUE(connected(pixels));
        if (v == 0) firstLocal = local;
        EXPECT_EQ(local, firstLocal);

        EXPECT_EQ(local, referenceArc(a, b));

        // Every row of the quadrant bounds the fill at its pixel nearest the pole's column.
        const std::vector<int32_t>& span = variant.left ? canvas.leftSpan : canvas.rightSpan;
        for (int w = 0; w <= b; ++w) {
          int nearest = a + 1;
          for (const auto& [pu, pw] : local)
            if (pw == w) nearest = std::min(nearest, pu);
          ASSERT_LE(nearest, a) << "row " << w << " has no pixel";
          EXPECT_EQ(span[kCentre + variant.rowStep * w], kCentre + variant.columnStep * nearest)
              << "row " << w;
        }
      }
    }
  }
}

TEST(MaskCanvas, QuadOfTheWholePictureReachesTheLastColumnAndRow) {
  // Corners at 1 and a rounding step above it land on the last column and row.
  for (const float one : {1.0f, std::nextafter(1.0f, 2.0f)}) {
    MaskCanvas canvas(9, 7);
    const float corners[8] = {0, 0, one, 0, one, one, 0, one};
    canvas.drawQuad(corners);
    EXPECT_EQ(canvas.minX, 0);
    EXPECT_EQ(canvas.minY, 0);
    EXPECT_EQ(canvas.maxX, 8);
    EXPECT_EQ(canvas.maxY, 6);
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 9; ++x) {
        const bool ring = x == 0 || y == 0 || x == 8 || y == 6;
        EXPECT_EQ(canvas.at(x, y), ring ? kOutline : kInside) << x << ", " << y;
      }
  }
}

TEST(MaskCanvas, LevelTopSideIsOneOutlineRowAndASlopingOneOnlyItsLine) {
  MaskCanvas canvas(40, 30);
  const float level[8] = {0.1f, 0.2f, 0.8f, 0.2f, 0.85f, 0.9f, 0.12f, 0.8f};
  canvas.drawQuad(level);
  const int top = canvas.toRow(0.2f);
  for (int x = canvas.toColumn(0.1f); x <= canvas.toColumn(0.8f); ++x)
    EXPECT_EQ(canvas.at(x, top), kOutline) << x;

  MaskCanvas sloping(40, 30);
  const float corners[8] = {0.1f, 0.2f, 0.8f, 0.45f, 0.85f, 0.9f, 0.12f, 0.8f};
  sloping.drawQuad(corners);
  MaskCanvas line(40, 30);
  line.drawLine(sloping.toColumn(0.1f), sloping.toRow(0.2f), sloping.toColumn(0.8f), sloping.toRow(0.45f),
                Boundary::kRight);
  for (int x = 0; x < 40; ++x) {
    // The top row holds the line and nothing else; the outline follows the slope below it.
    EXPECT_EQ(sloping.at(x, top), line.at(x, top)) << x;
  }
  EXPECT_EQ(sloping.at(sloping.toColumn(0.8f), sloping.toRow(0.45f)), kOutline);
}

// Quads alone (no knobs) are closed: no inside pixel touches the outside.
TEST(MaskCanvas, JitteredQuadsAreClosedByTheirOutline) {
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> jitter(-0.08f, 0.08f);
  for (int n = 0; n < 300; ++n) {
    const int width = 5 + static_cast<int>(rng() % 120);
    const int height = 5 + static_cast<int>(rng() % 120);
    const float corners[8] = {0.2f + jitter(rng), 0.2f + jitter(rng), 0.8f + jitter(rng), 0.2f + jitter(rng),
                              0.8f + jitter(rng), 0.8f + jitter(rng), 0.2f + jitter(rng), 0.8f + jitter(rng)};
    MaskCanvas canvas(width, height);
    canvas.drawQuad(corners);
    for (int y = canvas.minY; y <= canvas.maxY; ++y)
      for (int x = canvas.minX; x <= canvas.maxX; ++x) {
        if (canvas.at(x, y) != kInside) continue;
        for (const auto& [dx, dy] : {Point{1, 0}, Point{-1, 0}, Point{0, 1}, Point{0, -1}}) {
          const int nx = x + dx;
          const int ny = y + dy;
          ASSERT_TRUE(nx >= canvas.minX && nx <= canvas.maxX && ny >= canvas.minY && ny <= canvas.maxY);
          ASSERT_NE(canvas.at(nx, ny), kOutside) << "quad " << n << " at " << x << ", " << y;
        }
      }
  }
}

// A knob of zero size (bossVariation 0) covers one pixel, on the canvas even at its corners.
TEST(MaskCanvas, ZeroSizedKnobsCoverOnePixel) {
  using Shape = void (MaskCanvas::*)(const EdgeSpec&);
  const Shape shapes[] = {&MaskCanvas::knobUp, &MaskCanvas::knobDown, &MaskCanvas::knobRight,
                          &MaskCanvas::knobLeft};
  const float points[][2] = {{0.5f, 0.5f}, {0.0f, 0.0f}, {1.0f, 1.0f}, {0.3f, 1.0f}};
  for (int s = 0; s < 4; ++s)
    for (const auto& point : points) {
      SCOPED_TRACE(testing::Message() << "shape " << s << " at " << point[0] << ", " << point[1]);
      const float x = point[0];
      const float y = point[1];
      EdgeSpec edge;
      edge.sign = 1;
      edge.headBox[0] = edge.headBox[2] = x;
      edge.headBox[1] = edge.headBox[3] = y;
      if (s < 2) {
        edge.neck[0] = edge.neck[2] = x;
        edge.neck[1] = y;
      } else {
        edge.neck[0] = x;
        edge.neck[1] = edge.neck[3] = y;
      }
      MaskCanvas canvas(20, 10);
      std::fill(canvas.pixels.begin(), canvas.pixels.end(), kInside);  // leftovers outside the box
      (canvas.*shapes[s])(edge);
      const int column = canvas.toColumn(x);
      const int row = canvas.toRow(y);
      EXPECT_EQ(canvas.minX, column);
      EXPECT_EQ(canvas.maxX, column);
      EXPECT_EQ(canvas.minY, row);
      EXPECT_EQ(canvas.maxY, row);
      EXPECT_EQ(canvas.at(column, row), kOutline);
    }
}

// The pieces of one cut with masks built at a picture size on a board, freed with the fixture.
class Puzzle {
 public:
  Puzzle(int columns, int rows, int width, int height, uint32_t seed, int boss = 100,
         const BoardGeometry& board = BoardGeometry{})
      : m_board(board) {
    seedRandom(seed);
    m_pieces = m_cutter.cut(100, boss, columns, rows);
    m_cutter.buildMasks(width, height, m_pieces.heads(), m_board);
  }
  PuzzleCutter& cutter() { return m_cutter; }
  const BoardGeometry& board() const { return m_board; }
  Piece* piece(int i) const { return m_pieces[i]; }
  PieceRecord& operator[](int i) const { return *m_pieces[i]->geometry; }
  int count() const { return m_cutter.count; }
  // The mask value of piece i at picture pixel (x, y), outside beyond its box.
  uint8_t at(int i, int x, int y) const {
    const PieceRecord& r = (*this)[i];
    const int c = x - r.homeX;
    const int w = y - r.homeY;
    if (c < 0 || w < 0 || c >= r.width || w >= r.height) return kOutside;
    return r.mask[w * r.width + c];
  }
  std::span<Piece* const> pieces() const { return m_pieces.heads(); }

 private:
  BoardGeometry m_board;
  PuzzleCutter m_cutter;
  PieceGroups m_pieces;
};

// Real pictures and tiny ones: every mask lies in the picture, holds only the three values, is
// one connected shape whose box is tight, and together the masks leave no pixel uncovered.
TEST(BuildMasks, MasksAreConnectedShapesThatCoverThePicture) {
  struct Case {
    int columns, rows, width, height;
  };
  const Case cases[] = {{7, 6, 640, 480},   {2, 2, 200, 160}, {3, 5, 97, 61}, {1, 4, 80, 80}, {5, 1, 60, 20},
                        {40, 30, 400, 300}, {7, 6, 8, 8},     {40, 30, 7, 5}, {2, 2, 1, 1}};
  BoardGeometry board;
  board.pictureLeft = 13;
  board.pictureTop = -4;
  for (const Case& c : cases) {
    for (const uint32_t seed : {1u, 2u, 3u}) {
      SCOPED_TRACE(testing::Message() << c.columns << " x " << c.rows << " at " << c.width << " x "
                                      << c.height << " seed " << seed);
      Puzzle puzzle(c.columns, c.rows, c.width, c.height, seed, 100, board);
      EXPECT_EQ(puzzle.cutter().ready, 1);
      EXPECT_EQ(puzzle.cutter().maskWidth, c.width);
      EXPECT_EQ(puzzle.cutter().maskHeight, c.height);
      std::vector<int> cover(static_cast<size_t>(c.width) * c.height, 0);
      for (int i = 0; i < puzzle.count(); ++i) {
        const PieceRecord& r = puzzle[i];
        ASSERT_GE(r.homeX, 0);
        ASSERT_GE(r.homeY, 0);
        ASSERT_GE(r.width, 1);
        ASSERT_GE(r.height, 1);
        ASSERT_LE(r.homeX + r.width, c.width);
        ASSERT_LE(r.homeY + r.height, c.height);
        EXPECT_EQ(r.orientation, 0);
        EXPECT_EQ(r.x, r.homeX + 13);
        EXPECT_EQ(r.y, r.homeY - 4);
        const int32_t box[6] = {r.x, r.y, r.homeX, r.homeY, r.width, r.height};
        EXPECT_EQ(std::memcmp(puzzle.piece(i)->groupBox, box, sizeof box), 0);

        bool top = false, bottom = false, left = false, right = false;
        for (int y = 0; y < r.height; ++y)
          for (int x = 0; x < r.width; ++x) {
            const uint8_t v = r.mask[y * r.width + x];
            ASSERT_TRUE(v == kOutside || v == kOutline || v == kInside) << int(v);
            if (v == kOutside) continue;
            ++cover[(r.homeY + y) * c.width + r.homeX + x];
            top |= y == 0;
            bottom |= y == r.height - 1;
            left |= x == 0;
            right |= x == r.width - 1;
          }
        EXPECT_TRUE(top && bottom && left && right) << "piece " << i << " box is not tight";
        EXPECT_TRUE(maskConnected(r.mask, r.width, r.height)) << "piece " << i;
      }
      EXPECT_EQ(std::count(cover.begin(), cover.end(), 0), 0);
    }
  }
}

// Neighbours draw every shared cut from the same points, so where two masks meet they meet on
// outline: no picture pixel is inside one piece and covered by another as well.
TEST(BuildMasks, NeighboursOverlapOnlyOnSharedOutline) {
  struct Case {
    int columns, rows, width, height;
  };
  for (const Case c : {Case{7, 6, 640, 480}, Case{40, 30, 800, 600}, Case{3, 3, 97, 61}}) {
    for (uint32_t seed = 1; seed <= 6; ++seed) {
      SCOPED_TRACE(testing::Message() << c.columns << " x " << c.rows << " seed " << seed);
      Puzzle puzzle(c.columns, c.rows, c.width, c.height, seed);
      std::vector<uint8_t> inside(static_cast<size_t>(c.width) * c.height, 0);
      std::vector<uint8_t> covered(inside.size(), 0);
      int clashes = 0;
      for (int i = 0; i < puzzle.count(); ++i) {
        const PieceRecord& r = puzzle[i];
        for (int y = 0; y < r.height; ++y)
          for (int x = 0; x < r.width; ++x) {
            const uint8_t v = r.mask[y * r.width + x];
            if (v == kOutside) continue;
            const size_t k = static_cast<size_t>(r.homeY + y) * c.width + r.homeX + x;
            if (covered[k] && (inside[k] || v == kInside)) ++clashes;
            covered[k] = 1;
            inside[k] |= v == kInside;
          }
      }
      EXPECT_EQ(clashes, 0);
    }
  }
}

TEST(BuildMasks, BuildingAgainIsIdenticalWhateverThePiecesOrientation) {
  Puzzle puzzle(7, 6, 320, 240, 11);
  std::vector<std::vector<uint8_t>> first;
  for (int i = 0; i < puzzle.count(); ++i) {
    const PieceRecord& r = puzzle[i];
    first.emplace_back(r.mask, r.mask + r.width * r.height);
  }
  for (int i = 0; i < puzzle.count(); i += 3)
    puzzle.piece(i)->Turn();
  puzzle.piece(1)->MoveBy(50, 60);
  puzzle.cutter().buildMasks(320, 240, puzzle.pieces(), puzzle.board());
  for (int i = 0; i < puzzle.count(); ++i) {
    const PieceRecord& r = puzzle[i];
    EXPECT_EQ(r.orientation, 0);
    EXPECT_EQ(puzzle.piece(i)->currentDrawPieces, puzzle.piece(i)->drawPieces[0]);
    EXPECT_EQ(r.x, r.homeX + puzzle.board().pictureLeft);
    EXPECT_EQ(r.y, r.homeY + puzzle.board().pictureTop);
    EXPECT_EQ(std::vector<uint8_t>(r.mask, r.mask + r.width * r.height), first[i]) << "piece " << i;
  }
}

// Beyond the cut line the knob and its socket are complementary: where the knob piece is inside
// its neighbour is outside, where it is outline so is the neighbour, elsewhere the neighbour is
// untouched. The plain quads tell which pixels lie beyond the line.
TEST(BuildMasks, KnobAddsExactlyWhatItsSocketRemoves) {
  struct Case {
    int columns, rows;
  };
  for (const Case c : {Case{2, 1}, Case{1, 2}}) {
    for (uint32_t seed = 1; seed <= 12; ++seed) {
      SCOPED_TRACE(testing::Message() << c.columns << " x " << c.rows << " seed " << seed);
      constexpr int kWidth = 300;
      constexpr int kHeight = 220;
      Puzzle puzzle(c.columns, c.rows, kWidth, kHeight, seed);
      const int slot = c.columns == 2 ? kRight : kBottom;
      const int knob = puzzle[0].edges[slot].sign > 0 ? 0 : 1;
      const int socket = 1 - knob;
      MaskCanvas knobQuad(kWidth, kHeight);
      knobQuad.drawQuad(puzzle[knob].corners);
      MaskCanvas socketQuad(kWidth, kHeight);
      socketQuad.drawQuad(puzzle[socket].corners);
      int knobPixels = 0;
      for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
          if (knobQuad.at(x, y) != kOutside || socketQuad.at(x, y) != kInside) continue;
          const uint8_t added = puzzle.at(knob, x, y);
          const uint8_t left = puzzle.at(socket, x, y);
          const uint8_t expected = added == kInside ? kOutside : added == kOutline ? kOutline : kInside;
          ASSERT_EQ(left, expected) << x << ", " << y << " knob piece has " << int(added);
          knobPixels += added != kOutside;
        }
      // The head reaches 3 to 4 knob units (of 25 pixels) beyond the line.
      EXPECT_GT(knobPixels, 1000);
    }
  }
}

// At bossVariation 0 a mask differs from its plain quad at most at the midpoints of its cuts,
// which are outline.
TEST(BuildMasks, ZeroSizedKnobsTouchOnlyTheCutsMidpoints) {
  constexpr int kWidth = 350;
  constexpr int kHeight = 300;
  Puzzle puzzle(7, 6, kWidth, kHeight, 21, 0);
  for (int i = 0; i < puzzle.count(); ++i) {
    const PieceRecord& r = puzzle[i];
    MaskCanvas quad(kWidth, kHeight);
    quad.drawQuad(r.corners);
    std::set<Point> midpoints;
    for (const EdgeSpec& edge : r.edges)
      if (edge.sign != 0) midpoints.insert({quad.toColumn(edge.headBox[0]), quad.toRow(edge.headBox[1])});
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const bool inQuadBox = x >= quad.minX && x <= quad.maxX && y >= quad.minY && y <= quad.maxY;
        const uint8_t plain = inQuadBox ? quad.at(x, y) : kOutside;
        const uint8_t built = puzzle.at(i, x, y);
        if (built == plain) continue;
        EXPECT_TRUE(midpoints.count({x, y})) << "piece " << i << " at " << x << ", " << y;
        EXPECT_EQ(built, kOutline);
      }
  }
}

// Shapes read only the boxes they clear: canvases full of leftovers give the same masks as new
// ones.
TEST(RasterizePiece, LeftoversOnTheCanvasesAreNeverRead) {
  seedRandom(8);
  PuzzleCutter cutter;
  const PieceGroups pieces = cutter.cut(100, 100, 7, 6);
  constexpr int kWidth = 210;
  constexpr int kHeight = 180;
  MaskCanvas freshMain(kWidth, kHeight), freshKnob(kWidth, kHeight);
  MaskCanvas dirtyMain(kWidth, kHeight), dirtyKnob(kWidth, kHeight);
  std::mt19937 rng(1);
  for (MaskCanvas* canvas : {&dirtyMain, &dirtyKnob}) {
    constexpr uint8_t kValues[] = {kOutside, kOutline, kInside};
    for (uint8_t& v : canvas->pixels)
      v = kValues[rng() % 3];
    for (auto* span : {&canvas->leftSpan, &canvas->rightSpan, &canvas->rowMin, &canvas->rowMax})
      for (int32_t& v : *span)
        v = static_cast<int32_t>(rng() % kWidth);
  }
  PieceRecord copy;
  for (int i = 0; i < 42; ++i) {
    PieceRecord& r = *pieces[i]->geometry;
    std::memcpy(copy.corners, r.corners, sizeof r.corners);
    std::memcpy(copy.edges, r.edges, sizeof r.edges);
    rasterizePiece(r, freshMain, freshKnob);
    rasterizePiece(copy, dirtyMain, dirtyKnob);
    ASSERT_EQ(copy.width, r.width);
    ASSERT_EQ(copy.height, r.height);
    EXPECT_EQ(copy.homeX, r.homeX);
    EXPECT_EQ(copy.homeY, r.homeY);
    EXPECT_EQ(std::memcmp(copy.mask, r.mask, r.width * r.height), 0) << "piece " << i;
  }
}

// Geometry that no cut produces (a damaged restored file) stays on the canvas.
TEST(RasterizePiece, MalformedGeometryStaysOnTheCanvas) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const float values[] = {nan, inf, -inf, 1e30f, -1e30f, -0.5f, 0.0f, 0.3f, 0.7f, 1.0f, 2.5f};
  std::mt19937 rng(17);
  for (int n = 0; n < 400; ++n) {
    PieceRecord r;
    for (float& v : r.corners)
      v = values[rng() % std::size(values)];
    for (EdgeSpec& edge : r.edges) {
      edge.sign = static_cast<int32_t>(rng() % 5) - 2;
      for (float& v : edge.headBox)
        v = values[rng() % std::size(values)];
      for (float& v : edge.neck)
        v = values[rng() % std::size(values)];
    }
    const int width = 1 + static_cast<int>(rng() % 50);
    const int height = 1 + static_cast<int>(rng() % 50);
    MaskCanvas main(width, height), knob(width, height);
    rasterizePiece(r, main, knob);
    ASSERT_GE(r.homeX, 0);
    ASSERT_GE(r.homeY, 0);
    ASSERT_GE(r.width, 1);
    ASSERT_GE(r.height, 1);
    ASSERT_LE(r.homeX + r.width, width);
    ASSERT_LE(r.homeY + r.height, height);
  }
}

}  // namespace
