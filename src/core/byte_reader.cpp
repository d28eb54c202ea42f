/*
 * Typed reads, copies, views and skips all go through take, which checks the bounds, hands out a
 * pointer into the bytes and advances; seek sets the position itself. A refused step leaves the
 * position where it was.
 */
#include "core/byte_reader.h"

#include <cstring>

bool ByteReader::take(size_t count, const uint8_t** at) {
  if (m_failed) return false;
  // The position never passes the size, so this subtraction cannot wrap; adding a huge count to
  // the position could, and would pass the check.
  if (count > m_bytes.size() - m_position) return fail("read past the end");
  *at = m_bytes.data() + m_position;
  m_position += count;
  return true;
}

uint8_t ByteReader::u8() {
  const uint8_t* p = nullptr;
  return take(1, &p) ? p[0] : 0;
}

uint16_t ByteReader::u16() {
  const uint8_t* p = nullptr;
  if (!take(2, &p)) return 0;
  return m_order == ByteOrder::kBig ? loadU16BigEndian(p) : loadU16(p);
}

uint32_t ByteReader::u32() {
  const uint8_t* p = nullptr;
  if (!take(4, &p)) return 0;
  return m_order == ByteOrder::kBig ? loadU32BigEndian(p) : loadU32(p);
}

bool ByteReader::bytes(void* out, size_t count) {
  const uint8_t* p = nullptr;
  if (!take(count, &p)) return false;
  // An empty read may come with null pointers, which memcpy does not allow even for zero bytes.
  if (count != 0) std::memcpy(out, p, count);
  return true;
}

std::span<const uint8_t> ByteReader::view(size_t count) {
  const uint8_t* p = nullptr;
  if (!take(count, &p) || count == 0) return {};
  return {p, count};
}

bool ByteReader::skip(size_t count) {
  const uint8_t* p = nullptr;
  return take(count, &p);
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
