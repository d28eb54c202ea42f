/*
 * Packs a buffer into one block, as an LZH bit stream, as LZSS bytes or unchanged. findMatches()
 * first turns the data into tokens, each a literal or a length with a distance. packLzh() cuts the
 * tokens into runs, and writeLzhBlock() counts the symbols of a run, makes Huffman codes for them
 * and writes the code tables ahead of the tokens. packLzss() writes tokens in groups of eight
 * behind a flag byte. packBlock() chooses among the results and falls back to the plain bytes.
 */
#include "block_packer.h"

#include <algorithm>
#include <array>
#include <queue>

#include "archive/unpack_block.h"
#include "match_finder.h"

namespace {

// Collects bits in m_acc and appends a byte to the caller's vector whenever eight are there. It
// holds only a reference, so the vector must outlive it.
class BitWriter {
 public:
  explicit BitWriter(std::vector<uint8_t>& out) : m_out(out) {}
  ~BitWriter() { flush(); }

  // The low `bits` bits of value, most significant first.
  void put(uint32_t value, int bits) {
    for (int b = bits - 1; b >= 0; --b) {
      m_acc = static_cast<uint8_t>((m_acc << 1) | ((value >> b) & 1));
      if (++m_count == 8) {
        m_out.push_back(m_acc);
        m_acc = 0;
        m_count = 0;
      }
    }
  }
  void flush() {
    if (m_count > 0) {
      // The leftover bits move to the top of the byte and zeros fill the rest: 101 becomes
      // 10100000.
      m_out.push_back(static_cast<uint8_t>(m_acc << (8 - m_count)));
      m_acc = 0;
      m_count = 0;
    }
  }

 private:
  std::vector<uint8_t>& m_out;
  uint8_t m_acc = 0;
  int m_count = 0;
};

// Huffman code lengths of at most maxLength bits. When the tree grows too deep the counts are
// halved (keeping every used symbol) and the tree is built again; the lengths of a Huffman
// tree always make a complete code.
std::vector<uint8_t> codeLengths(const std::vector<uint32_t>& freq, int maxLength) {
  const size_t n = freq.size();
  std::vector<uint64_t> f(freq.begin(), freq.end());
  std::vector<uint8_t> lengths(n, 0);
  for (;;) {
    struct Node {
      uint64_t weight;
      int32_t index;
    };
    // Equal weights are ordered by index, so the same counts give the same lengths on every run.
    auto greater = [](const Node& a, const Node& b) {
      return a.weight != b.weight ? a.weight > b.weight : a.index > b.index;
    };
    std::priority_queue<Node, std::vector<Node>, decltype(greater)> heap(greater);
    // Leaves take the indices 0 to n - 1 and joined nodes those from n on. There are at most n - 1
    // joins, so 2 * n slots are enough; the root keeps -1.
    std::vector<int32_t> parent(2 * n, -1);
    int32_t next = static_cast<int32_t>(n);
    for (size_t i = 0; i < n; ++i) {
      if (f[i] > 0) heap.push(Node{f[i], static_cast<int32_t>(i)});
    }
    if (heap.size() < 2) return lengths;  // callers use the single-symbol form
    while (heap.size() > 1) {
      Node a = heap.top();
      heap.pop();
      Node b = heap.top();
      heap.pop();
      parent[a.index] = next;
      parent[b.index] = next;
      heap.push(Node{a.weight + b.weight, next});
      ++next;
    }
    int deepest = 0;
    for (size_t i = 0; i < n; ++i) {
      if (f[i] == 0) {
        lengths[i] = 0;
        continue;
      }
      // A symbol's code length is its number of steps up to the root. Counts of 5, 2, 1, 1 give
      // the lengths 1, 2, 3, 3.
      int depth = 0;
      for (int32_t p = parent[i]; p >= 0; p = parent[p])
        ++depth;
      lengths[i] = static_cast<uint8_t>(std::min(depth, 255));
      deepest = std::max(deepest, depth);
    }
    if (deepest <= maxLength) return lengths;
    for (uint64_t& w : f) {
      // Rounding up keeps a count of 1 at 1, so no used symbol drops out, while the large counts
      // shrink towards the small ones and the next tree gets flatter.
      if (w > 0) w = (w + 1) / 2;
    }
  }
}

// Canonical codes for the lengths, assigned as the unpacker assigns them.
std::vector<uint16_t> canonicalCodes(const std::vector<uint8_t>& lengths) {
  std::array<uint32_t, 18> count{};
  for (uint8_t l : lengths)
    ++count[l];
  count[0] = 0;
  // start[len] is the next free code of that length, held left-aligned in 16 bits. Lengths 1, 2,
  // 3, 3 give the starts 0x0000, 0x8000 and 0xC000, and so the codes 0, 10, 110 and 111. The loop
  // writes start[17] when len is 16, hence the 18 slots.
  std::array<uint32_t, 18> start{};
  for (int len = 1; len <= 16; ++len)
    start[len + 1] = start[len] + (count[len] << (16 - len));
  std::vector<uint16_t> codes(lengths.size(), 0);
  for (size_t s = 0; s < lengths.size(); ++s) {
    int len = lengths[s];
    if (len == 0) continue;
    codes[s] = static_cast<uint16_t>(start[len] >> (16 - len));
    start[len] += 1u << (16 - len);
  }
  return codes;
}

// With several symbols in use *only ends as the last of them; with none it is left untouched, so
// the caller must set it beforehand.
int usedSymbols(const std::vector<uint32_t>& freq, int* only) {
  int used = 0;
  for (size_t i = 0; i < freq.size(); ++i) {
    if (freq[i] > 0) {
      ++used;
      *only = static_cast<int>(i);
    }
  }
  return used;
}

struct Code {
  std::vector<uint8_t> lengths;
  std::vector<uint16_t> codes;
  int single = -1;  // the symbol of a one-symbol code, sent with 0 bits

  // In a one-symbol code both vectors are empty, and the early test keeps them from being indexed.
  void write(BitWriter& out, uint32_t symbol) const {
    if (single < 0) out.put(codes[symbol], lengths[symbol]);
  }
};

Code makeCode(const std::vector<uint32_t>& freq) {
  Code code;
  int only = 0;
  // A block without any match has no distance classes at all; it also takes this form, with symbol
  // 0.
  if (usedSymbols(freq, &only) < 2) {
    code.single = only;
    return code;
  }
  code.lengths = codeLengths(freq, kLzhMaxCodeLength);
  code.codes = canonicalCodes(code.lengths);
  return code;
}

// A code-length or distance-class code: a count, then each length in three bits, or as 7 and a
// run of ones closed by a zero for 7 and more; after the `special`-th length two bits give a run
// of zero lengths.
void writePtCode(BitWriter& out, const Code& code, int nbit, int special) {
  // A count of 0 announces the one-symbol form, and the symbol itself follows in place of the
  // lengths.
  if (code.single >= 0) {
    out.put(0, nbit);
    out.put(static_cast<uint32_t>(code.single), nbit);
    return;
  }
  int n = static_cast<int>(code.lengths.size());
  while (n > 0 && code.lengths[n - 1] == 0)
    --n;
  out.put(static_cast<uint32_t>(n), nbit);
  int i = 0;
  while (i < n) {
    uint32_t c = code.lengths[i++];
    if (c <= 6) {
      out.put(c, 3);
    } else {
      out.put(7, 3);
      // A length of 7 is sent as 111 0 and a length of 9 as 111 110: c - 7 ones, then the closing
      // zero.
      out.put(((1u << (c - 7)) - 1) << 1, static_cast<int>(c - 6));
    }
    // i has already moved past the length just written, so 3 means after the third one. A special
    // of -1 never matches and switches the run field off.
    if (i == special) {
      int zeros = 0;
      while (zeros < 3 && i + zeros < n && code.lengths[i + zeros] == 0)
        ++zeros;
      out.put(static_cast<uint32_t>(zeros), 2);
      i += zeros;
    }
  }
}

// The literal/length lengths as symbols of the code-length code (0: one zero, 1: 3..18 zeros,
// 2: 20..531 zeros, c >= 3: length c - 2), each with its extra bits.
struct LengthSymbol {
  uint8_t symbol;
  uint16_t extra;
  uint8_t extraBits;
};

std::vector<LengthSymbol> literalLengthSymbols(const std::vector<uint8_t>& lengths, int n) {
  std::vector<LengthSymbol> out;
  int i = 0;
  while (i < n) {
    if (lengths[i] != 0) {
      out.push_back(LengthSymbol{static_cast<uint8_t>(lengths[i] + 2), 0, 0});
      ++i;
      continue;
    }
    int run = 0;
    while (i + run < n && lengths[i + run] == 0)
      ++run;
    i += run;
    while (run > 0) {
      if (run <= 2) {
        out.push_back(LengthSymbol{0, 0, 0});
        --run;
      } else if (run <= 18) {
        out.push_back(LengthSymbol{1, static_cast<uint16_t>(run - 3), 4});
        run = 0;
      } else if (run == 19) {
        // 19 lies between the ranges of symbols 1 and 2, so one zero goes out alone and the other
        // 18 follow as symbol 1 with extra 15.
        out.push_back(LengthSymbol{0, 0, 0});
        --run;
      } else {
        // A longer run is split: 532 zeros become symbol 2 with extra 511, then a single zero.
        int take = std::min(run, 20 + 511);
        out.push_back(LengthSymbol{2, static_cast<uint16_t>(take - 20), kLzhCbit});
        run -= take;
      }
    }
  }
  return out;
}

// The number of significant bits in d: 0 gives 0, 1 gives 1, 2 and 3 give 2, 4 to 7 give 3.
int distanceClass(uint32_t d) {
  int j = 0;
  while (d > 0) {
    ++j;
    d >>= 1;
  }
  return j;
}

// The longest match a multi-symbol block can send: the 9-bit count of literal/length code
// lengths reaches symbol 510 at most, so 511 (258 bytes) exists only as a one-symbol code.
constexpr uint32_t kLzhPackedMaxMatch = kLzhMaxMatch - 1;
// The token count of a block is written in 16 bits, so this must stay below 65,536.
constexpr size_t kLzhBlockTokens = 32768;

// Writes one self-contained block: token count, code-length code, literal/length code,
// distance-class code, then the tokens. The codes are built from this block's own counts, so the
// first loop must count exactly the symbols that the last one writes.
void writeLzhBlock(BitWriter& out, const LzToken* tokens, size_t count) {
  std::vector<uint32_t> cFreq(kLzhNc, 0);
  std::vector<uint32_t> pFreq(kLzhNp, 0);
  for (size_t i = 0; i < count; ++i) {
    const LzToken& t = tokens[i];
    if (t.length == 0) {
      ++cFreq[t.literal];
    } else {
      ++cFreq[t.length + kLzhLengthBias];
      ++pFreq[distanceClass(t.distance - 1u)];
    }
  }
  Code c = makeCode(cFreq);
  Code p = makeCode(pFreq);
  Code t;
  std::vector<LengthSymbol> lengthSymbols;
  int n = 0;
  if (c.single < 0) {
    n = kLzhNc;
    while (n > 0 && c.lengths[n - 1] == 0)
      --n;
    lengthSymbols = literalLengthSymbols(c.lengths, n);
    std::vector<uint32_t> tFreq(kLzhNt, 0);
    for (const LengthSymbol& s : lengthSymbols)
      ++tFreq[s.symbol];
    t = makeCode(tFreq);
  } else {
    // A one-symbol literal code has no lengths to describe, so the code-length code is sent as an
    // unused one-symbol code to keep the field in place.
    t.single = 0;
  }

  out.put(static_cast<uint32_t>(count), 16);
  writePtCode(out, t, kLzhTbit, 3);
  if (c.single >= 0) {
    out.put(0, kLzhCbit);
    out.put(static_cast<uint32_t>(c.single), kLzhCbit);
  } else {
    out.put(static_cast<uint32_t>(n), kLzhCbit);
    for (const LengthSymbol& s : lengthSymbols) {
      t.write(out, s.symbol);
      if (s.extraBits) out.put(s.extra, s.extraBits);
    }
  }
  if (p.single < 0 && p.lengths.empty()) p.single = 0;
  writePtCode(out, p, kLzhPbit, -1);

  for (size_t i = 0; i < count; ++i) {
    const LzToken& tok = tokens[i];
    if (tok.length == 0) {
      c.write(out, tok.literal);
      continue;
    }
    c.write(out, tok.length + kLzhLengthBias);
    uint32_t d = tok.distance - 1u;
    int j = distanceClass(d);
    p.write(out, static_cast<uint32_t>(j));
    // The class implies the top bit, so only the bits below it are sent. Distance 10 gives d = 9
    // and class 4, then 9 - 8 = 1 in three bits, 001. Classes 0 and 1 already fix d completely.
    if (j > 1) out.put(d - (1u << (j - 1)), j - 1);
  }
}

}  // namespace

// The match is exact and case-sensitive. For an unknown word *method keeps its old value.
bool parsePackMethod(const std::string& text, PackMethod* method) {
  if (text == "auto")
    *method = PackMethod::Auto;
  else if (text == "lzh")
    *method = PackMethod::Lzh;
  else if (text == "lzh3")
    *method = PackMethod::Lzh3;
  else if (text == "lzss")
    *method = PackMethod::Lzss;
  else if (text == "store")
    *method = PackMethod::Store;
  else
    return false;
  return true;
}

// methodByte goes only into the block header; the tokens and the bit stream are the same for
// either value.
std::vector<uint8_t> packLzh(const uint8_t* data, uint32_t size, uint8_t methodByte) {
  std::vector<uint8_t> out;
  appendBlockHeader(out, methodByte, size);
  std::vector<LzToken> tokens = findMatches(data, size, kLzhWindow, 3, kLzhPackedMaxMatch);
  BitWriter bits(out);
  for (size_t at = 0; at < tokens.size(); at += kLzhBlockTokens) {
    writeLzhBlock(bits, tokens.data() + at, std::min(kLzhBlockTokens, tokens.size() - at));
  }
  // The result may be moved out of this function before the destructor of bits runs, so the last
  // partial byte has to be written now. The destructor then finds no bits left and adds nothing.
  bits.flush();
  return out;
}

std::vector<uint8_t> packLzss(const uint8_t* data, uint32_t size) {
  std::vector<uint8_t> out;
  appendBlockHeader(out, kMethodLzss, size);
  std::vector<LzToken> tokens = findMatches(data, size, kLzssRing, kLzssMinMatch, kLzssMaxMatch);
  uint32_t position = 0;  // output position: matches name absolute ring positions
  for (size_t at = 0; at < tokens.size(); at += 8) {
    // The flag byte is reserved first and filled in as matches turn up, lowest bit for the first
    // token. It is kept as an index because push_back may move the buffer.
    size_t flagsAt = out.size();
    out.push_back(0);
    for (size_t k = 0; k < 8 && at + k < tokens.size(); ++k) {
      const LzToken& t = tokens[at + k];
      if (t.length == 0) {
        out.push_back(t.literal);
        ++position;
        continue;
      }
      out[flagsAt] = static_cast<uint8_t>(out[flagsAt] | (1u << k));
      // The mask wraps the position into the ring, which needs kLzssRing to be a power of two. At
      // position 5 a distance of 3 names ring position 2.
      uint32_t ring = (position - t.distance) & (kLzssRing - 1);
      uint32_t n = t.length - kLzssMinMatch;
      out.push_back(static_cast<uint8_t>(ring & 0xFF));
      // Ring position 0x123 with n = 4 gives the bytes 0x23 and 0x14.
      out.push_back(static_cast<uint8_t>(((ring >> 8) << 4) | std::min<uint32_t>(n, 15)));
      // A low nibble of 15 announces a third byte, so n = 15 must send one too, holding 0; n = 20
      // sends 5.
      if (n >= 15) out.push_back(static_cast<uint8_t>(n - 15));
      position += t.length;
    }
  }
  return out;
}

PackedBlock packBlock(const uint8_t* data, uint32_t size, PackMethod method) {
  PackedBlock block;
  block.unpackedSize = size;
  std::vector<uint8_t> best;
  bool packed = false;
  if (size > 0 && method != PackMethod::Store) {
    if (method == PackMethod::Lzh || method == PackMethod::Lzh3 || method == PackMethod::Auto) {
      best = packLzh(data, size, method == PackMethod::Lzh3 ? kMethodLzhAlt : kMethodLzh);
      packed = true;
    }
    if (method == PackMethod::Lzss || method == PackMethod::Auto) {
      std::vector<uint8_t> lzss = packLzss(data, size);
      // Auto tries both methods, and on a tie the LZH result stays. A method named outright is
      // kept even where it makes the block larger.
      if (!packed || lzss.size() < best.size()) best = std::move(lzss);
      packed = true;
    }
    // Equal sizes would read as a stored block; Auto also stores whatever did not shrink.
    if (best.size() == size || (method == PackMethod::Auto && best.size() > size)) packed = false;
  }
  if (packed) {
    block.bytes = std::move(best);
  } else {
    // Empty input arrives here under every method and gives a block with no bytes.
    block.bytes.assign(data, data + size);
  }
  return block;
}
