// The records file reader: any bytes make a table of at most ten records whose lines and file
// image are well formed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "game/records_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  RecordsTable table;
  table.Deserialise(data, size);
  if (table.count < 0 || table.count > RecordsTable::kCapacity) std::abort();
  for (const std::string& line : table.Lines()) {
    if (line.size() > 1024) std::abort();
  }
  if (table.Serialise().size() != RecordsTable::kFileBytes) std::abort();
  return 0;
}
