// The cost of the game's whole frame on one tick (clock and title, background fill, outline,
// the picture writing its frame, every group, the top group's shadow, presenting) for the
// default 7 x 6 puzzle on the 800 x 600 board, as a ratio to a floor measured in the same run:
// filling the frame plus one copy of the picture's bytes. And the magnifier drawn over that
// frame at zoom 2 and 5, as a ratio to a copy of the lens's area.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/message.h"
#include "game/game.h"
#include "game/headless_shell.h"
#include "game/magnifier.h"
#include "game/memory_display.h"
#include "puzzle/board_geometry.h"
#include "puzzle/random.h"

#include "best_times.h"

namespace {

constexpr int kBoardWidth = 800, kBoardHeight = 600;
constexpr int kLensWidth = 300, kLensHeight = 364;

// A picture that writes one of two prepared frames on every draw, as a decoder would.
class BenchPicture final : public GamePicture {
 public:
  bool open(const std::string&, uint32_t) override { return true; }
  // Needs prepare to have run for the same width and height: rows are found by the picture's
  // width, with no check against what was prepared.
  void draw(PixelBuffer& picture) override {
    // Flips between 0 and 1 before use, so the first draw takes frame 1, the next frame 0. The
    // source thus changes from tick to tick.
    const std::vector<uint16_t>& frame = m_frames[m_next ^= 1];
    // Row by row, because the prepared frames are packed without gaps while the picture's rows are
    // reached through row16.
    for (int y = 0; y < picture.height; ++y)
      std::memcpy(picture.row16(y), frame.data() + static_cast<size_t>(y) * picture.width,
                  static_cast<size_t>(picture.width) * 2);
  }
  void control(uint32_t, uint32_t) override {}
  int32_t naturalWidth() const override { return 640; }
  int32_t naturalHeight() const override { return 480; }
  void prepare(int width, int height) {
    for (int k = 0; k < 2; ++k) {
      m_frames[k].resize(static_cast<size_t>(width) * height);
      // The two frames differ by 977 at every pixel, modulo 65536: pixel 0 is 0 in the first and
      // 977 in the second.
      for (size_t i = 0; i < m_frames[k].size(); ++i)
        m_frames[k][i] = static_cast<uint16_t>(i * 31 + k * 977);
    }
  }

 private:
  std::vector<uint16_t> m_frames[2];
  int m_next = 0;
};

// The program's lens shape: a round glass in a rim, a handle below, transparent around.
std::vector<uint8_t> lensImage() {
  // An 18-byte header, 256 palette entries of three bytes and one index byte per pixel make 18 +
  // 768 + 109200 = 109986 bytes.
  std::vector<uint8_t> out(18, 0);
  out[1] = out[2] = 1;
  out[6] = 1;
  out[7] = 24;
  // Width and height are stored low byte first: 300 becomes 44 and 1, since 256 + 44 = 300, and
  // 364 becomes 108 and 1.
  out[12] = kLensWidth & 0xFF;
  out[13] = kLensWidth >> 8;
  out[14] = kLensHeight & 0xFF;
  out[15] = kLensHeight >> 8;
  out[16] = 8;
  for (int i = 0; i < 256; ++i) {
    // Index 1, used for the glass, becomes white; every other index is its own grey level. The
    // three bytes are equal, so their order does not matter.
    const uint8_t grey = i == 1 ? 0xFF : static_cast<uint8_t>(i);
    out.insert(out.end(), {grey, grey, grey});
  }
  for (int y = 0; y < kLensHeight; ++y) {
    for (int x = 0; x < kLensWidth; ++x) {
      // Squared distance from the centre of the glass, compared with squared radii to avoid a
      // root. At (150, 10) it is 19600, between 18225 and 22500, so the pixel belongs to the rim.
      // At (0, 0) it is 45000, which is outside.
      const int d = (x - 150) * (x - 150) + (y - 150) * (y - 150);
      uint8_t index = 0;
      if (y < 300) {
        index = d < 135 * 135 ? 1 : d < 150 * 150 ? 128 : 0;
      } else if (x >= 130 && x < 170) {
        index = 96;
      }
      out.push_back(index);
    }
  }
  return out;
}

// The game is built from the shell and the display, so both must stay declared before it: members
// are constructed in that order and destroyed in reverse.
struct Scene {
  HeadlessShell shell{66};
  MemoryDisplay display{kBoardWidth, kBoardHeight};
  Game game{shell, display};
  BenchPicture* picture = nullptr;
  std::vector<uint16_t> copy;

  Scene() {
    // A fixed seed, set before the game starts, gives every scene the same random sequence, so
    // that runs can be compared.
    seedRandom(12345);
    auto source = std::make_unique<BenchPicture>();
    // Taken before the move, which leaves source empty. The game owns the picture from then on;
    // this pointer only borrows it.
    picture = source.get();
    game.StartFromPicture(std::move(source), 7, 6, true, true);
    // The size the game gives the picture is known only once the game has started, so the frames
    // are prepared after that.
    picture->prepare(game.picture().width, game.picture().height);
    game.magnifier().LoadLens(lensImage(), 100, 100);
    copy.resize(static_cast<size_t>(game.picture().width) * game.picture().height);
  }
};

void runFrameFloor(benchmark::State& state) {
  Scene scene;
  PixelBuffer* frame = scene.display.frameBuffer();
  for (auto _ : state) {
    scene.display.fillImage(*frame, 0x4208);
    std::memcpy(scene.copy.data(), scene.game.picture().pixels, scene.copy.size() * 2);
    // The two pointers are made visible to the compiler first; ClobberMemory then forces the
    // writes behind them to be carried out in every iteration.
    benchmark::DoNotOptimize(frame->pixels);
    benchmark::DoNotOptimize(scene.copy.data());
    benchmark::ClobberMemory();
  }
}

void runFrame(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) {
    // Goes through the game's own message handler, so a whole tick is timed. The game is not reset
    // between iterations; each one continues from the last.
    scene.game.HandleMessage(kMsgTimer, 0, 0);
    benchmark::DoNotOptimize(scene.display.frameBuffer()->pixels);
    benchmark::ClobberMemory();
  }
}

void runLensFloor(benchmark::State& state) {
  std::vector<uint16_t> from(static_cast<size_t>(kLensWidth) * kLensHeight, 0x1234);
  std::vector<uint16_t> to(from.size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size() * 2);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}

void runLens(benchmark::State& state, int zoom) {
  Scene scene;
  // One tick composes a board into the frame before the lens is switched on. The loop then calls
  // DrawLens alone, so no other part of a tick is timed.
  scene.game.HandleMessage(kMsgTimer, 0, 0);
  scene.game.magnifier().SetShown(true);
  scene.game.magnifier().zoom = zoom;
  PixelBuffer* frame = scene.display.frameBuffer();
  for (auto _ : state) {
    scene.game.magnifier().DrawLens(*frame);
    benchmark::DoNotOptimize(frame->pixels);
    benchmark::ClobberMemory();
  }
}

void printRatio(const BestTimes& times, const std::string& subject, const std::string& floorName) {
  const auto s = times.best.find(subject);
  const auto f = times.best.find(floorName);
  // A filter on the command line can leave out either benchmark; no line is printed then. The
  // ratio uses wall time: 2000 us over a floor of 200 us prints 10.0.
  if (s == times.best.end() || f == times.best.end()) return;
  std::printf("%s: %.1f us, ratio %.1f to %s (%.1f us)\n", subject.c_str(), s->second * 1e6,
              s->second / f->second, floorName.c_str(), f->second * 1e6);
}

}  // namespace

int main(int argc, char** argv) {
  // These names are also the keys under which the times are looked up after the run.
  const std::string frameFloor = "floor: fill 800x600 + copy 640x480";
  const std::string frame = "tick 7x6 640x480 on 800x600";
  const std::string lensFloor = "floor: copy 300x364";
  // Of the five repetitions BestTimes keeps the fastest.
  benchmark::RegisterBenchmark(frameFloor.c_str(), runFrameFloor)
      ->Unit(benchmark::kMicrosecond)
      ->Repetitions(5);
  benchmark::RegisterBenchmark(frame.c_str(), runFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5);
  benchmark::RegisterBenchmark(lensFloor.c_str(), runLensFloor)
      ->Unit(benchmark::kMicrosecond)
      ->Repetitions(5);
  for (int zoom : {2, 5}) {
    // The names built here must match the literal ones passed to printRatio below; a zoom added to
    // this list alone would be measured but get no ratio.
    benchmark::RegisterBenchmark(("DrawLens zoom " + std::to_string(zoom)).c_str(), runLens, zoom)
        ->Unit(benchmark::kMicrosecond)
        ->Repetitions(5);
  }
  benchmark::Initialize(&argc, argv);
  BestTimes times;
  benchmark::RunSpecifiedBenchmarks(&times);
  std::printf("\n");
  printRatio(times, frame, frameFloor);
  printRatio(times, "DrawLens zoom 2", lensFloor);
  printRatio(times, "DrawLens zoom 5", lensFloor);
  benchmark::Shutdown();
  return 0;
}
