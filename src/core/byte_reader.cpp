#include "core/byte_reader.h"

#include <cstring>

const uint8_t* ByteReader::take(size_t count) {
  if (m_failed) return nullptr;
  if (count > m_bytes.size() - m_position) {
    fail("read past the end");
    return nullptr;
  }
  const uint8_t* p = m_bytes.data() + m_position;
  m_position += count;
  return p;
}

uint8_t ByteReader::u8() {
  const uint8_t* p = take(1);
  return p ? p[0] : 0;
}

uint16_t ByteReader::u16() {
  const uint8_t* p = take(2);
  return p ? loadU16(p) : 0;
}

uint32_t ByteReader::u32() {
  const uint8_t* p = take(4);
  return p ? loadU32(p) : 0;
}

bool ByteReader::bytes(void* out, size_t count) {
  const uint8_t* p = take(count);
  if (!p) return false;
  if (count != 0) std::memcpy(out, p, count);
  return true;
}

std::span<const uint8_t> ByteReader::view(size_t count) {
  const uint8_t* p = take(count);
  if (!p) return {};
  return {p, count};
}

bool ByteReader::skip(size_t count) {
  return take(count) != nullptr;
}

bool ByteReader::seek(size_t offset) {
  if (m_failed) return false;
  if (offset > m_bytes.size()) return fail("seek past the end");
  m_position = offset;
  return true;
}

bool ByteReader::fail(const char* reason) {
  if (!m_failed) {
    m_failed = true;
    m_reason = reason;
  }
  return false;
}
