// The settings file reader: a record it accepts writes back as the same record, at most 280
// bytes long.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "ui/settings_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SettingsRecord record;
  if (!record.deserialise(data, size)) return 0;
  const std::vector<uint8_t> bytes = record.serialise();
  if (bytes.size() > 20 + SettingsRecord::kMaxPathBytes || bytes.size() > size) std::abort();
  SettingsRecord again;
  if (!again.deserialise(bytes.data(), bytes.size())) std::abort();
  if (again.path != record.path || again.backgroundColour != record.backgroundColour ||
      again.solidBackground != record.solidBackground || again.tileBackground != record.tileBackground ||
      again.buttonsColour != record.buttonsColour) {
    std::abort();
  }
  return 0;
}
