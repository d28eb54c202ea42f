#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// Writes little-endian values either appended to a vector or into a fixed buffer. In a fixed
// buffer a write that does not fit writes nothing and marks the writer overflowed for good, so
// a record's writer checks once at its end.
class ByteWriter {
 public:
  // Appends to out, which grows as needed.
  explicit ByteWriter(std::vector<uint8_t>& out) : m_vector(&out), m_position(out.size()) {}
  // Writes into the fixed buffer, from its start.
  explicit ByteWriter(std::span<uint8_t> buffer) : m_buffer(buffer) {}
  ByteWriter(uint8_t* data, size_t size) : m_buffer(data, size) {}

  void u8(uint8_t v);
  void u16(uint16_t v);
  void u32(uint32_t v);
  void i16(int16_t v) { u16(static_cast<uint16_t>(v)); }
  void i32(int32_t v) { u32(static_cast<uint32_t>(v)); }
  // A float as the bits of its IEEE single, little-endian.
  void f32(float v) { u32(std::bit_cast<uint32_t>(v)); }
  void bytes(const void* data, size_t count);
  void zeros(size_t count);

  // Bytes written so far (for a vector, its size).
  size_t position() const { return m_position; }
  bool overflowed() const { return m_overflowed; }

 private:
  // Room for count more bytes at the position, or null once the fixed buffer is full.
  uint8_t* room(size_t count);

  std::vector<uint8_t>* m_vector = nullptr;
  std::span<uint8_t> m_buffer;
  size_t m_position = 0;
  bool m_overflowed = false;
};
