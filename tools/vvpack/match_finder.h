#pragma once

#include <cstdint>
#include <vector>

// One step of an LZ77 parse: a literal byte, or a match of `length` bytes starting `distance`
// bytes back (1 = the previous byte).
struct LzToken {
  uint16_t length;  // 0 for a literal
  uint16_t distance;
  uint8_t literal;
};

// Greedy parse with one step of lazy evaluation over hash chains of three-byte prefixes.
// Matches reach at most `window` bytes back and are minLength..maxLength long.
std::vector<LzToken> findMatches(const uint8_t* data, uint32_t size, uint32_t window, uint32_t minLength,
                                 uint32_t maxLength);
