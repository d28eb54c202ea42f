#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>

// The order of a value's bytes in a file: least significant first (the game's own files and
// most it reads) or most significant first (PNG chunks, and TIFF blocks that say so).
enum class ByteOrder { kLittle, kBig };

// A bounded reader over bytes in memory, little-endian unless told otherwise. No read ever goes past the end:
// a read that does not fit fails, and the failure is sticky, so every later read fails too and yields zeros.
// A reader of a format reads its fields one after another and checks failed() at the points where it must
// decide; reason() then says which step refused the bytes. The first reason given is the one kept.
class ByteReader {
 public:
  ByteReader() = default;
  explicit ByteReader(std::span<const uint8_t> bytes) : m_bytes(bytes) {}
  ByteReader(const uint8_t* data, size_t size) : m_bytes(data, data ? size : 0) {}

  // The order the 16- and 32-bit reads take their bytes in from now on.
  void setOrder(ByteOrder order) { m_order = order; }

  uint8_t u8();
  uint16_t u16();
  uint32_t u32();
  int16_t i16() { return static_cast<int16_t>(u16()); }
  int32_t i32() { return static_cast<int32_t>(u32()); }
  // A float from the bits of an IEEE single, little-endian.
  float f32() { return std::bit_cast<float>(u32()); }

  // Copies count bytes to out; false (and out left alone) when fewer remain.
  bool bytes(void* out, size_t count);
  // The next count bytes in place, or an empty span when fewer remain.
  std::span<const uint8_t> view(size_t count);
  bool skip(size_t count);
  // Moves to an offset from the start; an offset past the end fails.
  bool seek(size_t offset);

  size_t position() const { return m_position; }
  size_t size() const { return m_bytes.size(); }
  size_t remaining() const { return m_failed ? 0 : m_bytes.size() - m_position; }
  // True when at least count bytes remain (and nothing has failed); does not fail the reader.
  bool has(size_t count) const { return !m_failed && count <= m_bytes.size() - m_position; }

  bool failed() const { return m_failed; }
  // Why the reader failed: the reason its format gave, or "read past the end". Empty while well.
  const char* reason() const { return m_reason; }
  // Fails the reader with a reason (a string that outlives it, a literal as a rule). Returns
  // false, so a format can write `return in.fail("bad tag");`.
  bool fail(const char* reason);
  // Fails with reason unless condition holds; returns the condition.
  bool expect(bool condition, const char* reason) { return condition || fail(reason); }

 private:
  // Points at the next count bytes and moves past them; false, failing the reader, when fewer
  // remain.
  bool take(size_t count, const uint8_t** at);

  std::span<const uint8_t> m_bytes;
  size_t m_position = 0;
  ByteOrder m_order = ByteOrder::kLittle;
  bool m_failed = false;
  const char* m_reason = "";
};

// Little-endian values at a known place in a buffer the caller has already checked for size:
// for records whose fields are read by offset.
inline uint16_t loadU16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline uint32_t loadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline int16_t loadI16(const uint8_t* p) {
  return static_cast<int16_t>(loadU16(p));
}
inline int32_t loadI32(const uint8_t* p) {
  return static_cast<int32_t>(loadU32(p));
}
inline uint16_t loadU16BigEndian(const uint8_t* p) {
  return static_cast<uint16_t>((p[0] << 8) | p[1]);
}
inline uint32_t loadU32BigEndian(const uint8_t* p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
         (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]);
}
inline void storeU16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
inline void storeU32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}
