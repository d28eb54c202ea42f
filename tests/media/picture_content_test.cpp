// Files whose names choose no kind are taken for what their content is: stills through Qt's
// readers, every video FFmpeg demuxes through the one video source, and a short reason for the
// rest.
#include <zlib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "media/avi_source.h"
#include "media/picture_codes.h"
#include "media/picture_source.h"
#include "media/still_picture.h"
#include "media_fixtures.h"

namespace {

// Ends in a space so that each case can append its options directly.
const std::string kMotion = "-f lavfi -i testsrc=size=32x24:rate=15 ";

std::string copyTo(const std::string& from, const std::string& name) {
  const std::string to = fixtureDir() + "/" + name;
  writeFileBytes(to, readFileBytes(from));
  return to;
}

// The name is also the file ffmpeg writes, so its extension picks the container unless the
// arguments give one with -f. Width and height are the size the source must report.
struct KindCase {
  const char* name;
  std::string arguments;
  uint32_t kind;
  uint32_t width, height;
};

// Fifteen files are each opened twice, under their own name and as a ".jpg" copy. Widths and
// heights differ in each case, so a swapped pair would show.
TEST(PictureContent, OpensEveryKindByItsContent) {
  const std::vector<KindCase> cases = {
      {"shot.png", "-f lavfi -i color=c=red:size=20x10 -frames:v 1", kKindStill, 20, 10},
      {"shot.bmp", "-f lavfi -i color=c=red:size=22x12 -frames:v 1", kKindStill, 22, 12},
      {"shot.tif", "-f lavfi -i color=c=red:size=26x14 -frames:v 1", kKindStill, 26, 14},
      {"shot.webp", "-f lavfi -i color=c=red:size=24x12 -frames:v 1 -c:v libwebp", kKindStill, 24, 12},
      {"anim.gif", kMotion + "-t 1", kKindVideo, 32, 24},
      {"anim.apng", kMotion + "-t 1 -f apng -plays 0", kKindVideo, 32, 24},
      {"h264.mp4", kMotion + "-t 1 -c:v libx264 -pix_fmt yuv420p", kKindVideo, 32, 24},
      {"h265.mov", kMotion + "-t 1 -c:v libx265 -x265-params log-level=none -pix_fmt yuv420p", kKindVideo, 32,
       24},
      {"vp8.webm", kMotion + "-t 1 -c:v libvpx", kKindVideo, 32, 24},
      {"vp9.webm", kMotion + "-t 1 -c:v libvpx-vp9 -deadline realtime", kKindVideo, 32, 24},
      {"av1.mkv", kMotion + "-frames:v 5 -c:v libaom-av1 -cpu-used 8", kKindVideo, 32, 24},
      {"theora.ogv", kMotion + "-t 1 -c:v libtheora", kKindVideo, 32, 24},
      {"h264.ts", kMotion + "-t 1 -c:v libx264 -f mpegts", kKindVideo, 32, 24},
      {"spark.flv", kMotion + "-t 1 -c:v flv1", kKindVideo, 32, 24},
      {"portrait.mp4", "-f lavfi -i testsrc=size=24x48:rate=15 -t 1 -c:v libx264", kKindVideo, 24, 48},
  };
  // One source serves all thirty opens, so a kind, size or reason left over from the previous file
  // would fail the next checks.
  PictureSource source;
  for (const KindCase& c : cases) {
    const std::string made = makeWithFfmpeg(c.name, c.arguments);
    ASSERT_FALSE(made.empty()) << c.name;
    // Named as anything, the content decides; a ".jpg" name falls back to it.
    for (const std::string& path : {made, copyTo(made, std::string("named_") + c.name + ".jpg")}) {
      ASSERT_TRUE(source.open(path.c_str(), 0)) << path << ": " << source.lastError();
      EXPECT_EQ(source.kind(), c.kind) << path;
      EXPECT_EQ(source.naturalWidth(), c.width) << path;
      EXPECT_EQ(source.naturalHeight(), c.height) << path;
      EXPECT_EQ(source.lastError(), "") << path;
      // The target starts filled with 0x1234. If draw wrote nothing, the pixel in the middle would
      // still hold that value.
      OwnedBuffer target(16, 12, 0x1234);
      source.draw(target.buffer);
      EXPECT_NE(target.at(8, 6), 0x1234) << path;
    }
  }
}

// The cases fall into three groups: bytes or paths that give no picture at all, sound files
// without a video stream, and pictures with one side of 16400 pixels. Each refusal must also leave
// the source closed with a width of 0.
TEST(PictureContent, RefusesWithAShortReason) {
  const std::string notes = fixtureDir() + "/notes.txt";
  writeFileBytes(notes,
                 std::vector<uint8_t>{'a', ' ', 'p', 'l', 'a', 'i', 'n', ' ', 't', 'e', 'x', 't', '\n'});
  const std::string empty = fixtureDir() + "/nothing.png";
  writeFileBytes(empty, {});
  const std::string cutPng = fixtureDir() + "/cut.png";
  {
    std::vector<uint8_t> png =
        readFileBytes(makeWithFfmpeg("shot.png", "-f lavfi -i color=c=red:size=20x10 -frames:v 1"));
    // The PNG signature takes 8 bytes and the header chunk 25, so the header ends at byte 33.
    // Thirty bytes keep the stated size but cut into that chunk's checksum.
    png.resize(30);
    writeFileBytes(cutPng, png);
  }
  const std::string tone = "-f lavfi -i sine=sample_rate=8000 -t 1 ";
  // Very long but small in area: 16400 x 8 is 131,200 pixels, so the long side is what these cases
  // put to the test.
  const std::string wide = "-f lavfi -i color=c=red:size=16400x8 -frames:v 1 ";
  struct Case {
    std::string path;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {notes, "not a picture or video the game can cut"},
      {empty, "not a picture or video the game can cut"},
      {cutPng, "not a picture or video the game can cut"},
      {fixtureDir() + "/missing.webm", "not a picture or video the game can cut"},
      {makeWithFfmpeg("song.m4a", tone + "-c:a aac"), "the video has no picture"},
      {makeWithFfmpeg("song.ogg", tone + "-c:a libopus"), "the video has no picture"},
      {makeWithFfmpeg("sound.avi", tone + "-c:a pcm_u8"), "the video has no picture"},
      {makeWithFfmpeg("wide.png", wide), "too large"},
      {makeWithFfmpeg("wide.jpg", wide + "-pix_fmt yuvj420p"), "too large"},
      {makeWithFfmpeg("wide.mkv", wide + "-c:v rawvideo -pix_fmt gray"), "too large"},
      {makeWithFfmpeg("tall.avi",
                      "-f lavfi -i color=c=red:size=4x16400 -frames:v 1 -c:v rawvideo -pix_fmt gray"),
       "too large"},
  };
  PictureSource source;
  for (const Case& c : cases) {
    // An empty path would be refused as well, so a fixture that could not be made is caught here
    // and not taken for the refusal under test.
    ASSERT_FALSE(c.path.empty());
    EXPECT_FALSE(source.open(c.path.c_str(), 0)) << c.path;
    EXPECT_EQ(source.lastError(), c.reason) << c.path;
    EXPECT_FALSE(source.isOpen()) << c.path;
    EXPECT_EQ(source.naturalWidth(), 0u) << c.path;
  }
  // A successful open clears the reason.
  ASSERT_TRUE(source.open(makeWithFfmpeg("shot.png", "").c_str(), 0));
  EXPECT_EQ(source.lastError(), "");
}

// A PNG chunk of the given type and data, with its length and checksum.
std::vector<uint8_t> pngChunk(const char* type, const std::vector<uint8_t>& data) {
  std::vector<uint8_t> chunk;
  // The length counts the data alone, without type and checksum; the 26-byte EXIF block below is
  // written as 0, 0, 0, 26, highest byte first.
  const uint32_t length = static_cast<uint32_t>(data.size());
  for (int shift : {24, 16, 8, 0})
    chunk.push_back(static_cast<uint8_t>(length >> shift));
  // Copies four characters and no terminator, so the type must be at least that long.
  chunk.insert(chunk.end(), type, type + 4);
  chunk.insert(chunk.end(), data.begin(), data.end());
  // The checksum covers type and data but not the length, hence the step over the first four
  // bytes. It has to be computed before its own bytes are appended.
  const uint32_t crc = static_cast<uint32_t>(crc32(0, chunk.data() + 4, static_cast<uInt>(chunk.size() - 4)));
  for (int shift : {24, 16, 8, 0})
    chunk.push_back(static_cast<uint8_t>(crc >> shift));
  return chunk;
}

// An EXIF block in either byte order with one directory entry: the orientation.
std::vector<uint8_t> exifWithOrientation(uint16_t value, bool bigEndian) {
  auto u16 = [&](uint16_t v) {
    return bigEndian ? std::vector<uint8_t>{uint8_t(v >> 8), uint8_t(v)}
                     : std::vector<uint8_t>{uint8_t(v), uint8_t(v >> 8)};
  };
  // The first two letters state the byte order. The 8 at the end is the offset of the directory,
  // which follows directly after these eight bytes.
  std::vector<uint8_t> exif = bigEndian ? std::vector<uint8_t>{'M', 'M', 0, 42, 0, 0, 0, 8}
                                        : std::vector<uint8_t>{'I', 'I', 42, 0, 8, 0, 0, 0};
  // In order: the number of entries, the tag, type 3 for a 16-bit value, a count of one, the
  // value, padding to four bytes, and a zero for no further directory. Orientation 6 gives the
  // value bytes 0, 6, 0, 0 in big-endian order and 6, 0, 0, 0 in the other.
  for (const std::vector<uint8_t>& part :
       {u16(1), u16(0x0112), u16(3),
        bigEndian ? std::vector<uint8_t>{0, 0, 0, 1} : std::vector<uint8_t>{1, 0, 0, 0}, u16(value), u16(0),
        std::vector<uint8_t>{0, 0, 0, 0}}) {
    exif.insert(exif.end(), part.begin(), part.end());
  }
  return exif;
}

// A 20 x 10 PNG, red on its left half and blue on its right, stored with an EXIF orientation:
// read, it stands as the orientation says.
TEST(PictureContent, StillsAreTurnedAsTheirExifSays) {
  const std::string made = makeWithFfmpeg(
      "halves.png",
      "-f lavfi -i color=c=red:size=20x10,drawbox=x=10:y=0:w=10:h=10:c=blue:t=fill -frames:v 1");
  ASSERT_FALSE(made.empty());
  const std::vector<uint8_t> png = readFileBytes(made);
  // Pure red and pure blue in 5-6-5 pixels: the top five bits and the bottom five.
  constexpr Pixel16 kRed = 0xF800, kBlue = 0x001F;
  struct Case {
    uint16_t orientation;
    bool bigEndian;
    uint32_t width, height;
    Pixel16 first, last;  // the pixels at the top left and the bottom right
  };
  // Orientation 6 is a quarter turn clockwise: the red left side becomes the top and 20 x 10
  // becomes 10 x 20. Orientation 8 turns the other way, so blue comes first. The half turn (3) and
  // the mirror image (2) both swap the corners but keep the size. Orientations run from 1 to 8, so
  // 9 must leave the picture as stored.
  for (const Case& c : {Case{1, false, 20, 10, kRed, kBlue}, Case{6, false, 10, 20, kRed, kBlue},
                        Case{6, true, 10, 20, kRed, kBlue}, Case{8, false, 10, 20, kBlue, kRed},
                        Case{3, true, 20, 10, kBlue, kRed}, Case{2, false, 20, 10, kBlue, kRed},
                        Case{9, false, 20, 10, kRed, kBlue}}) {
    std::vector<uint8_t> turned(png.begin(), png.begin() + 33);  // signature and header chunk
    const std::vector<uint8_t> chunk = pngChunk("eXIf", exifWithOrientation(c.orientation, c.bigEndian));
    // Placed between the header and the pixel data, so a reader meets the orientation before any
    // pixels. The rest of the file follows unchanged.
    turned.insert(turned.end(), chunk.begin(), chunk.end());
    turned.insert(turned.end(), png.begin() + 33, png.end());
    StillPicture still;
    ASSERT_TRUE(still.decode(turned.data(), turned.size())) << c.orientation;
    EXPECT_EQ(still.width(), c.width) << c.orientation;
    EXPECT_EQ(still.height(), c.height) << c.orientation;
    const PixelBuffer view = still.view();
    EXPECT_EQ(view.row16(0)[0], c.first) << c.orientation;
    EXPECT_EQ(view.row16(view.height - 1)[view.width - 1], c.last) << c.orientation;
  }
}

// A GIF whose first frame is small but whose logical screen (the picture Qt decodes onto) is
// past the largest picture is refused as too large before anything is decoded.
// The still reader says which step refused the bytes.
TEST(PictureContent, StillsThatDoNotDecodeSayWhy) {
  std::vector<uint8_t> png =
      readFileBytes(makeWithFfmpeg("shot.png", "-f lavfi -i color=c=red:size=20x10 -frames:v 1"));
  // On a shorter file resize(60) would append zeros instead of cutting, and the case would no
  // longer be a truncated PNG.
  ASSERT_GT(png.size(), 60u);
  StillPicture still;
  // A good decode first leaves pixels in the object, so the first refusal below also shows that a
  // failed decode drops the earlier picture.
  ASSERT_TRUE(still.decode(png.data(), png.size()));
  EXPECT_STREQ(still.reason(), "");
  std::vector<uint8_t> spoiled = png;
  // The closing IEND chunk is 12 bytes long. The 18 bytes before it are overwritten, so the header
  // with its size stays readable and the failure comes at the pixels.
  std::fill(spoiled.end() - 30, spoiled.end() - 12, 0xA5);  // inside the last IDAT chunk
  // Has to come after the copy into spoiled, which needs the full file.
  png.resize(60);
  struct Case {
    std::vector<uint8_t> bytes;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {{}, "no bytes"},
      {{'a', ' ', 'p', 'l', 'a', 'i', 'n', ' ', 't', 'e', 'x', 't', '\n'}, "no picture format reads it"},
      {png, "no size stated before the pixels"},
      {spoiled, "the pixels do not decode"},
      {{'G', 'I', 'F', '8', '9', 'a', 0xFF, 0xFF, 0xFF, 0xFF, 0,    0,    0, 0x2C, 0,
        0,   0,   0,   1,   0,   1,   0,    0,    2,    2,    0x44, 0x01, 0, 0x3B},
       "larger than the game cuts"},
  };
  for (const auto& [bytes, reason] : cases) {
    EXPECT_FALSE(still.decode(bytes.data(), bytes.size())) << reason;
    EXPECT_STREQ(still.reason(), reason);
    EXPECT_EQ(still.pixels(), nullptr);
  }
  // A file that cannot be read shares one reason with empty and oversized files, so the text does
  // not tell these apart.
  EXPECT_FALSE(still.load("/nonexistent/shot.png"));
  EXPECT_STREQ(still.reason(), "unreadable, empty or too large a file");
}

TEST(PictureContent, GifScreensPastTheLimitAreRefusedUndecoded) {
  static const uint8_t kGif[] = {'G',  'I',  'F',  '8',  '9',  'a',  0x49, 0x46, 0x38,
                                 0x39, 0x61, 0x34, 0x20, 0x2C, 0x00, 0x00, 0x00, 0x00,
                                 0x00, 0x01, 0x89, 0x00, 0x00, 0x09, 0x2F, 0x89, 0x54};
  const auto start = std::chrono::steady_clock::now();
  StillPicture still;
  EXPECT_FALSE(still.decode(kGif, sizeof kGif));
  // The failure code is compared here, where the test above compares the text of the reason.
  EXPECT_EQ(still.failure(), StillPicture::Failure::kTooLarge);
  // The refusal alone would not show when it happened. The time limit stands in for that: filling
  // a screen of this size first would cost time that reading the header does not.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
}

}  // namespace
