#include "media/avi_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "media_fixtures.h"

namespace {

const std::string kMotion = "-f lavfi -i testsrc=size=64x48:rate=15 ";
const std::string kTone = "-f lavfi -i sine=frequency=440:sample_rate=11025 ";

struct CodecCase {
  const char* name;
  std::string arguments;
  uint16_t channels;
  uint16_t bits;
};

std::vector<CodecCase> codecCases() {
  return {
      {"msvideo1_u8.avi", kMotion + kTone + "-t 2 -c:v msvideo1 -c:a pcm_u8", 1, 8},
      {"cinepak_s16.avi", kMotion + kTone + "-t 2 -c:v cinepak -c:a pcm_s16le -ac 2", 2, 16},
      {"mjpeg_adpcm.avi", kMotion + kTone + "-t 2 -c:v mjpeg -c:a adpcm_ms", 1, 16},
      {"mpeg4_mp3.avi", kMotion + kTone + "-t 2 -c:v mpeg4 -g 10 -c:a libmp3lame", 1, 16},
      {"pal8_u8.avi", kMotion + kTone + "-t 2 -c:v rawvideo -pix_fmt pal8 -c:a pcm_u8", 1, 8},
      // Six channels are mixed down to the two the sound system plays.
      {"six_s16.avi", kMotion + kTone + "-t 2 -c:v msvideo1 -c:a pcm_s16le -ac 6", 2, 16},
  };
}

std::vector<Pixel16> frameAt(AviReader& reader, int n) {
  OwnedBuffer out(reader.width(), reader.height(), 0x5555);
  if (!reader.readFrame(n, out.buffer)) return {};
  return out.storage;
}

// The same frame converted straight into a buffer padded as the reader asks, or into one a row
// short of that room (which must take the frame through the reader's own buffer); returned
// without the padding.
std::vector<Pixel16> paddedFrameAt(AviReader& reader, int n, bool roomForAllRows = true) {
  const int pitch = reader.paddedPitch();
  const int rows = reader.paddedRows() - (roomForAllRows ? 0 : 1);
  std::vector<Pixel16> storage(static_cast<size_t>(pitch / 2) * rows, 0x5555);
  PixelBuffer buffer;
  buffer.pixels = reinterpret_cast<uint8_t*>(storage.data());
  buffer.width = reader.width();
  buffer.height = reader.height();
  buffer.pitch = pitch;
  if (!reader.readFrame(n, buffer, storage.size() * sizeof(Pixel16))) return {};
  std::vector<Pixel16> frame;
  for (int y = 0; y < buffer.height; ++y)
    frame.insert(frame.end(), buffer.row16(y), buffer.row16(y) + buffer.width);
  return frame;
}

class AviCodecs : public ::testing::TestWithParam<CodecCase> {};

// Frames reached by seeking backwards and jumping ahead equal the ones decoded in order, and the
// sound read at scattered positions equals the sound read from the start.
TEST_P(AviCodecs, RandomAccessMatchesSequentialDecoding) {
  const CodecCase& c = GetParam();
  const std::string path = makeWithFfmpeg(c.name, c.arguments);
  ASSERT_FALSE(path.empty());
  AviReader reader;
  ASSERT_TRUE(reader.openFile(path.c_str()));
  EXPECT_EQ(reader.width(), 64);
  EXPECT_EQ(reader.height(), 48);
  const int count = reader.frameCount();
  ASSERT_NEAR(count, 30, 2);

  std::vector<std::vector<Pixel16>> frames;
  for (int n = 0; n < count; ++n) {
    frames.push_back(frameAt(reader, n));
    ASSERT_FALSE(frames.back().empty()) << "frame " << n;
  }
  EXPECT_NE(frames[0], frames[15]);
  for (int n : {29, 3, 17, 16, 0, 28, 1})
    EXPECT_EQ(frameAt(reader, n), frames[n]) << "frame " << n;
  EXPECT_EQ(paddedFrameAt(reader, 5), frames[5]);
  EXPECT_EQ(paddedFrameAt(reader, 6, false), frames[6]);
  EXPECT_TRUE(frameAt(reader, count).empty());
  EXPECT_TRUE(frameAt(reader, -1).empty());

  ASSERT_TRUE(reader.hasAudio());
  const WaveFormat& wave = reader.audioFormat();
  EXPECT_EQ(wave.formatTag, 1);
  EXPECT_EQ(wave.channels, c.channels);
  EXPECT_EQ(wave.bitsPerSample, c.bits);
  EXPECT_EQ(wave.samplesPerSec, 11025u);
  EXPECT_EQ(reader.audioSampleSize(), c.channels * c.bits / 8u);
  EXPECT_EQ(wave.avgBytesPerSec, 11025u * reader.audioSampleSize());
  EXPECT_NEAR(static_cast<double>(reader.audioLength()), 22050.0, 2000.0);

  const uint32_t size = reader.audioSampleSize();
  const uint32_t length = reader.audioLength();
  std::vector<uint8_t> whole(static_cast<size_t>(length) * size);
  uint32_t got = 0;
  while (got < whole.size()) {
    const uint32_t n = reader.readAudio(got / size, 1000, whole.data() + got, whole.size() - got);
    if (n == 0) break;
    got += n;
  }
  EXPECT_GT(got, whole.size() * 9 / 10);
  for (uint32_t first : {11025u, 100u, 20000u, 0u, 5513u}) {
    if (first + 500 > got / size) continue;
    std::vector<uint8_t> part(500 * size);
    ASSERT_EQ(reader.readAudio(first, 500, part.data(), part.size()), part.size()) << first;
    EXPECT_EQ(0, std::memcmp(part.data(), whole.data() + first * size, part.size())) << first;
  }
}

INSTANTIATE_TEST_SUITE_P(Codecs, AviCodecs, ::testing::ValuesIn(codecCases()),
                         [](const auto& test) { return std::string(test.param.name).substr(0, 6); });

TEST(AviReader, ConvertsColoursToRgb565AtOddSizes) {
  struct Case {
    const char* name;
    const char* format;
    Pixel16 expected;
  };
  for (const Case& c : {Case{"red_bgr24.avi", "bgr24", 0xF800}, Case{"blue_pal8.avi", "pal8", 0x001F},
                        Case{"green_rgb24.avi", "rgb24", 0x07E0}}) {
    const std::string color = std::string(c.expected == 0xF800   ? "red"
                                          : c.expected == 0x001F ? "blue"
                                                                 : "lime");
    const std::string path = makeWithFfmpeg(
        c.name, "-f lavfi -i color=c=" + color +
                    ":size=32x16:rate=15 -t 1 -vf scale=33:17 -c:v rawvideo -pix_fmt " + c.format);
    ASSERT_FALSE(path.empty()) << c.name;
    AviReader reader;
    ASSERT_TRUE(reader.openFile(path.c_str())) << c.name;
    EXPECT_EQ(reader.width(), 33);
    EXPECT_EQ(reader.height(), 17);
    EXPECT_FALSE(reader.hasAudio());
    for (const std::vector<Pixel16>& frame : {frameAt(reader, 7), paddedFrameAt(reader, 8)}) {
      ASSERT_EQ(frame.size(), 33u * 17u) << c.name;
      for (Pixel16 p : frame)
        ASSERT_EQ(p, c.expected) << c.name;
    }
  }
}

TEST(AviReader, RefusesWhatIsNoVideo) {
  AviReader reader;
  EXPECT_FALSE(reader.openFile("/nonexistent/clip.avi"));
  EXPECT_FALSE(reader.openFile(""));
  const std::string empty = fixtureDir() + "/empty.avi";
  writeFileBytes(empty, {});
  EXPECT_FALSE(reader.openFile(empty.c_str()));
  const std::string wav = makeWithFfmpeg("tone.avi", kTone + "-t 1 -c:a pcm_u8");
  ASSERT_FALSE(wav.empty());
  EXPECT_FALSE(reader.openFile(wav.c_str()));
  EXPECT_FALSE(reader.isOpen());
  EXPECT_EQ(reader.width(), 0);
  const uint8_t garbage[64] = {'R', 'I', 'F', 'F', 1, 2, 3, 4, 'A', 'V', 'I', ' '};
  EXPECT_FALSE(reader.openMemory(garbage, sizeof garbage));
}

// A frame the reader cannot deliver is refused with the reason, not reported as delivered:
// frames outside the clip, a buffer of no size, and a size the scaler cannot convert to.
TEST(AviReader, FramesItCannotDeliverAreRefusedWithAReason) {
  const std::string path = makeWithFfmpeg("msvideo1_u8.avi", codecCases()[0].arguments);
  ASSERT_FALSE(path.empty());
  AviReader reader;
  ASSERT_TRUE(reader.openFile(path.c_str()));
  struct Case {
    int frame;
    int width;
    int height;
    const char* reason;
  };
  for (const Case& c : {Case{-1, 64, 48, "no such frame"}, Case{30, 64, 48, "no such frame"},
                        Case{0, 0, 48, "no buffer to deliver into"},
                        Case{0, 1, 1 << 24, "no scaler for the frame at that size"}}) {
    OwnedBuffer out(c.width, c.height, 0x5555);
    EXPECT_FALSE(reader.readFrame(c.frame, out.buffer)) << c.reason;
    EXPECT_STREQ(reader.frameReason(), c.reason);
  }
  OwnedBuffer out(64, 48);
  EXPECT_TRUE(reader.readFrame(3, out.buffer));
  EXPECT_STREQ(reader.frameReason(), "");
}

// A file cut at any byte opens or fails cleanly; what opens delivers what it still holds. A cut
// file has lost its index, so its frames are counted.
TEST(AviReader, FilesCutShortStayUsable) {
  const std::string path = makeWithFfmpeg("msvideo1_u8.avi", codecCases()[0].arguments);
  ASSERT_FALSE(path.empty());
  const std::vector<uint8_t> bytes = readFileBytes(path);
  ASSERT_GT(bytes.size(), 4000u);
  for (size_t cut :
       {size_t{12}, size_t{200}, size_t{1000}, bytes.size() / 3, bytes.size() / 2, bytes.size() - 40}) {
    AviReader reader;
    if (!reader.openMemory(bytes.data(), cut)) continue;
    EXPECT_GT(reader.frameCount(), 0) << cut;
    EXPECT_LE(reader.frameCount(), 30) << cut;
    OwnedBuffer out(reader.width(), reader.height());
    EXPECT_TRUE(reader.readFrame(0, out.buffer)) << cut;
    EXPECT_TRUE(reader.readFrame(reader.frameCount() - 1, out.buffer)) << cut;
    EXPECT_TRUE(reader.readFrame(0, out.buffer)) << cut;
    std::vector<uint8_t> sound(4096);
    reader.readAudio(0, 4096, sound.data(), sound.size());
    reader.readAudio(20000, 4096, sound.data(), sound.size());
  }
  AviReader whole;
  ASSERT_TRUE(whole.openMemory(bytes.data(), bytes.size()));
  EXPECT_EQ(whole.frameCount(), 30);
}

// A file cut short has lost its index: a seek in it would land on any packet, key frame or not.
// Every pass over it, and every step back, shows the frames of the first pass, which are those
// of the whole file.
TEST(AviReader, FileCutShortShowsTheSameFramesOnEveryPass) {
  const std::string path = makeWithFfmpeg("mpeg4_gop.avi", kMotion + "-t 3 -c:v mpeg4 -g 12 -bf 0");
  ASSERT_FALSE(path.empty());
  const std::vector<uint8_t> bytes = readFileBytes(path);
  AviReader whole;
  ASSERT_TRUE(whole.openMemory(bytes.data(), bytes.size()));
  AviReader cut;
  ASSERT_TRUE(cut.openMemory(bytes.data(), bytes.size() * 2 / 3));
  const int count = cut.frameCount();
  ASSERT_GT(count, 20);
  ASSERT_LT(count, whole.frameCount());
  std::vector<std::vector<Pixel16>> first;
  for (int n = 0; n < count; ++n) {
    first.push_back(frameAt(cut, n));
    // The last packet may be cut through.
    if (n < count - 1) {
      ASSERT_EQ(first.back(), frameAt(whole, n)) << "frame " << n << " of " << count;
    }
  }
  for (int n = 0; n < count; ++n)
    ASSERT_EQ(frameAt(cut, n), first[n]) << "second pass, frame " << n;
  for (int n : {count - 1, 17, 5, 14, 13, 2})
    EXPECT_EQ(frameAt(cut, n), first[n]) << "step back to frame " << n;
}

}  // namespace
