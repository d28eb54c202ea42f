// The cost of composing the board on one tick (background fill, every group drawn from the
// picture buffer, the top group's shadow), and of building the masks of a large puzzle, each as
// a ratio to a floor measured in the same run: filling the frame plus one copy of the picture.
// Besides the game's own mix of quarter turns, one pass on one core with every group in one
// orientation, with 42 to 4800 pieces on the same picture, and on two picture sizes.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/pixel.h"
#include "puzzle/area_drawing.h"
#include "puzzle/band_painter.h"
#include "puzzle/board_geometry.h"
#include "puzzle/piece.h"
#include "puzzle/puzzle_cutter.h"
#include "puzzle/random.h"

#include "best_times.h"

namespace {

struct Layout {
  const char* name;
  int columns, rows, pictureWidth, pictureHeight, boardWidth, boardHeight;
};

constexpr Layout kSmall{"7x6 640x480 on 800x600", 7, 6, 640, 480, 800, 600};
constexpr Layout kLarge{"40x30 1600x1150 on 1700x1200", 40, 30, 1600, 1150, 1700, 1200};
constexpr Layout kFewLarge{"7x6 1600x1150 on 1700x1200", 7, 6, 1600, 1150, 1700, 1200};
constexpr Layout kManyLarge{"80x60 1600x1150 on 1700x1200", 80, 60, 1600, 1150, 1700, 1200};
// The same picture and board cut ever finer: the cost should follow the pixels, not the pieces.
constexpr const Layout* kPieceCounts[] = {&kFewLarge, &kLarge, &kManyLarge};

// One composition to measure: a layout, drawn by the game's bands (0) or in one pass (1), with
// the groups in the game's random quarter turns (-1) or all in one orientation.
struct Case {
  std::string name;
  const Layout* layout;
  int bands;
  int orientation;
};

PixelBuffer plainBuffer(std::vector<uint8_t>& bytes, int width, int height, int bytesPerPixel) {
  bytes.assign(static_cast<size_t>(width) * height * bytesPerPixel, 0);
  PixelBuffer buffer;
  buffer.pixels = bytes.data();
  buffer.width = width;
  buffer.height = height;
  buffer.pitch = width * bytesPerPixel;
  buffer.bitsPerPixel = 8 * bytesPerPixel;
  return buffer;
}

// The background fill as the display does it: one row built, then copied down the frame.
void fillFrame(const PixelBuffer& frame, Pixel16 colour) {
  Pixel16* first = frame.row16(0);
  std::fill_n(first, frame.width, colour);
  for (int y = 1; y < frame.height; ++y)
    std::memcpy(frame.row16(y), first, frame.width * sizeof(Pixel16));
}

// A puzzle cut, built and scattered the way a new game lays it out.
struct Scene {
  PuzzleCutter cutter;
  BoardGeometry board;
  PieceGroups groups;
  int count = 0;
  std::vector<uint8_t> frameBytes, pictureBytes, copyBytes, canvasBytes;
  PixelBuffer frame, picture, copy, canvas;

  explicit Scene(const Layout& layout, int orientation = -1) {
    board.boardWidth = layout.boardWidth;
    board.boardHeight = layout.boardHeight;
    board.pictureWidth = layout.pictureWidth;
    board.pictureHeight = layout.pictureHeight;
    board.columns = layout.columns;
    board.rows = layout.rows;
    board.centrePicture();
    seedRandom(12345);
    count = layout.columns * layout.rows;
    groups = cutter.cut(100, 100, layout.columns, layout.rows);
    cutter.buildMasks(layout.pictureWidth, layout.pictureHeight, groups.heads(), board);
    for (int i = 0; i < count; ++i)
      groups.swap(i, drawRandom() % count);
    for (int i = 0; i < count; ++i) {
      Piece* g = groups[i];
      const int o = orientation >= 0 ? (drawRandom(), orientation) : drawRandom() & 3;
      while (g->geometry->orientation != o)
        g->Turn();
      const int x =
          (i % layout.columns) * layout.boardWidth / layout.columns + (drawRandom() * 4) / kRandomMax;
      const int y = (i / layout.columns) * layout.boardHeight / layout.rows + (drawRandom() * 4) / kRandomMax;
      g->MoveBy(x - g->geometry->x, y - g->geometry->y);
    }
    frame = plainBuffer(frameBytes, layout.boardWidth, layout.boardHeight, 2);
    picture = plainBuffer(pictureBytes, layout.pictureWidth, layout.pictureHeight, 2);
    copy = plainBuffer(copyBytes, layout.pictureWidth, layout.pictureHeight, 2);
    canvas = plainBuffer(canvasBytes, layout.boardWidth + BoardGeometry::kShadowMargin,
                         layout.boardHeight + BoardGeometry::kShadowMargin, 1);
    for (int y = 0; y < picture.height; ++y)
      for (int x = 0; x < picture.width; ++x)
        picture.row16(y)[x] = static_cast<Pixel16>(x * 31 + y * 2047);
  }
  // A picture of the layout's size, for asking how many bands it is drawn in.
  static PixelBuffer pictureOf(const Layout& layout) {
    PixelBuffer buffer;
    buffer.width = layout.pictureWidth;
    buffer.height = layout.pictureHeight;
    return buffer;
  }

  void compose(BandPainter& painter) {
    fillFrame(frame, 0x4208);
    painter.DrawGroups(groups.data(), 1, count - 1, frame, picture);
    groups[0]->DrawShadow(frame, canvas, board);
    groups[0]->Draw(frame, picture);
  }
  void floor() {
    fillFrame(frame, 0x4208);
    std::memcpy(copy.pixels, picture.pixels, pictureBytes.size());
  }
};

void runFloor(benchmark::State& state, const Layout* layout) {
  Scene scene(*layout);
  for (auto _ : state) {
    scene.floor();
    benchmark::DoNotOptimize(scene.frame.pixels);
    benchmark::DoNotOptimize(scene.copy.pixels);
    benchmark::ClobberMemory();
  }
}

// bands = 0 draws as the game does, one band per core for a large picture; 1 in one pass.
void runCompose(benchmark::State& state, const Case* c) {
  Scene scene(*c->layout, c->orientation);
  BandPainter painter(c->bands);
  for (auto _ : state) {
    scene.compose(painter);
    benchmark::DoNotOptimize(scene.frame.pixels);
    benchmark::ClobberMemory();
  }
}

// One area of a piece's size drawn again and again with everything in the first caches: the
// kernels' own cost per orientation, out of reach of the memory traffic of the machine's other
// users. A round piece: outside in the corners, a ring of outline, inside within.
void runKernel(benchmark::State& state, int orientation) {
  constexpr int kSide = 64, kFrameSide = 80;
  std::vector<uint8_t> mask(kSide * kSide);
  std::vector<Pixel16> picture(kSide * kSide), frame(kFrameSide * kFrameSide);
  for (int i = 0; i < kSide; ++i) {
    for (int j = 0; j < kSide; ++j) {
      const int d = (2 * i - kSide + 1) * (2 * i - kSide + 1) + (2 * j - kSide + 1) * (2 * j - kSide + 1);
      mask[i * kSide + j] = d > kSide * kSide ? kOutside : d > (kSide - 4) * (kSide - 4) ? kOutline : kInside;
      picture[i * kSide + j] = static_cast<Pixel16>(i * 31 + j);
    }
  }
  // The same cells column by column, as a cut keeps them for turned pieces.
  std::vector<uint8_t> byColumns(mask.size());
  for (int i = 0; i < kSide; ++i)
    for (int j = 0; j < kSide; ++j)
      byColumns[j * kSide + i] = mask[i * kSide + j];
  // Cell (0, 0) where each orientation needs it for the area to fall inside the frame.
  const int corner[4][2] = {{8, 8}, {8 + kSide - 1, 8}, {8 + kSide - 1, 8 + kSide - 1}, {8, 8 + kSide - 1}};
  DrawArea area{mask.data(),
                kSide,
                picture.data(),
                kSide,
                frame.data() + corner[orientation][1] * kFrameSide + corner[orientation][0],
                kFrameSide,
                kSide,
                kSide,
                byColumns.data(),
                kSide};
  const AreaRoutine draw = areaRoutines().draw[orientation];
  for (auto _ : state) {
    draw(area);
    benchmark::DoNotOptimize(frame.data());
    benchmark::ClobberMemory();
  }
}

void runBuildMasks(benchmark::State& state, const Layout* layout) {
  Scene scene(*layout);
  for (auto _ : state) {
    scene.cutter.buildMasks(layout->pictureWidth, layout->pictureHeight, scene.groups.heads(), scene.board);
    benchmark::ClobberMemory();
  }
}

// Prints a subject's time per frame as a ratio to another measured in the same run: wall time
// for the game's bands, the thread's CPU time for everything drawn in one pass.
void printRatio(const BestTimes& times, const std::string& label, const std::string& subject,
                const std::string& floorName, const char* unit, bool cpu = true) {
  const std::map<std::string, double>& table = cpu ? times.bestCpu : times.best;
  const auto s = table.find(subject);
  const auto f = table.find(floorName);
  if (s == table.end() || f == table.end()) return;
  std::printf("%s: %.2f us/%s %s, ratio %.2f to %s (%.2f us)\n", label.c_str(), s->second * 1e6, unit,
              cpu ? "CPU" : "wall", s->second / f->second, floorName.c_str(), f->second * 1e6);
}

// The floor depends on the picture and board sizes alone, not on the cut.
std::string floorOf(const Layout& layout) {
  return "floor " + std::to_string(layout.pictureWidth) + "x" + std::to_string(layout.pictureHeight) +
         " on " + std::to_string(layout.boardWidth) + "x" + std::to_string(layout.boardHeight);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<Case> cases;
  for (const Layout* layout : {&kSmall, &kLarge}) {
    cases.push_back({std::string("compose ") + layout->name, layout, 0, -1});
    if (BandPainter().BandsFor(Scene::pictureOf(*layout)) > 1)
      cases.push_back({std::string("compose in one pass ") + layout->name, layout, 1, -1});
  }
  // Every group in one orientation, on both picture sizes.
  constexpr const Layout* kOrientationLayouts[] = {&kSmall, &kLarge};
  for (const Layout* layout : kOrientationLayouts) {
    for (int o = 0; o < 4; ++o)
      cases.push_back({"one pass orientation " + std::to_string(o) + " " + layout->name, layout, 1, o});
  }
  // Every cut of the one picture in one pass, for the ratios of finer cuts to the coarsest, also
  // where a single allowed core left the large layout without a one-pass case of its own above.
  for (const Layout* layout : kPieceCounts) {
    const std::string name = std::string("compose in one pass ") + layout->name;
    if (std::none_of(cases.begin(), cases.end(), [&](const Case& c) { return c.name == name; }))
      cases.push_back({name, layout, 1, -1});
  }
  // Floors and composes take turns, so that a burst of load from the machine's other users
  // falls on both alike; each keeps its fastest turn.
  constexpr int kTurns = 12;
  for (int turn = 0; turn < kTurns; ++turn) {
    for (const Layout* layout : {&kSmall, &kLarge}) {
      benchmark::RegisterBenchmark(floorOf(*layout).c_str(), runFloor, layout)
          ->Unit(benchmark::kMicrosecond)
          ->MinTime(0.1);
    }
    for (const Case& c : cases) {
      benchmark::RegisterBenchmark(c.name.c_str(), runCompose, &c)
          ->Unit(benchmark::kMicrosecond)
          ->MinTime(0.1);
    }
    for (int o = 0; o < 4; ++o) {
      benchmark::RegisterBenchmark(("kernel 64x64 orientation " + std::to_string(o)).c_str(), runKernel, o)
          ->Unit(benchmark::kMicrosecond)
          ->MinTime(0.02);
    }
  }
  benchmark::RegisterBenchmark("buildMasks 40x30 at 1600x1150", runBuildMasks, &kLarge)
      ->Unit(benchmark::kMillisecond)
      ->Repetitions(3);
  benchmark::Initialize(&argc, argv);
  BestTimes times;
  benchmark::RunSpecifiedBenchmarks(&times);
  std::printf("\narea kernels: %s\n", areaRoutines().instructionSet);
  for (const Case& c : cases)
    printRatio(times, c.name, c.name, floorOf(*c.layout), "frame", c.bands == 1 || c.layout == &kSmall);
  // Turned pieces against upright ones, and finer cuts against the coarsest, of one picture.
  for (const Layout* layout : kOrientationLayouts) {
    const std::string upright = "one pass orientation 0 " + std::string(layout->name);
    for (int o = 1; o < 4; ++o) {
      const std::string turned = "one pass orientation " + std::to_string(o) + " " + layout->name;
      printRatio(times, "orientation " + std::to_string(o) + " against 0 " + layout->name, turned, upright,
                 "frame");
    }
  }
  for (int o = 1; o < 4; ++o) {
    printRatio(times, "kernel 64x64 orientation " + std::to_string(o) + " against 0",
               "kernel 64x64 orientation " + std::to_string(o), "kernel 64x64 orientation 0", "area");
  }
  const std::string fewest = std::string("compose in one pass ") + kFewLarge.name;
  for (const Layout* layout : {&kLarge, &kManyLarge}) {
    const int pieces = layout->columns * layout->rows;
    printRatio(times, std::to_string(pieces) + " pieces against 42",
               std::string("compose in one pass ") + layout->name, fewest, "frame");
  }
  printRatio(times, "buildMasks 40x30 at 1600x1150", "buildMasks 40x30 at 1600x1150", floorOf(kLarge),
             "build");
  benchmark::Shutdown();
  return 0;
}
