#pragma once

#include <cstddef>

// Where a group writes itself when a puzzle is saved. A failed write is remembered by the sink
// (the saved-puzzle stream's failure is sticky), so writers need not check every call.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual bool write(const void* data, size_t size) = 0;
};
