#include "archive/unpack_block.h"

#include <algorithm>
#include <cstring>

#include "core/byte_reader.h"
#include "core/byte_writer.h"

namespace {

// Input bytes in order; past the end of the block it supplies zero bytes, which a well-formed
// stream never needs but the look-ahead may read.
class ByteInput {
 public:
  ByteInput(const uint8_t* data, uint32_t size) : m_data(data), m_size(size) {}
  uint8_t next() {
    if (m_pos < m_size) return m_data[m_pos++];
    m_overrun = true;
    return 0;
  }
  // True once a byte past the end was asked for.
  bool overrun() const { return m_overrun; }
  // The next eight bytes as one big-endian word, when that many remain; nothing is consumed.
  bool peek64(uint64_t* word) const {
    if (m_size - m_pos < 8) return false;
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
      v = (v << 8) | m_data[m_pos + i];
    *word = v;
    return true;
  }
  void advance(uint32_t n) { m_pos += n; }

 private:
  const uint8_t* m_data;
  uint32_t m_size;
  uint32_t m_pos = 0;
  bool m_overrun = false;
};

// Bits most significant first. Keeps at least 32 bits ahead in a 64-bit accumulator, so that a
// 16-bit peek and the longest skip (17 bits, a code length run) never run dry.
class BitInput {
 public:
  explicit BitInput(ByteInput& in) : m_in(in) { refill(); }

  uint32_t peek(int k) const { return k == 0 ? 0 : static_cast<uint32_t>(m_bits >> (64 - k)); }
  // The 16-bit look-ahead as the stream's decoder sees it.
  uint32_t bitbuf() const { return peek(16); }
  void skip(int k) {
    m_bits <<= k;
    m_avail -= k;
    if (m_avail < 32) refill();
  }
  uint32_t get(int k) {
    uint32_t v = peek(k);
    skip(k);
    return v;
  }

 private:
  void refill() {
    uint64_t word;
    if (m_in.peek64(&word)) {
      // Whole bytes at once: as many as fit below the bits still held.
      const int take = (64 - m_avail) >> 3;
      const int rest = 64 - m_avail - 8 * take;
      m_bits |= (word >> m_avail) & ~((uint64_t{1} << rest) - 1);
      m_in.advance(static_cast<uint32_t>(take));
      m_avail += 8 * take;
      return;
    }
    while (m_avail <= 56) {
      m_bits |= static_cast<uint64_t>(m_in.next()) << (56 - m_avail);
      m_avail += 8;
    }
  }

  ByteInput& m_in;
  uint64_t m_bits = 0;
  int m_avail = 0;
};

// Copies a match of n bytes from `back` bytes behind the output position, byte by byte in
// effect, so overlapping matches repeat recent bytes. Positions before the start of the output
// were never written; they read as zero.
inline void copyMatch(uint8_t* dest, uint32_t out, uint32_t back, uint32_t n) {
  if (back > out) {
    uint32_t zeros = std::min(n, back - out);
    std::memset(dest + out, 0, zeros);
    out += zeros;
    n -= zeros;
  }
  uint8_t* d = dest + out;
  const uint8_t* s = d - back;
  if (back >= n) {
    std::memcpy(d, s, n);
  } else {
    for (uint32_t i = 0; i < n; ++i)
      d[i] = s[i];
  }
}

void unpackLzss(uint8_t* dest, ByteInput& in, uint32_t declared, uint32_t destSize) {
  uint32_t limit = std::min(declared, destSize);
  uint32_t out = 0;
  uint32_t flags = 0;
  int flagsLeft = 0;
  while (out < limit) {
    if (flagsLeft == 0) {
      flags = in.next();
      flagsLeft = 8;
    }
    bool match = flags & 1;
    flags >>= 1;
    --flagsLeft;
    if (!match) {
      dest[out++] = in.next();
      continue;
    }
    uint32_t b1 = in.next();
    uint32_t b2 = in.next();
    uint32_t position = b1 | ((b2 >> 4) << 8);
    uint32_t n = b2 & 15;
    if (n == 15) n += in.next();
    n += kLzssMinMatch;
    uint32_t r = out & (kLzssRing - 1);
    uint32_t back = ((r - position - 1) & (kLzssRing - 1)) + 1;
    copyMatch(dest, out, back, std::min(n, destSize - out));
    out += std::min(n, destSize - out);
  }
}

// A canonical code read most significant bit first: a direct table of the next tableBits bits
// for the short codes, and the per-length code ranges for the few longer ones.
class HuffmanCode {
 public:
  explicit HuffmanCode(int tableBits) : m_tableBits(tableBits) {}

  void setSingle(uint32_t symbol) { m_single = static_cast<int32_t>(symbol); }

  // False when the lengths do not make a complete code (or one is longer than 16 bits).
  bool build(const uint8_t* lengths, int n) {
    m_single = -1;
    uint32_t count[18] = {};
    for (int i = 0; i < n; ++i) {
      if (lengths[i] > kLzhMaxCodeLength) return false;
      ++count[lengths[i]];
    }
    uint32_t start[18] = {};
    for (int len = 1; len <= 16; ++len)
      start[len + 1] = start[len] + (count[len] << (16 - len));
    if (start[17] != 65536) return false;
    uint32_t offset = 0;
    for (int len = 1; len <= 16; ++len) {
      m_start[len] = start[len];
      m_end[len] = start[len + 1];
      m_offset[len] = offset;
      offset += count[len];
    }
    uint32_t next[18];
    std::memcpy(next, start, sizeof next);
    uint32_t fill[18];
    std::memcpy(fill, m_offset, sizeof fill);
    const int tb = m_tableBits;
    for (int symbol = 0; symbol < n; ++symbol) {
      int len = lengths[symbol];
      if (len == 0) continue;
      uint32_t code = next[len] >> (16 - len);
      next[len] += 1u << (16 - len);
      m_sorted[fill[len]++] = static_cast<uint16_t>(symbol);
      if (len <= tb) {
        uint32_t first = code << (tb - len);
        uint32_t entry = static_cast<uint32_t>(symbol) | (static_cast<uint32_t>(len) << 16);
        for (uint32_t k = 0; k < (1u << (tb - len)); ++k)
          m_table[first + k] = entry;
      } else {
        m_table[code >> (len - tb)] = 0;  // a longer code: found through the ranges
      }
    }
    return true;
  }

  uint32_t decode(BitInput& bits) const {
    if (m_single >= 0) return static_cast<uint32_t>(m_single);
    uint32_t entry = m_table[bits.peek(m_tableBits)];
    if (entry >> 16) {
      bits.skip(static_cast<int>(entry >> 16));
      return entry & 0xFFFF;
    }
    uint32_t v = bits.bitbuf();
    for (int len = m_tableBits + 1; len <= 16; ++len) {
      if (v < m_end[len]) {
        bits.skip(len);
        return m_sorted[m_offset[len] + ((v - m_start[len]) >> (16 - len))];
      }
    }
    return 0;  // not reached for a complete code
  }

 private:
  int m_tableBits;
  int32_t m_single = -1;
  uint32_t m_start[18] = {};
  uint32_t m_end[18] = {};
  uint32_t m_offset[18] = {};
  uint16_t m_sorted[kLzhNc] = {};
  uint32_t m_table[1 << 12] = {};
};

class LzhDecoder {
 public:
  explicit LzhDecoder(ByteInput& in) : m_bits(in) {}

  // Empty when the block decoded to its end, else why it stopped.
  const char* run(uint8_t* dest, uint32_t declared, uint32_t destSize) {
    uint32_t limit = std::min(declared, destSize);
    uint32_t out = 0;
    while (out < limit) {
      if (m_blockLeft == 0) {
        // A count of 0 wraps to 65536 codes, as the 16-bit counter of the format does.
        m_blockLeft = m_bits.get(16);
        if (m_blockLeft == 0) m_blockLeft = 65536;
        if (!readPtLengths(kLzhNt, kLzhTbit, 3, m_codeLengths) || !readCLengths() ||
            !readPtLengths(kLzhNp, kLzhPbit, -1, m_distances)) {
          return "damaged code lengths";  // nothing more is decoded
        }
      }
      --m_blockLeft;
      uint32_t c = m_literals.decode(m_bits);
      if (c < 256) {
        dest[out++] = static_cast<uint8_t>(c);
        continue;
      }
      uint32_t n = c - kLzhLengthBias;
      uint32_t j = m_distances.decode(m_bits);
      uint32_t d = j == 0 ? 0 : (1u << (j - 1)) + m_bits.get(static_cast<int>(j - 1));
      uint32_t back = (d & (kLzhWindow - 1)) + 1;
      n = std::min(n, destSize - out);
      copyMatch(dest, out, back, n);
      out += n;
    }
    return "";
  }

 private:
  bool readPtLengths(int nn, int nbit, int special, HuffmanCode& code) {
    uint32_t n = m_bits.get(nbit);
    if (n == 0) {
      code.setSingle(m_bits.get(nbit));
      return true;
    }
    if (n > static_cast<uint32_t>(nn)) return false;
    uint8_t lengths[kLzhNt] = {};
    int i = 0;
    while (i < static_cast<int>(n)) {
      uint32_t c = m_bits.peek(3);
      if (c == 7) {
        // The ones after the three bits, within the 16-bit look-ahead.
        uint32_t mask = 1u << 12;
        uint32_t buf = m_bits.bitbuf();
        while (mask & buf) {
          mask >>= 1;
          ++c;
        }
      }
      m_bits.skip(c < 7 ? 3 : static_cast<int>(c - 3));
      if (c > kLzhMaxCodeLength) return false;
      lengths[i++] = static_cast<uint8_t>(c);
      if (i == special) {
        uint32_t z = m_bits.get(2);
        if (i + static_cast<int>(z) > nn) return false;
        while (z-- > 0)
          lengths[i++] = 0;
      }
    }
    return code.build(lengths, nn);
  }

  bool readCLengths() {
    uint32_t n = m_bits.get(kLzhCbit);
    if (n == 0) {
      m_literals.setSingle(m_bits.get(kLzhCbit));
      return true;
    }
    uint8_t lengths[kLzhNc] = {};
    uint32_t i = 0;
    while (i < n) {
      uint32_t c = m_codeLengths.decode(m_bits);
      if (c <= 2) {
        uint32_t zeros = c == 0 ? 1 : c == 1 ? m_bits.get(4) + 3 : m_bits.get(kLzhCbit) + 20;
        if (i + zeros > static_cast<uint32_t>(kLzhNc)) return false;
        i += zeros;  // the lengths are zero already
      } else {
        if (c - 2 > kLzhMaxCodeLength) return false;
        lengths[i++] = static_cast<uint8_t>(c - 2);
      }
    }
    return m_literals.build(lengths, kLzhNc);
  }

  BitInput m_bits;
  uint32_t m_blockLeft = 0;
  HuffmanCode m_codeLengths{8};
  HuffmanCode m_literals{12};
  HuffmanCode m_distances{8};
};

}  // namespace

void appendBlockHeader(std::vector<uint8_t>& out, uint8_t method, uint32_t unpackedSize) {
  ByteWriter header(out);
  header.u8(method);
  header.u32(unpackedSize);
}

const char* unpackBlock(uint8_t* dest, const uint8_t* src, uint32_t srcSize, uint32_t destSize) {
  if (destSize == 0) return "";
  if (srcSize == 0) return "empty block";
  uint8_t method = src[0];
  if (method != kMethodLzh && method != kMethodLzss && method != kMethodLzhAlt) {
    std::memcpy(dest, src, std::min(srcSize, destSize));
    return srcSize < destSize ? "stored block shorter than asked" : "";
  }
  // A block cut inside its size field still decodes what its zero-filled input gives.
  const uint32_t sizeBytes = std::min<uint32_t>(srcSize - 1, kBlockHeaderSize - 1);
  uint8_t sizeField[kBlockHeaderSize - 1] = {};
  std::memcpy(sizeField, src + 1, sizeBytes);
  const uint32_t declared = loadU32(sizeField);
  const char* reason = sizeBytes < sizeof sizeField ? "block cut short in its size" : "";
  ByteInput in(src + 1 + sizeBytes, srcSize - 1 - sizeBytes);
  if (method == kMethodLzss) {
    unpackLzss(dest, in, declared, destSize);
    // The LZSS decoder asks only for bytes it uses, so one past the end means the block is cut.
    if (!*reason && in.overrun()) reason = "block ends before its data";
  } else {
    // The decoder and its tables (about 50 KB) live on the stack: nothing is allocated per block.
    LzhDecoder decoder(in);
    const char* stopped = decoder.run(dest, declared, destSize);
    if (!*reason) reason = stopped;
  }
  if (!*reason && declared < destSize) reason = "block unpacks to fewer bytes than asked";
  return reason;
}
