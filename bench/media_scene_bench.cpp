// The scene player's composition of one tick for a 640 x 480 scene of 20 animated sprites over
// a background, against memcpy of the frame's bytes. Prints the ratio.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "archive/archive_tags.h"
#include "archive_writer.h"
#include "media/scene_archive.h"
#include "sprite_records.h"

#include "best_times.h"

namespace {

// Builds one archive in memory, times how long its scene takes to draw a tick, and prints that as
// a multiple of a plain copy of equally many bytes. The sprites, animations and script are packed
// once and shared by every run, and the scene is opened from those bytes before the timed loop
// starts. The two times are read back by benchmark name after the run, so the strings in main must
// match the registered functions.
constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kSprites = 20;

// With holes set, pixels farther than w / 2 from the centre become 0. In a 64 x 64 picture the
// corner gives 32² + 32² = 2048 > 1024 and is a hole, while (0, 32) gives exactly 1024 and stays
// opaque.
RgbaImage picture(int w, int h, uint32_t seed, bool holes) {
  RgbaImage image;
  image.width = w;
  image.height = h;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const bool hole = holes && ((x - w / 2) * (x - w / 2) + (y - h / 2) * (y - h / 2) > (w / 2) * (w / 2));
      const uint32_t rgb = ((x * 4 + seed * 40) & 0xFF) << 16 | ((y * 4) & 0xFF) << 8 | ((seed * 97) & 0xFF);
      image.pixels.push_back(hole ? 0 : 0xFF000000u | rgb);
    }
  }
  return image;
}

// The static is filled on the first call, so packing is paid for once, and the returned reference
// stays valid for the whole run.
const std::vector<uint8_t>& sceneBytes() {
  static const std::vector<uint8_t> bytes = [] {
    FormatAWriter writer("bench.kvf", PackMethod::Store);
    writer.addEntry("bg", kTagBackground,
                    imageRecord(kTagBackground, picture(kWidth, kHeight, 1, false), {}, false),
                    PackMethod::Store);
    std::string script;
    for (int i = 0; i < kSprites; ++i) {
      std::vector<BlockRef> frames;
      // Five sprites to a row: i = 7 is column 2 of row 1, at 300, 170.
      const Placement at{(i % 5) * 120 + 60, (i / 5) * 110 + 60, -32, -32};
      // The seed i * 4 + f runs from 0 to 79, so no two frames have the same colours.
      for (int f = 0; f < 4; ++f) {
        frames.push_back(writer.addBlock(imageRecord(kTagFrame, picture(64, 64, i * 4 + f, true), at, true),
                                         PackMethod::Store));
      }
      const std::string name = "s" + std::to_string(i);
      writer.addEntry(name, kTagAnimation, animationRecord(frames), PackMethod::Store);
      script += "anic " + name + " 1\n0\n";
    }
    script += "fon0 bg 1\n0\n";
    writer.addEntry("bench.scn", storedTag("text"), textEntry(script), PackMethod::Store);
    return writer.finish();
  }();
  return bytes;
}

void BM_MemcpyFrame(benchmark::State& state) {
  std::vector<Pixel16> from(kWidth * kHeight, 0x1234), to(kWidth * kHeight);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), to.size() * 2);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MemcpyFrame);

void BM_SceneTick(benchmark::State& state) {
  SceneArchiveOpening opening;
  const std::vector<uint8_t>& bytes = sceneBytes();
  // The target below has a fixed width, so a scene of another width is refused rather than timed.
  if (!openSceneArchiveBytes(bytes.data(), static_cast<uint32_t>(bytes.size()), 0, true, &opening) ||
      !opening.scene || opening.scene->frameWidth() != kWidth) {
    state.SkipWithError("no scene");
    return;
  }
  std::vector<Pixel16> pixels(kWidth * kHeight);
  PixelBuffer target;
  target.pixels = reinterpret_cast<uint8_t*>(pixels.data());
  target.width = kWidth;
  target.height = kHeight;
  // The pitch counts bytes, two for each pixel.
  target.pitch = kWidth * 2;
  for (auto _ : state) {
    opening.scene->draw(target);
    benchmark::DoNotOptimize(pixels.data());
  }
}
BENCHMARK(BM_SceneTick);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  BestTimes reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double floor = reporter.seconds("BM_MemcpyFrame");
  const double tick = reporter.seconds("BM_SceneTick");
  // Both times must be above zero, which also keeps the division defined.
  if (floor > 0 && tick > 0) {
    std::printf(
        "\nscene tick (640 x 480, %d animated sprites): %.1f us, %.2f x memcpy of the frame (%.1f us)\n",
        kSprites, tick * 1e6, tick / floor, floor * 1e6);
  }
  benchmark::Shutdown();
  return 0;
}
