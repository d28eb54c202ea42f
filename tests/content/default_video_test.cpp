// The default puzzle's video, played from the start-up package with the program's AVI reader.
#include <gtest/gtest.h>

#include <vector>

#include "media/avi_reader.h"
#include "resource_bytes.h"

namespace {

// Mean difference of the green channel (the widest of 5-6-5) over a rectangle.
double meanDifference(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b, int x0, int y0, int w,
                      int h) {
  int64_t sum = 0;
  for (int y = y0; y < y0 + h; ++y) {
    for (int x = x0; x < x0 + w; ++x) {
      const int ga = (a[y * 640 + x] >> 5) & 0x3F, gb = (b[y * 640 + x] >> 5) & 0x3F;
      sum += std::abs(ga - gb);
    }
  }
  return static_cast<double>(sum) / (w * h);
}

class DefaultVideo : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_package = new QByteArray(builtResource("JIGSAW/175"));
    s_reader = new AviReader;
    s_frames = new std::vector<std::vector<uint16_t>>;
    ASSERT_GT(s_package->size(), 633);
    const uint32_t size = u32At(*s_package, 617), offset = u32At(*s_package, 621);
    ASSERT_LE(static_cast<qsizetype>(offset) + size, s_package->size());
    ASSERT_TRUE(
        s_reader->openMemory(reinterpret_cast<const uint8_t*>(s_package->constData()) + offset, size));
    for (int n = 0; n < s_reader->frameCount(); ++n) {
      std::vector<uint16_t> pixels(640 * 480);
      PixelBuffer target;
      target.pixels = reinterpret_cast<uint8_t*>(pixels.data());
      target.width = 640;
      target.height = 480;
      target.pitch = 1280;
      ASSERT_TRUE(s_reader->readFrame(n, target)) << n;
      s_frames->push_back(std::move(pixels));
    }
  }
  static void TearDownTestSuite() {
    delete s_frames;
    delete s_reader;
    delete s_package;
  }
  static QByteArray* s_package;
  static AviReader* s_reader;
  static std::vector<std::vector<uint16_t>>* s_frames;
};

QByteArray* DefaultVideo::s_package = nullptr;
AviReader* DefaultVideo::s_reader = nullptr;
std::vector<std::vector<uint16_t>>* DefaultVideo::s_frames = nullptr;

TEST_F(DefaultVideo, IsTwelveSecondsOfPicturesWithTheirSound) {
  EXPECT_EQ(s_reader->width(), 640);
  EXPECT_EQ(s_reader->height(), 480);
  EXPECT_EQ(s_reader->frameCount(), 180);
  ASSERT_TRUE(s_reader->hasAudio());
  EXPECT_EQ(s_reader->audioFormat().formatTag, 1);
  EXPECT_EQ(s_reader->audioFormat().samplesPerSec, 22050u);
  // The soundtrack lasts exactly as long as the pictures, so the two loop together.
  EXPECT_EQ(s_reader->audioLength(), 12u * 22050u);
  std::vector<int16_t> samples(22050);
  ASSERT_EQ(s_reader->readAudio(0, 22050, samples.data(), 44100), 44100u);
  int peak = 0;
  for (int16_t s : samples)
    peak = std::max(peak, std::abs(static_cast<int>(s)));
  EXPECT_GT(peak, 3000);
}

TEST_F(DefaultVideo, LoopsWithoutASeam) {
  const auto& frames = *s_frames;
  ASSERT_GE(frames.size(), 2u);
  // Going from the last frame back to the first must look like any ordinary step.
  double largestStep = 0.0;
  for (size_t i = 1; i < frames.size(); ++i)
    largestStep = std::max(largestStep, meanDifference(frames[i - 1], frames[i], 0, 0, 640, 480));
  const double seam = meanDifference(frames.back(), frames.front(), 0, 0, 640, 480);
  EXPECT_GT(largestStep, 0.0);
  EXPECT_LE(seam, largestStep * 1.2);
}

TEST_F(DefaultVideo, MovesInEveryPieceOfTheDefaultGrid) {
  const auto& frames = *s_frames;
  ASSERT_GE(frames.size(), 180u);
  // Every cell of the 7 x 6 grid sees visible change over the loop, so no piece of the
  // start-up puzzle is a still picture.
  for (int row = 0; row < 6; ++row) {
    for (int column = 0; column < 7; ++column) {
      const int x0 = column * 640 / 7, x1 = (column + 1) * 640 / 7;
      const int y0 = row * 480 / 6, y1 = (row + 1) * 480 / 6;
      double most = 0.0;
      for (size_t i = 0; i < frames.size(); i += 15)
        most = std::max(most, meanDifference(frames[0], frames[i], x0, y0, x1 - x0, y1 - y0));
      EXPECT_GT(most, 0.25) << "cell " << column << "," << row;
    }
  }
}

}  // namespace
