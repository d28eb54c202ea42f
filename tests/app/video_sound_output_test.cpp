/*
 * Plays a generated three-second video through the sound system into SDL's disk output, drawing at
 * a fixed tick. It then compares the frame shown with the sound played, and reads the raw output
 * to see that the tone arrived.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "app/system_video_sound.h"
#include "media/avi_source.h"
#include "media_fixtures.h"
#include "platform/sound_system.h"

namespace {

// A video with sound played on the real mixer into SDL's disk output at the game's tick rate:
// the sound reaches the output and the picture keeps within a few frames of it.
TEST(SystemVideoSound, VideoPlaysInStepWithItsSoundOnTheDevice) {
  const std::string path = makeWithFfmpeg(
      "tone_video.avi",
      "-f lavfi -i testsrc=size=32x24:rate=15 -f lavfi -i sine=frequency=600:sample_rate=22050 "
      "-frames:v 45 -t 3 -c:v msvideo1 -c:a pcm_s16le");
  ASSERT_FALSE(path.empty());
  const std::string output = fixtureDir() + "/disk-audio.raw";
  const char* driver = std::getenv("SDL_AUDIODRIVER");
  const std::string previousDriver = driver ? driver : "";
  // The driver has to be chosen before the device is opened; the variable is set back straight
  // after, whether or not opening worked.
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
  SoundSystem sounds;
  const bool device = sounds.openDevice(nullptr);
  setenv("SDL_AUDIODRIVER", previousDriver.c_str(), 1);
  if (!device) GTEST_SKIP() << "SDL has no disk output here";

  SystemVideoSound videoSound(sounds);
  AviSource video(&videoSound);
  ASSERT_TRUE(video.open(path.c_str()));
  ASSERT_TRUE(video.audioReady());
  video.setPlaying(true);
  OwnedBuffer picture(32, 24);
  const auto start = std::chrono::steady_clock::now();
  for (int tick = 1; tick <= 18; ++tick) {
    // Each wake-up is measured from the start, so a late tick does not delay the later ones. The
    // last falls at 18 * 66 = 1188 ms, well inside the video.
    std::this_thread::sleep_until(start + std::chrono::milliseconds(66 * tick));
    video.draw(picture.buffer);
  }
  // Turns played bytes into frames at 15 per second: at 44100 bytes per second, 22050 bytes give 7
  // after rounding down.
  const int64_t heard = static_cast<int64_t>(video.playedBytes()) * 15 / video.bytesPerSecond();
  EXPECT_GT(heard, 5);
  EXPECT_LE(std::abs(video.currentFrame() - heard), 4 + video.step());
  sounds.releaseAll();
  const std::vector<uint8_t> written = readFileBytes(output);
  int loud = 0;
  for (size_t i = 0; i + 1 < written.size(); i += 2) {
    // Joins two bytes into a signed 16-bit sample, low byte first.
    const int16_t sample = static_cast<int16_t>(written[i] | (written[i + 1] << 8));
    loud += std::abs(sample) > 1000;
  }
  EXPECT_GT(loud, 1000);
}

}  // namespace
