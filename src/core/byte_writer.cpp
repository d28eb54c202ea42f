/*
 * Each write asks room for its bytes and stores them only if it gets a pointer; room grows the
 * vector or checks the fixed buffer, then advances the position.
 */
#include "core/byte_writer.h"

#include <cstring>

#include "core/byte_reader.h"

uint8_t* ByteWriter::room(size_t count) {
  if (m_vector) {
    // The new size follows from the writer's own position, so bytes appended to the vector by
    // other code meanwhile are overwritten or cut off.
    m_vector->resize(m_position + count);
    uint8_t* p = m_vector->data() + m_position;
    m_position += count;
    return p;
  }
  if (m_overflowed || count > m_buffer.size() - m_position) {
    m_overflowed = true;
    return nullptr;
  }
  uint8_t* p = m_buffer.data() + m_position;
  m_position += count;
  return p;
}

void ByteWriter::u8(uint8_t v) {
  if (uint8_t* p = room(1)) p[0] = v;
}

void ByteWriter::u16(uint16_t v) {
  if (uint8_t* p = room(2)) storeU16(p, v);
}

void ByteWriter::u32(uint32_t v) {
  if (uint8_t* p = room(4)) storeU32(p, v);
}

void ByteWriter::bytes(const void* data, size_t count) {
  uint8_t* p = room(count);
  if (p && count != 0) std::memcpy(p, data, count);
}

void ByteWriter::zeros(size_t count) {
  uint8_t* p = room(count);
  if (p && count != 0) std::memset(p, 0, count);
}
