#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "puzzle/area_drawing.h"
#include "puzzle/piece_record.h"

namespace {

// A frame with a margin round the area wide enough for any orientation, and the area's cells
// placed so that cell (0, 0) lies where each orientation needs it. The area is part of a larger
// stored mask, as a piece clipped on every side is, whose cells round it must not be drawn.
struct AreaScene {
  static constexpr int kMargin = 4;
  static constexpr int kTop = 2, kLeft = 3, kStoredExtraRows = 3, kStoredExtraColumns = 5;
  int rows, columns, orientation;
  int width, height;
  int storedWidth, storedHeight;
  std::vector<uint8_t> stored, mask;
  std::vector<Pixel16> picture, frame;

  AreaScene(int r, int c, int o, std::mt19937& random) : rows(r), columns(c), orientation(o) {
    const int across = (o & 1) ? rows : columns;
    const int down = (o & 1) ? columns : rows;
    width = across + 2 * kMargin;
    height = down + 2 * kMargin;
    storedWidth = columns + kStoredExtraColumns;
    storedHeight = rows + kStoredExtraRows;
    // Runs of one value, so that whole blocks outside, inside and mixed all occur.
    stored.resize(static_cast<size_t>(storedWidth) * storedHeight);
    const uint8_t values[3] = {kOutside, kOutline, kInside};
    for (size_t i = 0; i < stored.size();) {
      const uint8_t v = values[random() % 3];
      for (size_t run = 1 + random() % 20; run > 0 && i < stored.size(); --run)
        stored[i++] = v;
    }
    mask.resize(static_cast<size_t>(rows) * columns);
    for (int i = 0; i < rows; ++i)
      for (int j = 0; j < columns; ++j)
        mask[static_cast<size_t>(i) * columns + j] =
            stored[static_cast<size_t>(kTop + i) * storedWidth + kLeft + j];
    picture.resize(mask.size());
    for (Pixel16& p : picture)
      p = static_cast<Pixel16>(1 + random() % 0xFFFE);
    frame.resize(static_cast<size_t>(width) * height);
    for (Pixel16& p : frame)
      p = static_cast<Pixel16>(random());
  }

  // The frame pixel of cell (0, 0).
  Pixel16* origin(std::vector<Pixel16>& f) const {
    const int across = (orientation & 1) ? rows : columns;
    const int down = (orientation & 1) ? columns : rows;
    int x = kMargin, y = kMargin;
    if (orientation == 1) x += across - 1;
    if (orientation == 2) x += across - 1, y += down - 1;
    if (orientation == 3) y += down - 1;
    return f.data() + static_cast<size_t>(y) * width + x;
  }

  // Drawn from the mask's rows alone, or with its columns too, as a cut builds them.
  std::vector<Pixel16> drawnBy(const AreaRoutines& routines, bool withColumns) const {
    std::vector<Pixel16> out = frame;
    DrawArea area{stored.data() + kTop * storedWidth + kLeft,
                  storedWidth,
                  picture.data(),
                  columns,
                  origin(out),
                  width,
                  rows,
                  columns};
    std::vector<uint8_t> byColumns(stored.size());
    for (int i = 0; i < storedHeight; ++i)
      for (int j = 0; j < storedWidth; ++j)
        byColumns[static_cast<size_t>(j) * storedHeight + i] =
            stored[static_cast<size_t>(i) * storedWidth + j];
    if (withColumns) {
      area.columnMask = byColumns.data() + kLeft * storedHeight + kTop;
      area.columnStride = storedHeight;
    }
    // Warming draws nothing: a frame it touched comes out empty and fails the comparison.
    routines.warm[orientation](area);
    if (out != frame) return {};
    routines.draw[orientation](area);
    return out;
  }

  // Every cell moved by the orientation table, one at a time.
  std::vector<Pixel16> drawnCellByCell() const {
    std::vector<Pixel16> out = frame;
    Pixel16* o = origin(out);
    for (int i = 0; i < rows; ++i) {
      for (int j = 0; j < columns; ++j) {
        const intptr_t offsets[4] = {
            static_cast<intptr_t>(i) * width + j, static_cast<intptr_t>(j) * width - i,
            -static_cast<intptr_t>(i) * width - j, -static_cast<intptr_t>(j) * width + i};
        const uint8_t v = mask[static_cast<size_t>(i) * columns + j];
        if (v == kOutside) continue;
        o[offsets[orientation]] = v == kOutline ? kBlack : picture[static_cast<size_t>(i) * columns + j];
      }
    }
    return out;
  }
};

// Sizes round the block widths: fewer cells than a block, exactly one, one more, and several
// blocks with a remainder, in both directions; 130 is wide enough for the blocks to be tested.
TEST(AreaDrawing, EveryInstructionSetDrawsEveryCellWhereTheOrientationPutsIt) {
  const int sizes[] = {1, 5, 7, 8, 9, 15, 16, 17, 23, 31, 32, 33, 70, 130};
  std::mt19937 random(7);
  ASSERT_FALSE(runnableAreaRoutines().empty());
  for (const AreaRoutines* routines : runnableAreaRoutines()) {
    for (int o = 0; o < 4; ++o) {
      for (int rows : sizes) {
        for (int columns : sizes) {
          const AreaScene scene(rows, columns, o, random);
          const std::vector<Pixel16> expected = scene.drawnCellByCell();
          for (bool withColumns : {false, true}) {
            EXPECT_EQ(scene.drawnBy(*routines, withColumns), expected)
                << routines->instructionSet << ": orientation " << o << ", " << rows << " x " << columns
                << (withColumns ? ", mask by columns too" : "");
          }
        }
      }
    }
  }
}

TEST(AreaDrawing, TheChosenSetIsTheFastestThisProcessorRuns) {
  EXPECT_EQ(&areaRoutines(), runnableAreaRoutines().back());
#if defined(__x86_64__)
  const bool avx512 = __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl");
  EXPECT_EQ(runnableAreaRoutines().size(), __builtin_cpu_supports("avx2") ? (avx512 ? 3u : 2u) : 1u);
#endif
}

}  // namespace
