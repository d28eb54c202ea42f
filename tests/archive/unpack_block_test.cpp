#include "archive/unpack_block.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "archive/zlib_pack.h"
#include "archive_fixture.h"
#include "block_packer.h"

namespace {

std::vector<uint8_t> unpack(const std::vector<uint8_t>& block, uint32_t size) {
  std::vector<uint8_t> out(size, 0xEE);
  unpackBlock(out.data(), block.data(), static_cast<uint32_t>(block.size()), size);
  return out;
}

std::vector<uint8_t> header(uint8_t method, uint32_t size) {
  std::vector<uint8_t> out{method};
  appendU32(out, size);
  return out;
}

// Text, image-like runs, noise and the sizes at the edges, for both packers.
std::vector<std::vector<uint8_t>> roundTripInputs() {
  std::string text;
  for (int i = 0; i < 400; ++i)
    text += "ani0 walker " + std::to_string(i % 17) + "\n0 1 2 3\n";
  std::vector<uint8_t> mixed;
  for (int i = 0; i < 3 * 1024 * 1024; ++i) {
    // Runs, repeats with near and far distances, and noise, as image records hold them.
    int region = (i / 4096) % 4;
    mixed.push_back(region == 0   ? static_cast<uint8_t>(i / 64)
                    : region == 1 ? static_cast<uint8_t>((i * 7) % 251)
                    : region == 2 ? static_cast<uint8_t>(text[static_cast<size_t>(i) % text.size()])
                                  : fixture::randomBytes(1, static_cast<uint32_t>(i))[0]);
  }
  return {fixture::bytesOf(text),         std::vector<uint8_t>(100000, 0),
          fixture::randomBytes(70000, 7), {42},
          std::vector<uint8_t>(300, 9),   mixed};
}

TEST(UnpackBlock, PackersRoundTrip) {
  for (const auto& input : roundTripInputs()) {
    const auto size = static_cast<uint32_t>(input.size());
    std::vector<uint8_t> lzh = packLzh(input.data(), size);
    std::vector<uint8_t> lzss = packLzss(input.data(), size);
    EXPECT_EQ(lzh[0], kMethodLzh);
    EXPECT_EQ(lzss[0], kMethodLzss);
    EXPECT_EQ(unpack(lzh, size), input) << "LZH, " << size << " bytes";
    EXPECT_EQ(unpack(lzss, size), input) << "LZSS, " << size << " bytes";
    // Method 3 is read as LZH too.
    lzh[0] = kMethodLzhAlt;
    EXPECT_EQ(unpack(lzh, size), input);
  }
}

TEST(UnpackBlock, PackersShrinkRedundantData) {
  std::vector<uint8_t> zeros(100000, 0);
  EXPECT_LT(packLzh(zeros.data(), 100000).size(), 200u);
  EXPECT_LT(packLzss(zeros.data(), 100000).size(), 2000u);
}

TEST(UnpackBlock, StoredBlockIsCopiedWithItsFirstByte) {
  std::vector<uint8_t> block{0, 'a', 'b', 'c'};
  EXPECT_EQ(unpack(block, 4), block);
  block[0] = 7;
  EXPECT_EQ(unpack(block, 3), (std::vector<uint8_t>{7, 'a', 'b'}));
}

// An LZSS item: a literal, or a match of a ring position and a length of 3..273.
struct LzssItem {
  int literal;  // -1 for a match
  uint32_t position = 0;
  uint32_t length = 0;
};

std::vector<uint8_t> lzssBlock(uint32_t size, const std::vector<LzssItem>& items) {
  std::vector<uint8_t> block = header(kMethodLzss, size);
  size_t flags = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i % 8 == 0) {
      flags = block.size();
      block.push_back(0);
    }
    const LzssItem& item = items[i];
    if (item.literal >= 0) {
      block.push_back(static_cast<uint8_t>(item.literal));
      continue;
    }
    block[flags] = static_cast<uint8_t>(block[flags] | (1u << (i % 8)));
    uint32_t n = item.length - 3;
    block.push_back(static_cast<uint8_t>(item.position & 0xFF));
    block.push_back(static_cast<uint8_t>(((item.position >> 8) << 4) | std::min(n, 15u)));
    if (n >= 15) block.push_back(static_cast<uint8_t>(n - 15));
  }
  return block;
}

TEST(UnpackBlock, LzssLongestMatchAndRepeatOfTheLastByte) {
  // 'x', then a match at ring position 0 (= r - 1) with nibble 15 and extra byte 255: 273 bytes.
  std::vector<uint8_t> block = lzssBlock(274, {{'x'}, {-1, 0, 273}});
  EXPECT_EQ(block.back(), 0xFF);
  EXPECT_EQ(unpack(block, 274), std::vector<uint8_t>(274, 'x'));
  // "abc", then a match at r - 1 = 2 of length 4 repeats 'c'.
  EXPECT_EQ(unpack(lzssBlock(7, {{'a'}, {'b'}, {'c'}, {-1, 2, 4}}), 7), fixture::bytesOf("abccccc"));
}

TEST(UnpackBlock, LzssPositionsAreAbsoluteRingIndices) {
  // After 4100 bytes, ring position 2 holds output byte 4098 (written over byte 2), and the
  // copy runs on into the bytes it writes itself.
  std::vector<LzssItem> items;
  std::vector<uint8_t> expected;
  for (int i = 0; i < 4100; ++i) {
    items.push_back({i % 251});
    expected.push_back(static_cast<uint8_t>(i % 251));
  }
  items.push_back({-1, 2, 3});
  for (size_t from : {4098u, 4099u, 4098u})
    expected.push_back(expected[from]);
  EXPECT_EQ(unpack(lzssBlock(4103, items), 4103), expected);
}

TEST(UnpackBlock, LzhLongestLengthSymbol) {
  // Two blocks of one-symbol codes (decoded with no bits): the literal 'A', then symbol 511,
  // a 258-byte copy from distance 0 (the previous byte).
  std::vector<uint8_t> block = header(kMethodLzh, 259);
  // count 1 | T: n=0, c=0 | C: n=0, c='A' | P: n=0, c=0 ; then the second block with c = 511.
  // 16 + 5 + 5 + 9 + 9 + 4 + 4 = 52 bits per block header.
  auto bits = std::string("0000000000000001") + "00000" + "00000" + "000000000" + "001000001" + "0000" +
              "0000" + "0000000000000001" + "00000" + "00000" + "000000000" + "111111111" + "0000" + "0000";
  while (bits.size() % 8)
    bits += '0';
  for (size_t i = 0; i < bits.size(); i += 8)
    block.push_back(static_cast<uint8_t>(std::stoi(bits.substr(i, 8), nullptr, 2)));
  EXPECT_EQ(unpack(block, 259), std::vector<uint8_t>(259, 'A'));
}

TEST(UnpackBlock, OutputStopsAtTheDestinationSize) {
  std::vector<uint8_t> input(5000, 'q');
  for (auto packed : {packLzh(input.data(), 5000), packLzss(input.data(), 5000)}) {
    std::vector<uint8_t> out(100, 0);
    std::vector<uint8_t> guarded(out.size() + 16, 0x55);
    unpackBlock(guarded.data(), packed.data(), static_cast<uint32_t>(packed.size()), 100);
    EXPECT_EQ(std::vector<uint8_t>(guarded.begin(), guarded.begin() + 100), std::vector<uint8_t>(100, 'q'));
    EXPECT_EQ(std::vector<uint8_t>(guarded.begin() + 100, guarded.end()), std::vector<uint8_t>(16, 0x55));
  }
}

// Damaged streams decode to something, within bounds and in bounded time (run under the
// sanitizers): truncated, bit-flipped, incomplete codes, huge declared sizes.
TEST(UnpackBlock, DamagedStreamsStayInBounds) {
  std::vector<uint8_t> input = fixture::randomBytes(3000, 3);
  for (size_t i = 0; i < input.size(); i += 3)
    input[i] = 'z';
  std::vector<std::vector<uint8_t>> cases;
  for (auto packed : {packLzh(input.data(), 3000), packLzss(input.data(), 3000)}) {
    cases.push_back(std::vector<uint8_t>(packed.begin(), packed.begin() + 40));
    for (size_t at = 5; at < packed.size(); at += packed.size() / 13) {
      auto flipped = packed;
      flipped[at] ^= 0x5A;
      cases.push_back(flipped);
    }
  }
  // An incomplete code-length code (one length of 1), a count of 0, a declared 4 GB.
  cases.push_back({kMethodLzh, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x10, 0x08, 0x20, 0x00});
  cases.push_back({kMethodLzh, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF});
  cases.push_back({kMethodLzss, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x12, 0x34});
  cases.push_back({kMethodLzh});
  for (const auto& block : cases) {
    std::vector<uint8_t> out(3000);
    unpackBlock(out.data(), block.data(), static_cast<uint32_t>(block.size()), 3000);
  }
  SUCCEED();
}

// A block that fills its destination from its own bytes gives no reason; each way a block can
// fall short gives its own.
TEST(UnpackBlock, SaysWhyABlockFellShort) {
  std::vector<uint8_t> input = fixture::randomBytes(3000, 4);
  for (size_t i = 0; i < input.size(); i += 2)
    input[i] = 'y';
  const std::vector<uint8_t> lzh = packLzh(input.data(), 3000);
  const std::vector<uint8_t> lzss = packLzss(input.data(), 3000);
  std::vector<uint8_t> shortLzss = header(kMethodLzss, 2);
  shortLzss.insert(shortLzss.end(), {0x00, 'a', 'b'});
  struct Case {
    const char* name;
    std::vector<uint8_t> block;
    uint32_t size;
    const char* reason;
  };
  const Case cases[] = {
      {"lzh whole", lzh, 3000, ""},
      {"lzss whole", lzss, 3000, ""},
      {"stored whole", {0x00, 1, 2}, 3, ""},
      {"nothing asked", {}, 0, ""},
      {"empty", {}, 3, "empty block"},
      {"stored short", {0x00, 1, 2}, 5, "stored block shorter than asked"},
      {"size cut", {kMethodLzh, 0x10}, 3, "block cut short in its size"},
      {"lzss cut", std::vector<uint8_t>(lzss.begin(), lzss.begin() + 40), 3000, "block ends before its data"},
      {"incomplete code",
       {kMethodLzh, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x10, 0x08, 0x20, 0x00},
       3000,
       "damaged code lengths"},
      {"declared fewer", shortLzss, 5, "block unpacks to fewer bytes than asked"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> out(c.size + 1);
    EXPECT_STREQ(unpackBlock(out.data(), c.block.data(), static_cast<uint32_t>(c.block.size()), c.size),
                 c.reason)
        << c.name;
  }
}

TEST(ZlibPack, SmallerResultsOnly) {
  uint8_t* out = reinterpret_cast<uint8_t*>(1);
  uint32_t outSize = 1;
  std::vector<uint8_t> noise = fixture::randomBytes(100, 1);
  EXPECT_FALSE(zpack(noise.data(), 100, &out, &outSize));
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(outSize, 0u);

  std::vector<uint8_t> zeros(10000, 0);
  ASSERT_TRUE(zpack(zeros.data(), 10000, &out, &outSize));
  EXPECT_LT(outSize, 64u);
  std::vector<uint8_t> back(10000, 1);
  uint32_t backSize = 10000;
  EXPECT_TRUE(zunpack(out, outSize, back.data(), &backSize));
  EXPECT_EQ(backSize, 10000u);
  EXPECT_EQ(back, zeros);
  backSize = 100;  // too small: zlib's error is reported
  EXPECT_FALSE(zunpack(out, outSize, back.data(), &backSize));
  delete[] out;
}

}  // namespace
