// Unpacks the same few megabytes of archive content (scene scripts, image records, sound
// samples) with LZH, with LZSS and with zlib's inflate, and copies them with memcpy, in one run;
// prints each cost as a ratio to memcpy and to inflate, and the packed sizes beside zlib's
// level 9.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "archive/unpack_block.h"
#include "block_packer.h"
#include "sprite_records.h"

#include "best_times.h"

namespace {

// Holds one block of generated content beside its three packed forms, so that every unpacker is
// timed on the same bytes. The set is built once, on first use, and shared by the benchmarks and
// by main, which prints the packed sizes from it. Each benchmark unpacks into a buffer allocated
// before its loop and counts its throughput in plain bytes, which makes the rates comparable. The
// format A results are also compared with the original after timing, and main turns the times into
// ratios by benchmark name.
struct Data {
  std::vector<uint8_t> plain;
  std::vector<uint8_t> lzh;
  std::vector<uint8_t> lzss;
  std::vector<uint8_t> zlib;
};

// Content shaped like the game's archives: palette images of gradients and shapes with a
// little noise, script text, and 8-bit sound samples.
std::vector<uint8_t> makeContent() {
  std::vector<uint8_t> out;
  uint32_t state = 12345;
  auto noise = [&state] {
    // The state wraps modulo 2^32 and its top byte is used, because the low bits of such a
    // generator repeat after short periods. The fixed starting state gives the same content in
    // every run.
    state = state * 1664525u + 1013904223u;
    return state >> 24;
  };
  // Shape and base colours depend on n % 12, so pictures 0, 12 and 24 differ only in their noise.
  for (int n = 0; n < 36; ++n) {
    RgbaImage image;
    image.width = 320;
    image.height = 240;
    for (int32_t y = 0; y < image.height; ++y) {
      for (int32_t x = 0; x < image.width; ++x) {
        // The circle's radius goes from 40 to 95 in steps of 5: n = 14 gives 40 + 2 * 5 = 50.
        bool inside = (x - 160) * (x - 160) + (y - 120) * (y - 120) < (40 + n % 12 * 5) * (40 + n % 12 * 5);
        uint32_t r = inside ? 200 : static_cast<uint32_t>(x * 255 / 320);
        uint32_t g = inside ? 40 + n % 12 * 10 : static_cast<uint32_t>(y * 255 / 240);
        uint32_t b = (noise() & 7) + (n % 12 * 20);
        image.pixels.push_back(0xFF000000u | (r << 16) | ((g & 0xFF) << 8) | (b & 0xFF));
      }
    }
    std::vector<uint8_t> record = imageRecord(0x30616C67, image, Placement{}, n % 2 == 0);
    out.insert(out.end(), record.begin(), record.end());
  }
  std::string script;
  // 37 and 11 have no common factor, so the pair of numbers repeats only every 407 rounds, while
  // the text around them stays the same.
  for (int i = 0; i < 6000; ++i) {
    script += "ani0 walker" + std::to_string(i % 37) + " 3\n0 " + std::to_string(i % 11) + " 4\n";
  }
  out.insert(out.end(), script.begin(), script.end());
  for (int i = 0; i < 800000; ++i) {
    // The sum stays between 38 and 221, so the cast to a byte never wraps.
    out.push_back(static_cast<uint8_t>(128 + 90 * std::sin(i * 0.05) + (noise() & 3)));
  }
  return out;
}

const Data& data() {
  static const Data d = [] {
    Data result;
    result.plain = makeContent();
    const auto size = static_cast<uint32_t>(result.plain.size());
    result.lzh = packLzh(result.plain.data(), size);
    result.lzss = packLzss(result.plain.data(), size);
    // zsize goes in as the room available, compressBound's worst case, and comes back as the
    // length written. The second resize cuts the vector to that length, which both uncompress and
    // the printed size rely on.
    uLongf zsize = compressBound(size);
    result.zlib.resize(zsize);
    compress2(result.zlib.data(), &zsize, result.plain.data(), size, 9);
    result.zlib.resize(zsize);
    return result;
  }();
  return d;
}

void BM_Memcpy(benchmark::State& state) {
  const Data& d = data();
  std::vector<uint8_t> out(d.plain.size());
  for (auto _ : state) {
    std::memcpy(out.data(), d.plain.data(), d.plain.size());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * d.plain.size()));
}

// The shared body of the two format A benchmarks; only the packed block differs. The output size
// is passed in, since it comes from the plain content and not from the block.
void unpackWith(benchmark::State& state, const std::vector<uint8_t>& block) {
  const Data& d = data();
  std::vector<uint8_t> out(d.plain.size());
  for (auto _ : state) {
    unpackBlock(out.data(), block.data(), static_cast<uint32_t>(block.size()),
                static_cast<uint32_t>(out.size()));
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  // Compared once, after the loop, so that the check costs no measured time. It sees the result of
  // the last iteration.
  if (out != d.plain) state.SkipWithError("unpacked bytes differ");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * d.plain.size()));
}

void BM_UnpackLzh(benchmark::State& state) {
  unpackWith(state, data().lzh);
}
void BM_UnpackLzss(benchmark::State& state) {
  unpackWith(state, data().lzss);
}

void BM_Inflate(benchmark::State& state) {
  const Data& d = data();
  std::vector<uint8_t> out(d.plain.size());
  for (auto _ : state) {
    // Set anew in each iteration, because uncompress reads it as the room available and overwrites
    // it with the length produced.
    uLongf size = static_cast<uLongf>(out.size());
    uncompress(out.data(), &size, d.zlib.data(), static_cast<uLong>(d.zlib.size()));
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * d.plain.size()));
}

BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Inflate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnpackLzh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnpackLzss)->Unit(benchmark::kMillisecond);

// Keeps the time per iteration of every run beside the usual console output.
}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  BestTimes reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const Data& d = data();
  auto time = [&](const char* name) { return reporter.seconds(name); };
  const double memcpyTime = time("BM_Memcpy");
  const double inflateTime = time("BM_Inflate");
  std::printf("\n%zu bytes unpacked per run\n", d.plain.size());
  // Inflate is in the list as well, so its own row shows 1.00 x inflate and its cost against
  // memcpy.
  for (const char* name : {"BM_UnpackLzh", "BM_UnpackLzss", "BM_Inflate"}) {
    if (memcpyTime > 0 && inflateTime > 0 && time(name) > 0) {
      // name + 3 skips the \"BM_\" prefix, so BM_UnpackLzh prints as UnpackLzh.
      std::printf("%-14s %8.2f x memcpy  %6.2f x inflate\n", name + 3, time(name) / memcpyTime,
                  time(name) / inflateTime);
    }
  }
  std::printf("packed sizes: LZH %zu, LZSS %zu, zlib level 9 %zu (of %zu)\n", d.lzh.size(), d.lzss.size(),
              d.zlib.size(), d.plain.size());
  benchmark::Shutdown();
  return 0;
}
