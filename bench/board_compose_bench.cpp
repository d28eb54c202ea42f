// The cost of composing the board on one tick (background fill, every group drawn from the
// picture buffer, the top group's shadow), and of building the masks of a large puzzle, each as
// a ratio to a floor measured in the same run: filling the frame plus one copy of the picture.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "puzzle/band_painter.h"
#include "puzzle/board_geometry.h"
#include "puzzle/piece.h"
#include "puzzle/pixel.h"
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
  Piece** groups = nullptr;
  int count = 0;
  std::vector<uint8_t> frameBytes, pictureBytes, copyBytes, canvasBytes;
  PixelBuffer frame, picture, copy, canvas;

  explicit Scene(const Layout& layout) {
    boardGeometry.boardWidth = layout.boardWidth;
    boardGeometry.boardHeight = layout.boardHeight;
    boardGeometry.pictureWidth = layout.pictureWidth;
    boardGeometry.pictureHeight = layout.pictureHeight;
    boardGeometry.columns = layout.columns;
    boardGeometry.rows = layout.rows;
    boardGeometry.centrePicture();
    seedRandom(12345);
    count = layout.columns * layout.rows;
    groups = cutter.cut(100, 100, layout.columns, layout.rows, nullptr);
    cutter.buildMasks(layout.pictureWidth, layout.pictureHeight, count, groups);
    for (int i = 0; i < count; ++i)
      std::swap(groups[i], groups[drawRandom() % count]);
    for (int i = 0; i < count; ++i) {
      Piece* g = groups[i];
      const int o = drawRandom() & 3;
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
  ~Scene() {
    for (int i = 0; i < count; ++i)
      delete groups[i];
    delete[] groups;
  }

  void compose(BandPainter& painter) {
    fillFrame(frame, 0x4208);
    painter.DrawGroups(groups, 1, count - 1, frame, picture);
    groups[0]->DrawShadow(frame, canvas);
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
void runCompose(benchmark::State& state, const Layout* layout, int bands) {
  Scene scene(*layout);
  BandPainter painter(bands);
  for (auto _ : state) {
    scene.compose(painter);
    benchmark::DoNotOptimize(scene.frame.pixels);
    benchmark::ClobberMemory();
  }
}

void runBuildMasks(benchmark::State& state, const Layout* layout) {
  Scene scene(*layout);
  for (auto _ : state) {
    scene.cutter.buildMasks(layout->pictureWidth, layout->pictureHeight, scene.count, scene.cutter.pieces);
    benchmark::ClobberMemory();
  }
}

void printRatio(const BestTimes& times, const std::string& label, const std::string& subject,
                const std::string& floorName, const char* unit) {
  const auto s = times.best.find(subject);
  const auto f = times.best.find(floorName);
  if (s == times.best.end() || f == times.best.end()) return;
  std::printf("%s: %.2f ms/%s, ratio %.1f to floor (%.2f ms)\n", label.c_str(), s->second * 1e3, unit,
              s->second / f->second, f->second * 1e3);
}

}  // namespace

int main(int argc, char** argv) {
  // Floors and composes take turns, so that a burst of load from the machine's other users
  // falls on both alike; each keeps its fastest turn.
  constexpr int kTurns = 12;
  for (int turn = 0; turn < kTurns; ++turn) {
    for (const Layout* layout : {&kSmall, &kLarge}) {
      const std::string name = layout->name;
      benchmark::RegisterBenchmark(("floor " + name).c_str(), runFloor, layout)
          ->Unit(benchmark::kMicrosecond)
          ->MinTime(0.1);
      benchmark::RegisterBenchmark(("compose " + name).c_str(), runCompose, layout, 0)
          ->Unit(benchmark::kMicrosecond)
          ->MinTime(0.1);
      if (BandPainter().BandsFor(Scene::pictureOf(*layout)) > 1) {
        benchmark::RegisterBenchmark(("compose in one pass " + name).c_str(), runCompose, layout, 1)
            ->Unit(benchmark::kMicrosecond)
            ->MinTime(0.1);
      }
    }
  }
  benchmark::RegisterBenchmark("buildMasks 40x30 at 1600x1150", runBuildMasks, &kLarge)
      ->Unit(benchmark::kMillisecond)
      ->Repetitions(3);
  benchmark::Initialize(&argc, argv);
  BestTimes times;
  benchmark::RunSpecifiedBenchmarks(&times);
  std::printf("\n");
  for (const Layout* layout : {&kSmall, &kLarge}) {
    const std::string name = layout->name;
    printRatio(times, "compose " + name, "compose " + name, "floor " + name, "frame");
    printRatio(times, "compose in one pass " + name, "compose in one pass " + name, "floor " + name, "frame");
  }
  printRatio(times, "buildMasks 40x30 at 1600x1150", "buildMasks 40x30 at 1600x1150",
             std::string("floor ") + kLarge.name, "build");
  benchmark::Shutdown();
  return 0;
}
