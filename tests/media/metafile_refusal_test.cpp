#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "media/metafile_picture.h"
#include "metafile_writer.h"

namespace {

std::vector<uint8_t> cutEnd(std::vector<uint8_t> bytes, size_t count) {
  bytes.resize(bytes.size() - count);
  return bytes;
}

// A file of either kind, and the text it must give: why it is refused, or why its play ended.
struct Case {
  const char* name;
  std::vector<uint8_t> bytes;
  bool enhanced;
  const char* text;
};

bool load(MetafilePicture& picture, const Case& c, std::string* reason) {
  return c.enhanced ? picture.loadEmfBytes(c.bytes.data(), c.bytes.size(), reason)
                    : picture.loadWmfBytes(c.bytes.data(), c.bytes.size(), 64, 48, reason);
}

// Each way a file is refused names itself: the same bytes give the same short reason.
TEST(MetafileRefusal, EachRefusalSaysWhy) {
  const std::vector<uint8_t> wmf = WmfWriter{}.finish(false, 0, 0, 0, 0, 96);
  const std::vector<uint8_t> placeable = WmfWriter{}.finish(true, 0, 0, 64, 48, 96);
  const std::vector<uint8_t> emf = EmfWriter{}.finish(0, 0, 64, 48);
  std::vector<uint8_t> notStandard = wmf;
  notStandard[0] = 3;
  std::vector<uint8_t> noSignature = emf;
  noSignature[40] = 'X';
  std::vector<Case> cases = {
      {"wmf of ten bytes", std::vector<uint8_t>(10, 0), false, "shorter than a metafile header"},
      {"placeable header alone", std::vector<uint8_t>(placeable.begin(), placeable.begin() + 30), false,
       "no standard header after the placeable one"},
      {"wmf of another type", notStandard, false, "no Windows metafile header"},
      {"wmf cut short", cutEnd(wmf, 2), false, "the records run past the file before an end-of-file record"},
      {"placeable box of no width", WmfWriter{}.finish(true, 10, 0, 10, 48, 96), false,
       "a picture of no pixels"},
      {"emf of 99 bytes", std::vector<uint8_t>(emf.begin(), emf.begin() + 99), true,
       "shorter than an enhanced metafile header"},
      {"emf cut short", cutEnd(emf, 4), true, "a file size in the header out of range"},
      {"emf without its signature", noSignature, true, "no enhanced metafile header"},
      {"emf bounds of no height", EmfWriter{}.finish(0, 5, 64, 5), true, "a picture of no pixels"},
  };
  for (const Case& c : cases) {
    MetafilePicture picture;
    std::string reason;
    EXPECT_FALSE(load(picture, c, &reason)) << c.name;
    EXPECT_EQ(reason, c.text) << c.name;
    EXPECT_EQ(picture.image(), nullptr) << c.name;
  }
  MetafilePicture picture;
  std::string reason;
  EXPECT_FALSE(picture.loadEmf("/nonexistent.emf", &reason));
  EXPECT_FALSE(reason.empty());
}

// A play that ends before its end-of-file record keeps what it drew and says why it ended; one
// that reaches the record has nothing to say.
TEST(MetafileRefusal, PlayEndedEarlySaysWhy) {
  std::vector<Case> cases;
  auto wmfDrawing = [] {
    WmfWriter w;
    w.record(0x02FC, {0, 0xFF, 0, 0});  // a red solid brush
    w.record(0x012D, {0});
    w.record(0x041B, {48, 64, 0, 0});  // the whole picture
    return w;
  };
  auto emfDrawing = [] {
    EmfWriter e;
    e.record(39, {1, 0, 0xFF, 0});
    e.record(37, {1});
    e.record(43, {0, 0, 64, 48});
    return e;
  };
  cases.push_back({"wmf whole", wmfDrawing().finish(true, 0, 0, 64, 48, 96), false, nullptr});
  cases.push_back({"emf whole", emfDrawing().finish(0, 0, 64, 48), true, nullptr});
  {
    WmfWriter w = wmfDrawing();
    w.word(0);  // a record of size zero
    w.word(0);
    w.word(0x041B);
    cases.push_back({"wmf size zero", w.finish(true, 0, 0, 64, 48, 96), false,
                     "a record shorter than its own size and function"});
  }
  {
    // The header counts the records without the end-of-file record, which is left off.
    std::vector<uint8_t> bytes = cutEnd(wmfDrawing().finish(false, 0, 0, 64, 48, 96), 6);
    bytes[6] = static_cast<uint8_t>(bytes.size() / 2);
    cases.push_back({"wmf without its end", bytes, false, "the data ends before the end-of-file record"});
  }
  {
    EmfWriter e = emfDrawing();
    e.raw({70, 0, 0, 0, 13, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    cases.push_back(
        {"emf odd size", e.finish(0, 0, 64, 48), true, "a record size that is no multiple of four"});
  }
  {
    EmfWriter e = emfDrawing();
    e.raw({43, 0, 0, 0, 0, 0, 0, 0});
    cases.push_back(
        {"emf size zero", e.finish(0, 0, 64, 48), true, "a record shorter than its own type and size"});
  }
  {
    WmfWriter w = wmfDrawing();
    for (int i = 0; i < 1000001; ++i)
      w.record(0x0102, {1});  // transparent background, a million times over
    cases.push_back({"wmf past the record budget", w.finish(true, 0, 0, 64, 48, 96), false,
                     "the drawing budget is spent"});
  }
  for (const Case& c : cases) {
    MetafilePicture picture;
    std::string reason;
    ASSERT_TRUE(load(picture, c, &reason)) << c.name << ": " << reason;
    EXPECT_STREQ(picture.playStop(), c.text) << c.name;
    EXPECT_EQ(picture.image()->row16(24)[32], 0xF800) << c.name;  // the red rectangle was drawn
  }
}

}  // namespace
