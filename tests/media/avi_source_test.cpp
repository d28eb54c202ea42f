#include "media/avi_source.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fake_video_sound.h"
#include "media/picture_codes.h"
#include "media/picture_scaling.h"
#include "media_fixtures.h"

namespace {

// 200 frames at 15 a second, with 8-bit sound at 8000 bytes a second for its whole length.
std::string videoWithSound() {
  return makeWithFfmpeg("long_u8.avi",
                        "-f lavfi -i testsrc=size=32x24:rate=15 -f lavfi -i sine=sample_rate=8000 "
                        "-frames:v 200 -t 13.34 -c:v msvideo1 -c:a pcm_u8");
}

std::string silentVideo() {
  return makeWithFfmpeg("silent100.avi",
                        "-f lavfi -i testsrc=size=32x24:rate=15 -frames:v 100 -c:v msvideo1");
}

TEST(AviSource, SilentVideoAdvancesOneFramePerTickAndLoops) {
  const std::string path = silentVideo();
  ASSERT_FALSE(path.empty());
  FakeSoundOutput sound;
  AviSource video(&sound);
  ASSERT_TRUE(video.open(path.c_str()));
  EXPECT_EQ(video.frameCount(), 100);
  EXPECT_FALSE(video.audioReady());
  EXPECT_EQ(sound.last, nullptr);
  video.setPlaying(true);
  OwnedBuffer picture(32, 24);
  for (int tick = 1; tick <= 99; ++tick) {
    video.draw(picture.buffer);
    ASSERT_EQ(video.currentFrame(), tick);
    ASSERT_EQ(video.step(), 1);
  }
  // The tick that shows frame 99 decodes frame 0; the next one shows it.
  video.draw(picture.buffer);
  EXPECT_EQ(video.currentFrame(), 0);
  OwnedBuffer first(32, 24);
  AviReader reader;
  ASSERT_TRUE(reader.openFile(path.c_str()));
  ASSERT_TRUE(reader.readFrame(0, first.buffer));
  video.draw(picture.buffer);
  EXPECT_EQ(picture.storage, first.storage);
}

TEST(AviSource, PausedVideoKeepsDrawingTheSameFrame) {
  const std::string path = silentVideo();
  AviSource video(nullptr);
  ASSERT_TRUE(video.open(path.c_str()));
  OwnedBuffer a(32, 24), b(32, 24);
  video.draw(a.buffer);
  video.draw(b.buffer);
  EXPECT_EQ(video.currentFrame(), 0);
  EXPECT_EQ(a.storage, b.storage);
  video.command(kPlayOn, 0);
  video.draw(a.buffer);
  video.command(kPlayOff, 0);
  video.draw(a.buffer);
  video.draw(b.buffer);
  EXPECT_EQ(video.currentFrame(), 1);
  EXPECT_EQ(a.storage, b.storage);
}

// While the video plays, frames go straight onto a picture of its own size and pass the surface
// by; the picture shows every frame in turn, and a preview asked for on the way shows the frame
// of the moment, as does a picture of another size.
TEST(AviSource, FramesGoStraightOntoThePictureAndThePreviewCatchesUp) {
  const std::string path = silentVideo();
  AviSource video(nullptr);
  ASSERT_TRUE(video.open(path.c_str()));
  AviReader reader;
  ASSERT_TRUE(reader.openFile(path.c_str()));
  auto frame = [&](int n) {
    OwnedBuffer out(32, 24);
    EXPECT_TRUE(reader.readFrame(n, out.buffer));
    return out.storage;
  };
  constexpr size_t kDibHeader = 40;  // the bitmap's information header
  auto preview = [&] {
    std::vector<uint8_t> dib(kDibHeader + 32 * 24 * 4);
    writePreviewHeader(dib.data(), 32, 24);
    video.preview(dib.data());
    std::vector<Pixel16> pixels;
    for (size_t i = kDibHeader; i < dib.size(); i += 4) {
      const uint32_t c = dib[i] | dib[i + 1] << 8 | dib[i + 2] << 16;
      pixels.push_back(pixelFromChannels(c >> 16 & 0xFF, c >> 8 & 0xFF, c & 0xFF));
    }
    return pixels;
  };
  video.setPlaying(true);
  OwnedBuffer picture(32, 24);
  for (int tick = 0; tick < 6; ++tick) {
    video.draw(picture.buffer);
    ASSERT_EQ(picture.storage, frame(tick)) << tick;
  }
  EXPECT_EQ(preview(), frame(6));
  video.draw(picture.buffer);
  EXPECT_EQ(picture.storage, frame(6));
  OwnedBuffer doubled(64, 48);
  video.draw(doubled.buffer);
  EXPECT_EQ(doubled.at(2 * 5, 2 * 7), frame(7)[7 * 32 + 5]);
  video.setPlaying(false);
  video.draw(picture.buffer);
  EXPECT_EQ(picture.storage, frame(8));
  EXPECT_EQ(preview(), frame(8));
}

TEST(AviSource, StretchesTheFrameToAnyPictureSize) {
  const std::string path =
      makeWithFfmpeg("red12.avi", "-f lavfi -i color=c=red:size=12x8:rate=15 -t 1 -c:v msvideo1");
  ASSERT_FALSE(path.empty());
  AviSource video(nullptr);
  ASSERT_TRUE(video.open(path.c_str()));
  for (auto [w, h] : {std::pair{1, 1}, std::pair{7, 5}, std::pair{640, 480}, std::pair{33, 100}}) {
    OwnedBuffer picture(w, h, 0);
    video.draw(picture.buffer);
    for (Pixel16 p : picture.storage)
      ASSERT_EQ(p & 0xF800, 0xF800) << w << "x" << h;
  }
}

TEST(AviSource, StepFollowsTheSoundClock) {
  const std::string path = videoWithSound();
  ASSERT_FALSE(path.empty());
  FakeSoundOutput sound;
  AviSource video(&sound);
  ASSERT_TRUE(video.open(path.c_str()));
  ASSERT_TRUE(video.audioReady());
  ASSERT_NE(sound.last, nullptr);
  EXPECT_EQ(video.bytesPerSecond(), 8000u);
  EXPECT_EQ(sound.last->size(), 5u * 8000u);
  EXPECT_TRUE(sound.last->playing);
  video.setPlaying(true);
  OwnedBuffer picture(32, 24);

  // The sound runs a second per tick: the picture lags, and the step grows by one a tick to 15.
  int previous = 1;
  for (int tick = 0; tick < 40 && video.currentFrame() + video.step() < video.frameCount(); ++tick) {
    sound.last->play(8000);
    video.draw(picture.buffer);
    EXPECT_LE(video.step() - previous, 1);
    previous = video.step();
  }
  EXPECT_EQ(previous, 15);

  // Restart from the loop, then stall the sound: the step falls back to 1.
  while (video.currentFrame() != 0) {
    sound.last->play(8000);
    video.draw(picture.buffer);
  }
  EXPECT_EQ(video.step(), 1);
  for (int tick = 0; tick < 10; ++tick) {
    sound.last->play(8000 * 3 / 15);
    video.draw(picture.buffer);
  }
  EXPECT_GT(video.step(), 1);
  for (int tick = 0; tick < 20; ++tick)
    video.draw(picture.buffer);
  EXPECT_EQ(video.step(), 1);
}

TEST(AviSource, SoundComesBackAtTheWholeSecondOfTheNextFrame) {
  const std::string path = videoWithSound();
  FakeSoundOutput sound;
  AviSource video(&sound);
  ASSERT_TRUE(video.open(path.c_str()));
  ASSERT_TRUE(video.audioReady());
  video.setPlaying(true);
  OwnedBuffer picture(32, 24);
  while (video.nextFrame() < 40) {
    sound.last->play(8000 / 15);
    video.draw(picture.buffer);
  }
  ASSERT_EQ(video.nextFrame(), 40);
  video.command(kSoundOff, 0);
  EXPECT_FALSE(sound.last->playing);
  EXPECT_EQ(video.muteLevel(), -1);
  video.command(kSoundOn, 0);
  EXPECT_EQ(video.muteLevel(), 0);
  EXPECT_TRUE(sound.last->playing);
  EXPECT_EQ(video.readBytes(), 2u * 8000u + 5u * 8000u);
  EXPECT_EQ(video.playedBytes(), 2u * 8000u);
  // The buffer now starts with the sound of frame 30.
  AviReader reader;
  ASSERT_TRUE(reader.openFile(path.c_str()));
  std::vector<uint8_t> expected(64);
  ASSERT_EQ(reader.readAudio(16000, 64, expected.data(), 64), 64u);
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), sound.last->bytes.begin()));
  sound.last->play(8000 / 15);
  video.draw(picture.buffer);
  EXPECT_EQ(video.step(), 1);
}

TEST(AviSource, SoundShorterThanThePictureEndsAndReturnsAtTheLoop) {
  const std::string path =
      makeWithFfmpeg("short_sound.avi",
                     "-f lavfi -i testsrc=size=32x24:rate=15 -f lavfi -i sine=sample_rate=8000:duration=1 "
                     "-frames:v 45 -c:v msvideo1 -c:a pcm_u8");
  ASSERT_FALSE(path.empty());
  FakeSoundOutput sound;
  AviSource video(&sound);
  ASSERT_TRUE(video.open(path.c_str()));
  ASSERT_TRUE(video.audioReady());
  video.setPlaying(true);
  OwnedBuffer picture(32, 24);
  // The second half of the five-second buffer holds silence, not samples from elsewhere.
  EXPECT_EQ(sound.last->bytes[4 * 8000], 0x80);
  for (int tick = 0; tick < 30; ++tick) {
    sound.last->play(8000 / 15);
    video.draw(picture.buffer);
  }
  EXPECT_TRUE(video.audioEnded());
  EXPECT_FALSE(sound.last->playing);
  const int startsBefore = sound.last->starts;
  while (video.currentFrame() != 0)
    video.draw(picture.buffer);
  EXPECT_FALSE(video.audioEnded());
  EXPECT_TRUE(sound.last->playing);
  EXPECT_EQ(sound.last->starts, startsBefore + 1);
  EXPECT_EQ(video.readBytes(), video.bytesPerSecond() * 5);
}

TEST(AviSource, MutedVideoStaysSilentUntilSoundIsAllowed) {
  const std::string path = videoWithSound();
  FakeSoundOutput sound;
  AviSource video(&sound);
  ASSERT_TRUE(video.open(path.c_str()));
  video.setMute(-1);
  EXPECT_FALSE(sound.last->playing);
  video.setMute(0);
  EXPECT_TRUE(sound.last->playing);
  video.close();
  EXPECT_EQ(video.width(), 0);
  EXPECT_FALSE(video.audioReady());
}

// A private copy of a fixture, for a test that changes the file under a playing video.
std::string copyOfFixture(const std::string& path, const std::string& name) {
  const std::string copy = fixtureDir() + "/" + name;
  writeFileBytes(copy, readFileBytes(path));
  return copy;
}

TEST(AviSource, VideoDeletedWhilePlayingGoesOnFromTheOpenFile) {
  const std::string path = copyOfFixture(videoWithSound(), "deleted_while_playing.avi");
  FakeSoundOutput sound;
  AviSource video(&sound);
  ASSERT_TRUE(video.open(path.c_str()));
  video.setPlaying(true);
  OwnedBuffer picture(32, 24);
  for (int tick = 0; tick < 5; ++tick)
    video.draw(picture.buffer);
  ASSERT_TRUE(std::filesystem::remove(path));
  // The open file stays readable after its name is gone: the video plays on through its loop.
  bool looped = false;
  for (int tick = 0; tick < 400 && !looped; ++tick) {
    sound.last->play(8000 / 15);
    video.draw(picture.buffer);
    looped = video.currentFrame() == 0;
  }
  EXPECT_TRUE(looped);
}

TEST(AviSource, VideoCutWhilePlayingStopsAtTheCutAndReopensShorter) {
  const std::string path = copyOfFixture(videoWithSound(), "cut_while_playing.avi");
  const uintmax_t size = std::filesystem::file_size(path);
  FakeSoundOutput sound;
  AviSource video(&sound);
  ASSERT_TRUE(video.open(path.c_str()));
  ASSERT_TRUE(video.audioReady());
  ASSERT_EQ(video.frameCount(), 200);
  video.setPlaying(true);
  OwnedBuffer picture(32, 24);
  for (int tick = 0; tick < 10; ++tick) {
    sound.last->play(8000 / 15);
    video.draw(picture.buffer);
  }
  std::filesystem::resize_file(path, size / 3);

  // The frames beyond the cut cannot be read: the picture stops on the last frame that was,
  // and drawing goes on without touching it.
  for (int tick = 0; tick < 400; ++tick) {
    sound.last->play(8000 / 15);
    video.draw(picture.buffer);
  }
  const int stoppedAt = video.currentFrame();
  EXPECT_GT(stoppedAt, 10);
  EXPECT_LT(stoppedAt, 200);
  const std::vector<Pixel16> still = picture.storage;
  for (int tick = 0; tick < 5; ++tick) {
    sound.last->play(8000 / 15);
    video.draw(picture.buffer);
  }
  EXPECT_EQ(video.currentFrame(), stoppedAt);
  EXPECT_EQ(picture.storage, still);

  // Opened again, the shorter file plays what it still holds from its first frame.
  video.close();
  ASSERT_TRUE(video.open(path.c_str()));
  EXPECT_GT(video.frameCount(), 0);
  EXPECT_LT(video.frameCount(), 200);
  video.setPlaying(true);
  video.draw(picture.buffer);
  EXPECT_EQ(video.currentFrame(), 1);
}

// Emptied under the game, the file opens no more: the sound cannot start again from it, and the
// picture stays on the last frame it showed while sound and animation are switched about.
TEST(AviSource, VideoEmptiedWhilePlayingStaysOnItsLastFrame) {
  const std::string path = copyOfFixture(videoWithSound(), "emptied_while_playing.avi");
  FakeSoundOutput sound;
  AviSource video(&sound);
  ASSERT_TRUE(video.open(path.c_str()));
  ASSERT_TRUE(video.audioReady());
  video.setPlaying(true);
  OwnedBuffer picture(32, 24);
  for (int tick = 0; tick < 10; ++tick) {
    sound.last->play(8000 / 15);
    video.draw(picture.buffer);
  }
  std::filesystem::resize_file(path, 0);
  for (int round = 0; round < 3; ++round) {
    video.command(kSoundOff, 0);
    video.command(kSoundOn, 0);
    for (int tick = 0; tick < 100; ++tick) {
      sound.last->play(8000 / 15);
      video.draw(picture.buffer);
    }
  }
  const std::vector<Pixel16> still = picture.storage;
  video.command(kSoundOff, 0);
  video.command(kSoundOn, 0);
  for (int tick = 0; tick < 5; ++tick)
    video.draw(picture.buffer);
  EXPECT_EQ(picture.storage, still);
  EXPECT_NE(still, std::vector<Pixel16>(still.size(), 0x1234));
}

}  // namespace
