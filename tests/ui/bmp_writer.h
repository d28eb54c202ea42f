#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes Windows bitmap files for the tests: the 14-byte file header, an information header
// of the given size, the palette and the rows as given (stored order, padded to 4 bytes).
struct BmpLayout {
  uint32_t headerSize = 40;
  int32_t width = 0;
  int32_t height = 0;  // negative: rows top-down
  uint16_t bits = 24;
  uint32_t compression = 0;
  uint32_t coloursUsed = 0;
  std::vector<uint32_t> palette;           // 0x00RRGGBB, written as blue, green, red, 0
  std::vector<std::vector<uint8_t>> rows;  // stored rows without padding
  int64_t dataOffset = -1;                 // -1: right after the palette
};

inline void putU32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i)
    out[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

inline std::vector<uint8_t> makeBmp(const BmpLayout& layout) {
  const size_t paletteAt = 14 + layout.headerSize;
  const size_t dataAt = paletteAt + 4 * layout.palette.size();
  std::vector<uint8_t> out(dataAt, 0);
  out[0] = 'B';
  out[1] = 'M';
  putU32(out, 10,
         static_cast<uint32_t>(layout.dataOffset >= 0 ? layout.dataOffset : static_cast<int64_t>(dataAt)));
  putU32(out, 14, layout.headerSize);
  if (layout.headerSize >= 40) {
    putU32(out, 18, static_cast<uint32_t>(layout.width));
    putU32(out, 22, static_cast<uint32_t>(layout.height));
    out[26] = 1;
    out[28] = static_cast<uint8_t>(layout.bits);
    out[29] = static_cast<uint8_t>(layout.bits >> 8);
    putU32(out, 30, layout.compression);
    putU32(out, 46, layout.coloursUsed);
  }
  for (size_t i = 0; i < layout.palette.size(); ++i) {
    const uint32_t c = layout.palette[i];
    out[paletteAt + 4 * i] = static_cast<uint8_t>(c);
    out[paletteAt + 4 * i + 1] = static_cast<uint8_t>(c >> 8);
    out[paletteAt + 4 * i + 2] = static_cast<uint8_t>(c >> 16);
  }
  for (const auto& row : layout.rows) {
    out.insert(out.end(), row.begin(), row.end());
    out.resize((out.size() - dataAt + 3) / 4 * 4 + dataAt, 0);
  }
  putU32(out, 2, static_cast<uint32_t>(out.size()));
  return out;
}
