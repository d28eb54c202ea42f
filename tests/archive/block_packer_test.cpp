/*
 * Checks the packer on its own: which form packBlock picks, how method names are parsed, and that
 * equal input gives equal output. Packed blocks are recognised by their first byte, the method,
 * while a stored block is the bare input and is recognised by its size. No test here unpacks a
 * result.
 */
#include "block_packer.h"

#include <gtest/gtest.h>

#include "archive_fixture.h"

namespace {

// The stored form is chosen whenever packing would not shrink the block, and a packed result
// never has the size of its input (it would read as stored).
TEST(PackBlock, ChoosesTheSmallestOrStores) {
  // 2007 bytes, nearly all one run, so either method gets far below 100 and Auto may pick 1 or 2.
  std::vector<uint8_t> text = fixture::bytesOf(std::string(2000, 'a') + "bcdefgh");
  PackedBlock packed = packBlock(text.data(), static_cast<uint32_t>(text.size()), PackMethod::Auto);
  EXPECT_LT(packed.packedSize(), 100u);
  EXPECT_TRUE(packed.bytes[0] == 1 || packed.bytes[0] == 2);

  std::vector<uint8_t> noise = fixture::randomBytes(500, 5);
  PackedBlock stored = packBlock(noise.data(), 500, PackMethod::Auto);
  EXPECT_EQ(stored.packedSize(), 500u);
  EXPECT_EQ(stored.bytes, noise);

  // A named method is used even where it does not help. The result must not be 500 bytes long,
  // because a reader would then copy it as stored instead of unpacking it.
  PackedBlock forced = packBlock(noise.data(), 500, PackMethod::Lzss);
  EXPECT_NE(forced.packedSize(), 500u);
  EXPECT_EQ(forced.bytes[0], 2);

  // No data is needed for size 0, so the null pointer is allowed and the result is empty.
  PackedBlock empty = packBlock(nullptr, 0, PackMethod::Lzh);
  EXPECT_EQ(empty.packedSize(), 0u);
}

TEST(PackBlock, ParsesEveryMethodName) {
  const struct {
    const char* text;
    PackMethod method;
  } names[] = {{"auto", PackMethod::Auto},
               {"lzh", PackMethod::Lzh},
               {"lzh3", PackMethod::Lzh3},
               {"lzss", PackMethod::Lzss},
               {"store", PackMethod::Store}};
  for (const auto& name : names) {
    PackMethod parsed = PackMethod::Store;
    EXPECT_TRUE(parsePackMethod(name.text, &parsed)) << name.text;
    EXPECT_EQ(parsed, name.method) << name.text;
  }
  // A failed parse must leave the caller's value alone, so a default set beforehand survives;
  // names match by case.
  PackMethod untouched = PackMethod::Lzss;
  EXPECT_FALSE(parsePackMethod("LZH", &untouched));
  EXPECT_FALSE(parsePackMethod("", &untouched));
  EXPECT_EQ(untouched, PackMethod::Lzss);

  std::vector<uint8_t> text = fixture::bytesOf(std::string(3000, 'x') + "yz");
  PackedBlock lzh3 = packBlock(text.data(), static_cast<uint32_t>(text.size()), PackMethod::Lzh3);
  EXPECT_EQ(lzh3.bytes[0], 3);
}

TEST(PackBlock, DeterministicOutput) {
  std::vector<uint8_t> data = fixture::randomBytes(20000, 9);
  // Even positions get a pattern that repeats every 14 bytes and odd ones keep their noise, so the
  // input is neither one long run nor pure noise.
  for (size_t i = 0; i < data.size(); i += 2)
    data[i] = static_cast<uint8_t>(i % 7);
  EXPECT_EQ(packLzh(data.data(), 20000), packLzh(data.data(), 20000));
  EXPECT_EQ(packLzss(data.data(), 20000), packLzss(data.data(), 20000));
}

}  // namespace
