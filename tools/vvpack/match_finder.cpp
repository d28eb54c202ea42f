/*
 * Splits a block of bytes into literals and back references for an LZ77 coder. Hash chains link
 * the positions that share a hash of three bytes, newest first, and the parse loop asks them for
 * the longest earlier match, looking one byte ahead before it takes a short one. A search sees
 * only what has been inserted, so the loop must insert every position it passes, those inside a
 * match too.
 */
#include "match_finder.h"

#include <algorithm>

namespace {

constexpr uint32_t kHashBits = 15;
// Bounds the candidates tried in a search, so that very repetitive data does not make the time
// explode.
constexpr uint32_t kMaxChain = 96;
// A match this long ends the search and is taken without looking one byte ahead.
constexpr uint32_t kGoodEnough = 128;

class HashChains {
 public:
  HashChains(const uint8_t* data, uint32_t size, uint32_t window, uint32_t minLength, uint32_t maxLength)
      : m_data(data),
        m_size(size),
        m_window(window),
        m_minLength(minLength),
        m_maxLength(maxLength),
        m_head(1u << kHashBits, -1),
        m_prev(size, -1) {}

  // Adds position i to its chain (positions must be inserted in order).
  void insert(uint32_t i) {
    // The hash reads three bytes, so the last two positions never enter a chain.
    if (i + 2 >= m_size) return;
    uint32_t h = hash(i);
    m_prev[i] = m_head[h];
    m_head[h] = static_cast<int32_t>(i);
  }

  // The longest match for position i among the positions inserted before it.
  void best(uint32_t i, uint32_t* length, uint32_t* distance) const {
    *length = 0;
    *distance = 0;
    if (i + m_minLength > m_size || i + 2 >= m_size) return;
    uint32_t limit = std::min(m_maxLength, m_size - i);
    int32_t candidate = m_head[hash(i)];
    uint32_t chain = 0;
    while (candidate >= 0 && chain++ < kMaxChain) {
      uint32_t c = static_cast<uint32_t>(candidate);
      uint32_t back = i - c;
      // The chain runs from new to old, so everything after this candidate is too far back as
      // well.
      if (back > m_window) break;
      // A candidate can beat the best so far only if it also matches at offset *length; this test
      // skips most others cheaply.
      if (m_data[c + *length] == m_data[i + *length] || *length == 0) {
        uint32_t n = 0;
        // The match may run past i into its own output: in "aaaaa", position 1 matches position 0
        // over 4 bytes at distance 1.
        while (n < limit && m_data[c + n] == m_data[i + n])
          ++n;
        if (n > *length) {
          *length = n;
          *distance = back;
          if (n >= limit || n >= kGoodEnough) break;
        }
      }
      candidate = m_prev[c];
    }
    if (*length < m_minLength) *length = 0;
  }

 private:
  uint32_t hash(uint32_t i) const {
    uint32_t v = (uint32_t{m_data[i]} << 16) | (uint32_t{m_data[i + 1]} << 8) | m_data[i + 2];
    // The top 15 bits of the product index m_head. A collision costs time only, since best()
    // compares the real bytes.
    return (v * 2654435761u) >> (32 - kHashBits);
  }

  const uint8_t* m_data;
  uint32_t m_size;
  uint32_t m_window;
  uint32_t m_minLength;
  uint32_t m_maxLength;
  // m_head holds the newest position for a hash and m_prev the one before each position; -1 ends a
  // chain.
  std::vector<int32_t> m_head;
  std::vector<int32_t> m_prev;
};

}  // namespace

std::vector<LzToken> findMatches(const uint8_t* data, uint32_t size, uint32_t window, uint32_t minLength,
                                 uint32_t maxLength) {
  std::vector<LzToken> tokens;
  tokens.reserve(size / 2 + 16);
  HashChains chains(data, size, window, minLength, maxLength);
  uint32_t i = 0;
  while (i < size) {
    uint32_t length;
    uint32_t distance;
    chains.best(i, &length, &distance);
    if (length != 0 && length < kGoodEnough && i + 1 < size) {
      // A longer match one byte on is worth a literal here.
      chains.insert(i);
      uint32_t nextLength;
      uint32_t nextDistance;
      chains.best(i + 1, &nextLength, &nextDistance);
      // In "abc bcde abcde" the last 'a' starts a match of 3, but the 'b' after it one of 4, so
      // 'a' goes out as a literal.
      if (nextLength > length) {
        tokens.push_back(LzToken{0, 0, data[i]});
        ++i;
        continue;
      }
      tokens.push_back(LzToken{static_cast<uint16_t>(length), static_cast<uint16_t>(distance), 0});
      // Starts at 1 because position i itself is in its chain already.
      for (uint32_t k = 1; k < length; ++k)
        chains.insert(i + k);
      i += length;
      continue;
    }
    chains.insert(i);
    if (length == 0) {
      tokens.push_back(LzToken{0, 0, data[i]});
      ++i;
      continue;
    }
    tokens.push_back(LzToken{static_cast<uint16_t>(length), static_cast<uint16_t>(distance), 0});
    for (uint32_t k = 1; k < length; ++k)
      chains.insert(i + k);
    i += length;
  }
  return tokens;
}
