// Videos of every container through the one video source: they play, loop, give their sound,
// keep the game's clock at any frame rate and go on when damaged.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fake_video_sound.h"
#include "media/avi_reader.h"
#include "media/avi_source.h"
#include "media_fixtures.h"

namespace {

const std::string kMotion = "-f lavfi -i testsrc=size=64x48:rate=30 ";
const std::string kTone = "-f lavfi -i sine=frequency=440:sample_rate=48000 ";

struct ClipCase {
  const char* name;
  std::string arguments;
  bool sound;
};

std::vector<ClipCase> clipCases() {
  return {
      {"h264_aac.mp4", kMotion + kTone + "-t 2 -c:v libx264 -g 15 -pix_fmt yuv420p -c:a aac", true},
      {"vp9_opus.webm", kMotion + kTone + "-t 2 -c:v libvpx-vp9 -deadline realtime -g 15 -c:a libopus", true},
      {"theora_vorbis.ogv", kMotion + kTone + "-t 2 -c:v libtheora -g 15 -c:a libvorbis", true},
      {"h264_mp3.ts", kMotion + kTone + "-t 2 -c:v libx264 -g 15 -c:a libmp3lame -f mpegts", true},
      {"loop.gif", kMotion + "-t 2", false},
  };
}

class Clips : public ::testing::TestWithParam<ClipCase> {};

// Two seconds on the game's clock are 30 frames; every tick shows a new picture, the last tick
// goes back to the first frame, and a second pass shows what the first did.
TEST_P(Clips, PlayLoopAndSound) {
  const ClipCase& c = GetParam();
  const std::string path = makeWithFfmpeg(c.name, c.arguments);
  ASSERT_FALSE(path.empty());
  FakeSoundOutput sound;
  AviSource video(&sound);
  ASSERT_TRUE(video.open(path.c_str(), VideoContainer::kAny));
  EXPECT_EQ(video.width(), 64);
  EXPECT_EQ(video.height(), 48);
  EXPECT_NEAR(video.frameCount(), 30, 1);
  video.setPlaying(true);
  OwnedBuffer picture(64, 48);
  std::vector<std::vector<Pixel16>> firstPass;
  for (int tick = 0; tick < video.frameCount(); ++tick) {
    video.draw(picture.buffer);
    firstPass.push_back(picture.storage);
  }
  EXPECT_EQ(video.currentFrame(), 0);
  int changes = 0;
  for (size_t i = 1; i < firstPass.size(); ++i)
    changes += firstPass[i] != firstPass[i - 1];
  EXPECT_GT(changes, static_cast<int>(firstPass.size()) * 3 / 4);
  for (size_t tick = 0; tick < firstPass.size(); ++tick) {
    video.draw(picture.buffer);
    ASSERT_EQ(picture.storage, firstPass[tick]) << "second pass, tick " << tick;
  }

  ASSERT_EQ(video.audioReady(), c.sound);
  if (!c.sound) return;
  EXPECT_EQ(sound.format.formatTag, 1);
  EXPECT_EQ(sound.format.bitsPerSample, 16);
  EXPECT_EQ(sound.format.samplesPerSec, 48000u);
  // The buffer was filled from the start with the tone (of an eighth of full scale), not silence.
  const auto* samples = reinterpret_cast<const int16_t*>(sound.last->bytes.data());
  const size_t second = 48000u * sound.format.channels;
  int loud = 0;
  for (size_t i = 0; i < second; ++i)
    loud += samples[i] > 2500 || samples[i] < -2500;
  EXPECT_GT(loud, static_cast<int>(second / 10));
}

INSTANTIATE_TEST_SUITE_P(Containers, Clips, ::testing::ValuesIn(clipCases()), [](const auto& test) {
  std::string name = test.param.name;
  std::replace(name.begin(), name.end(), '.', '_');
  return name;
});

// A 60 fps clip whose frame k has the grey level 4 k: frame n of the game's clock is the clip's
// frame 4 n, so each tick steps four of its frames; seeking back finds the same.
TEST(AnyVideo, SixtyFramesASecondStepFourFramesATick) {
  const std::string path = makeWithFfmpeg(
      "grey60.mkv",
      "-f lavfi -i nullsrc=size=16x16:rate=60,format=gray,geq=lum='4*N' -frames:v 60 -c:v ffv1");
  ASSERT_FALSE(path.empty());
  AviReader reader;
  ASSERT_TRUE(reader.openFile(path.c_str(), VideoContainer::kAny));
  ASSERT_EQ(reader.frameCount(), 15);
  for (int n : {0, 1, 2, 3, 7, 14, 5, 0, 13}) {
    OwnedBuffer frame(16, 16);
    ASSERT_TRUE(reader.readFrame(n, frame.buffer)) << n;
    const int red = (frame.at(8, 8) >> 11) << 3;
    EXPECT_NEAR(red, 16 * n, 8) << n;
  }
}

// A frame far larger than the picture is scaled straight onto it; the reader keeps frames of a
// picture over 1920 x 1088 at that size.
TEST(AnyVideo, LargeFramesAreScaledDown) {
  const std::string path = makeWithFfmpeg(
      "large.mkv", "-f lavfi -i color=c=blue:size=3840x2160:rate=15 -t 1 -c:v libx264 -preset ultrafast");
  ASSERT_FALSE(path.empty());
  AviSource video(nullptr);
  ASSERT_TRUE(video.open(path.c_str(), VideoContainer::kAny));
  EXPECT_LE(static_cast<int64_t>(video.width()) * video.height(), 1920 * 1088);
  EXPECT_NEAR(video.width() * 9.0 / video.height(), 16.0, 0.1);
  video.setPlaying(true);
  OwnedBuffer picture(320, 180);
  for (int tick = 0; tick < 20; ++tick)
    video.draw(picture.buffer);
  for (int y : {0, 90, 179})
    for (int x : {0, 160, 319})
      EXPECT_EQ(picture.at(x, y) & 0xF800, 0) << x << "," << y;
  EXPECT_GT(picture.at(160, 90) & 0x1F, 0x18);
}

// Copies cut short or with bytes zeroed in the middle open or fail cleanly; what opens plays
// through two passes without stopping, its picture always a decoded one.
TEST(AnyVideo, DamagedClipsKeepGoing) {
  int opened = 0;
  for (const ClipCase& c : {clipCases()[0], clipCases()[1], clipCases()[3]}) {
    // The movie's index goes first, so that its first half still opens.
    const bool movie = std::string(c.name).ends_with(".mp4");
    const std::string path =
        makeWithFfmpeg(std::string("fast_") + c.name, c.arguments + (movie ? " -movflags +faststart" : ""));
    ASSERT_FALSE(path.empty());
    const std::vector<uint8_t> bytes = readFileBytes(path);
    std::vector<uint8_t> zeroed = bytes;
    std::fill(zeroed.begin() + zeroed.size() / 2, zeroed.begin() + zeroed.size() / 2 + 2000, 0);
    const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + bytes.size() / 2);
    for (const auto& damaged : {zeroed, cut}) {
      const std::string copy = fixtureDir() + "/damaged_" + c.name;
      writeFileBytes(copy, damaged);
      FakeSoundOutput sound;
      AviSource video(&sound);
      if (!video.open(copy.c_str(), VideoContainer::kAny)) continue;
      ++opened;
      video.setPlaying(true);
      OwnedBuffer picture(64, 48);
      int passes = 0;
      for (int tick = 0; tick < 4 * video.frameCount() && passes < 2; ++tick) {
        if (sound.last) sound.last->play(48000 * 4 / 15);
        video.draw(picture.buffer);
        passes += video.currentFrame() == 0;
      }
      EXPECT_EQ(passes, 2) << c.name << (damaged.size() == bytes.size() ? " zeroed" : " cut");
      EXPECT_NE(picture.storage, std::vector<Pixel16>(picture.storage.size(), 0x1234)) << c.name;
    }
  }
  EXPECT_EQ(opened, 6);
}

}  // namespace
