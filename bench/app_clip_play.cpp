// Plays a video of the player's own as the game does, for the play benchmark while the game
// itself cannot be started with a file: the picture source opens it by its content, the real
// sound system plays its sound, and every 66 ms tick draws the current frame into a picture of
// the size the game gives it on its 800 x 600 board, then advances. Runs until killed or for
// the given seconds, then prints its peak resident memory in megabytes.
//   app_clip_play <clip> [seconds, default 25] [picture width, default 760]
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "app/system_video_sound.h"
#include "core/pixel_buffer.h"
#include "media/avi_source.h"
#include "media/picture_source.h"
#include "platform/sound_system.h"

namespace {

constexpr long kTickNanoseconds = 66'000'000;

long peakResidentKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: app_clip_play <clip> [seconds] [picture width]\n");
    return 2;
  }
  const double seconds = argc > 2 ? std::atof(argv[2]) : 25.0;
  const int pictureWidth = argc > 3 ? std::atoi(argv[3]) : 760;
  SoundSystem sounds;
  sounds.openDevice(nullptr);
  SystemVideoSound videoSound(sounds);
  PictureSource source(nullptr, nullptr, &videoSound);
  if (!source.open(argv[1], 0)) {
    std::fprintf(stderr, "cannot play %s: %s\n", argv[1], source.lastError().c_str());
    return 1;
  }
  source.control(0x00504F4E, 0);  // PON: the animation plays
  source.control(0x53745374, 1);  // StSt
  const int pictureHeight = static_cast<int>(static_cast<int64_t>(pictureWidth) * source.naturalHeight() /
                                             std::max<uint32_t>(source.naturalWidth(), 1));
  std::vector<uint16_t> pixels(static_cast<size_t>(pictureWidth) * pictureHeight);
  PixelBuffer picture;
  picture.pixels = reinterpret_cast<uint8_t*>(pixels.data());
  picture.width = pictureWidth;
  picture.height = pictureHeight;
  picture.pitch = pictureWidth * 2;
  picture.bitsPerPixel = 16;
  timespec next;
  clock_gettime(CLOCK_MONOTONIC, &next);
  const long ticks = static_cast<long>(seconds * 1e9 / kTickNanoseconds);
  long moved = 0;  // ticks on which the video went on to another frame
  for (long tick = 0; tick < ticks; ++tick) {
    const int32_t before = source.video() ? source.video()->currentFrame() : -1;
    source.draw(picture);
    if (source.video() && source.video()->currentFrame() != before) ++moved;
    next.tv_nsec += kTickNanoseconds;
    if (next.tv_nsec >= 1'000'000'000) {
      next.tv_nsec -= 1'000'000'000;
      ++next.tv_sec;
    }
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
  }
  std::printf("%.1f\n", peakResidentKilobytes() / 1024.0);
  std::fprintf(stderr, "app_clip_play: %ld of %ld ticks showed a new frame\n", moved, ticks);
  return 0;
}
