#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/byte_reader.h"
#include "core/byte_writer.h"

namespace {

TEST(ByteReader, ReadsLittleEndianFieldsInOrder) {
  const uint8_t bytes[] = {0x7f, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 0xfe, 0xff, 0xfd,
                           0xff, 0xff, 0xff, 0x00, 0x00, 0xc0, 0x3f, 'a',  'b'};
  ByteReader in(bytes, sizeof bytes);
  EXPECT_EQ(in.u8(), 0x7f);
  EXPECT_EQ(in.u16(), 0x1234);
  EXPECT_EQ(in.u32(), 0x12345678u);
  EXPECT_EQ(in.i16(), -2);
  EXPECT_EQ(in.i32(), -3);
  EXPECT_EQ(in.f32(), 1.5f);
  char pair[2];
  ASSERT_TRUE(in.bytes(pair, 2));
  EXPECT_EQ(std::memcmp(pair, "ab", 2), 0);
  EXPECT_EQ(in.remaining(), 0u);
  EXPECT_FALSE(in.failed());
  EXPECT_STREQ(in.reason(), "");
}

// Told so, the reader takes 16- and 32-bit values most significant byte first, from where it is.
TEST(ByteReader, ReadsBigEndianFieldsOnceTold) {
  const uint8_t bytes[] = {0x34, 0x12, 0x12, 0x34, 0x12, 0x34, 0x56, 0x78, 0xff, 0xfe};
  ByteReader in(bytes, sizeof bytes);
  EXPECT_EQ(in.u16(), 0x1234);
  in.setOrder(ByteOrder::kBig);
  EXPECT_EQ(in.u16(), 0x1234);
  EXPECT_EQ(in.u32(), 0x12345678u);
  EXPECT_EQ(in.i16(), -2);
  EXPECT_FALSE(in.failed());
}

// A read that does not fit takes nothing, fails the reader for good and keeps its first reason,
// and every later read, even one that would fit in the bytes left, yields zero.
TEST(ByteReader, AShortReadFailsForGoodAndKeepsTheFirstReason) {
  const uint8_t bytes[] = {1, 2, 3};
  struct Case {
    const char* name;
    bool (*step)(ByteReader&);
  };
  const Case cases[] = {
      {"u32", [](ByteReader& in) { return in.u32() != 0 || !in.failed(); }},
      {"bytes",
       [](ByteReader& in) {
         uint8_t four[4] = {9, 9, 9, 9};
         return in.bytes(four, 4) || four[0] != 9;
       }},
      {"view", [](ByteReader& in) { return !in.view(4).empty(); }},
      {"skip", [](ByteReader& in) { return in.skip(4); }},
      {"skip at the largest size", [](ByteReader& in) { return in.skip(SIZE_MAX); }},
      {"seek", [](ByteReader& in) { return in.seek(4); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ByteReader in(bytes, sizeof bytes);
    EXPECT_EQ(in.u8(), 1);
    EXPECT_FALSE(c.step(in));
    EXPECT_TRUE(in.failed());
    EXPECT_EQ(in.remaining(), 0u);
    EXPECT_EQ(in.u8(), 0);
    EXPECT_FALSE(in.seek(0));
    in.fail("a later reason");
    EXPECT_STRNE(in.reason(), "a later reason");
    EXPECT_STRNE(in.reason(), "");
  }
}

TEST(ByteReader, SeeksSkipsAndGivesAFormatsReason) {
  const uint8_t bytes[] = {1, 2, 3, 4, 5};
  ByteReader in(bytes, sizeof bytes);
  ASSERT_TRUE(in.seek(5));
  EXPECT_EQ(in.remaining(), 0u);
  EXPECT_TRUE(in.view(0).empty());
  EXPECT_FALSE(in.failed());
  ASSERT_TRUE(in.seek(1));
  ASSERT_TRUE(in.skip(2));
  EXPECT_TRUE(in.has(2));
  EXPECT_FALSE(in.has(3));
  EXPECT_EQ(in.u8(), 4);
  EXPECT_TRUE(in.expect(true, "unused"));
  EXPECT_FALSE(in.expect(false, "bad tag"));
  EXPECT_STREQ(in.reason(), "bad tag");
  EXPECT_FALSE(in.has(0));

  // Nothing asked of nothing succeeds; anything more fails.
  ByteReader empty(nullptr, 10);
  EXPECT_EQ(empty.size(), 0u);
  EXPECT_TRUE(empty.skip(0));
  EXPECT_TRUE(empty.bytes(nullptr, 0));
  EXPECT_FALSE(empty.failed());
  EXPECT_EQ(empty.u8(), 0);
  EXPECT_TRUE(empty.failed());
}

TEST(ByteWriter, AppendsLittleEndianFieldsToAVector) {
  std::vector<uint8_t> out = {0xaa};
  ByteWriter w(out);
  w.u8(0x7f);
  w.u16(0x1234);
  w.u32(0x12345678);
  w.i16(-2);
  w.i32(-3);
  w.f32(1.5f);
  w.bytes("ab", 2);
  w.zeros(2);
  const std::vector<uint8_t> expected = {0xaa, 0x7f, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 0xfe, 0xff, 0xfd,
                                         0xff, 0xff, 0xff, 0x00, 0x00, 0xc0, 0x3f, 'a',  'b',  0,    0};
  EXPECT_EQ(out, expected);
  EXPECT_EQ(w.position(), expected.size());
  EXPECT_FALSE(w.overflowed());
}

// A fixed buffer takes what fits; the first write that does not fit writes nothing, and nothing
// after it is written either, even what would fit.
TEST(ByteWriter, AFixedBufferOverflowsForGood) {
  uint8_t buffer[7];
  std::memset(buffer, 0xee, sizeof buffer);
  ByteWriter w(buffer, 5);
  w.u32(0x04030201);
  w.u16(0xbbaa);
  EXPECT_TRUE(w.overflowed());
  w.u8(0x05);
  const uint8_t expected[] = {1, 2, 3, 4, 0xee, 0xee, 0xee};
  EXPECT_EQ(std::memcmp(buffer, expected, sizeof buffer), 0);
  EXPECT_EQ(w.position(), 4u);
}

}  // namespace
