// The CPU cost of decoding a video frame with the game's own reader, back to back and at the
// video's rate with the game's idle gaps between frames: what the start-up benchmark's paced
// FFmpeg floor stands for. Prints the milliseconds of CPU per frame of each and their ratio.
//   app_paced_decode <video.avi> [frames, default 100]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>
#include <vector>

#include "core/pixel_buffer.h"
#include "media/avi_reader.h"

namespace {

double threadCpuMs() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: app_paced_decode <video.avi> [frames]\n");
    return 2;
  }
  const int frames = argc > 2 ? std::max(1, std::atoi(argv[2])) : 100;
  AviReader reader;
  if (!reader.openFile(argv[1]) || reader.frameCount() <= 0) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 1;
  }
  std::vector<uint16_t> pixels(static_cast<size_t>(reader.width()) * reader.height());
  PixelBuffer frame;
  frame.pixels = reinterpret_cast<uint8_t*>(pixels.data());
  frame.width = reader.width();
  frame.height = reader.height();
  frame.pitch = reader.width() * 2;
  frame.bitsPerPixel = 16;
  // One frame period of the game's clock between frames when paced.
  constexpr auto kPeriod = std::chrono::milliseconds(66);
  int next = 0;
  auto run = [&](bool paced) {
    const double start = threadCpuMs();
    for (int i = 0; i < frames; ++i) {
      reader.readFrame(next, frame);
      next = (next + 1) % reader.frameCount();
      if (paced) std::this_thread::sleep_for(kPeriod);
    }
    return (threadCpuMs() - start) / frames;
  };
  run(false);  // decoder and caches warmed once
  const double backToBack = run(false);
  const double paced = run(true);
  std::printf("decode per frame: back to back %.3f ms CPU, at 15 frames a second %.3f ms CPU, ratio %.2f\n",
              backToBack, paced, paced / backToBack);
  return 0;
}
