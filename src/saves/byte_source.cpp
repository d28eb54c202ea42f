/*
 * Copies out the next bytes or none; one oversized read fails all later ones.
 */
#include "saves/byte_source.h"

#include <cstring>

bool MemoryByteSource::read(void* data, size_t size) {
  if (m_failed) return false;
  if (size > m_size - m_position) {
    m_failed = true;
    return false;
  }
  if (size != 0) std::memcpy(data, m_data + m_position, size);
  m_position += size;
  return true;
}
