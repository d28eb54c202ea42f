// The mixer's cost for one second of output with eight buffers playing, as a share of that
// second (target: under 1 %), with memcpy of the second's output bytes as the floor.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/wave_format.h"
#include "platform/sound_mixer.h"

#include "best_times.h"

namespace {

// Sets up a mixer with eight looping buffers, times it producing one second of stereo output in
// callback-sized pieces, and compares that with copying the same number of bytes. Buffer creation
// and filling stay outside the timed loop. Because an iteration stands for exactly one second of
// sound, its time in seconds is directly the share of real time that main prints.
constexpr int kRate = 44100;
constexpr int kCallbackFrames = 1024;

void mixOneSecond(benchmark::State& state) {
  auto mixer = SoundMixer::create(kRate, kCallbackFrames);
  std::vector<std::unique_ptr<SoundBuffer>> buffers;
  // Every kind the mixer plays, at rates that need resampling.
  const WaveFormat formats[] = {pcmWaveFormat(1, 8, 22050), pcmWaveFormat(2, 16, 44100),
                                pcmWaveFormat(1, 16, 11025), pcmWaveFormat(2, 8, 22000)};
  // Four formats over eight buffers, so each is played twice: i = 5 takes the 16-bit stereo one.
  for (int i = 0; i < 8; ++i) {
    const WaveFormat& f = formats[i % 4];
    // Half a second of sound, 11025 bytes for the first format. It is shorter than the mixed
    // second, hence the looping play below.
    auto b = mixer->createBuffer(f, f.avgBytesPerSec / 2);
    void* p = nullptr;
    uint32_t n = 0;
    // The lock starts at 0 and covers the whole buffer, so nothing wraps round into a second part.
    b->lock(0, b->size(), &p, &n, nullptr, nullptr);
    for (uint32_t k = 0; k < n; ++k)
      static_cast<uint8_t*>(p)[k] = static_cast<uint8_t>(k * 37);
    b->unlock(p, n, nullptr, 0);
    b->setVolume(-600);
    b->play(true);
    buffers.push_back(std::move(b));
  }
  std::vector<int16_t> out(kCallbackFrames * 2);
  for (auto _ : state) {
    // 43 full callbacks give 44032 frames, and the last call asks for the remaining 68.
    for (int done = 0; done < kRate; done += kCallbackFrames) {
      mixer->mix(out.data(), std::min(kCallbackFrames, kRate - done));
      benchmark::DoNotOptimize(out.data());
    }
  }
}

void memcpyOneSecond(benchmark::State& state) {
  // Two channels of two-byte samples: 176400 bytes, the same amount that mixOneSecond writes.
  std::vector<int16_t> from(kRate * 2, 3), to(kRate * 2);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size() * 2);
    benchmark::ClobberMemory();
  }
}

}  // namespace

BENCHMARK(memcpyOneSecond);
BENCHMARK(mixOneSecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  BestTimes reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double mix = reporter.seconds("mixOneSecond");
  const double floor = reporter.seconds("memcpyOneSecond");
  if (mix > 0 && floor > 0) {
    std::printf(
        "\nmixing 1 s of output with 8 buffers: %.3f %% of real time (target under 1 %%), %.1f x memcpy\n",
        mix * 100.0, mix / floor);
  }
  benchmark::Shutdown();
  return 0;
}
