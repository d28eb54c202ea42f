#pragma once

#include <cstddef>
#include <cstdint>

#include "core/byte_reader.h"

// Where the saved-puzzle reader takes its bytes from. A failed read is sticky: every later read
// fails at once, so the reader checks failed() at its checkpoints instead of after every field.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual bool read(void* data, size_t size) = 0;
  virtual bool failed() const = 0;
};

// A bounded reader over bytes already in memory: the logical content of a saved puzzle without
// its block packing. Tests and the fuzz target read through it.
class MemoryByteSource : public ByteSource {
 public:
  MemoryByteSource(const uint8_t* data, size_t size) : m_in(data, size) {}

  bool read(void* data, size_t size) override { return m_in.bytes(data, size); }
  bool failed() const override { return m_in.failed(); }

 private:
  ByteReader m_in;
};
