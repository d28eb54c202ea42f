/*
 * Assembles Windows metafiles in memory, in the older 16-bit form and the enhanced 32-bit one.
 * Records are appended to a byte vector first; finish then works out the totals from that vector
 * and returns a new one with header, records and end record. Records therefore go in before
 * finish, which leaves the writer unchanged. A writer without records still gives a header and an
 * end record.
 */
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/byte_writer.h"

// Builds Windows metafiles record by record: 16-bit parameter words after each record's size
// and function.
struct WmfWriter {
  std::vector<uint8_t> bytes;
  // Goes into the header as it stands and is not worked out from the records, so a caller whose
  // records need more than eight objects raises it before finish.
  uint16_t objects = 8;

  void word(uint16_t w) { ByteWriter(bytes).u16(w); }
  void record(uint16_t function, std::initializer_list<int> params) {
    record(function, std::vector<int>(params));
  }
  void record(uint16_t function, const std::vector<int>& params) {
    // Counted in 16-bit words, with the record's own three included: two parameters give 3 + 2 =
    // 5, written as the words 5 and 0.
    const uint32_t size = 3 + static_cast<uint32_t>(params.size());
    word(static_cast<uint16_t>(size));
    word(static_cast<uint16_t>(size >> 16));
    word(function);
    for (int p : params)
      word(static_cast<uint16_t>(p));
  }
  static std::vector<int> colour(uint32_t ref) {
    return {static_cast<int>(ref & 0xFFFF), static_cast<int>(ref >> 16)};
  }
  // The finished file: an optional placeable header, the standard header, the records and the
  // end-of-file record.
  std::vector<uint8_t> finish(bool placeable, int16_t left, int16_t top, int16_t right, int16_t bottom,
                              uint16_t inch) const {
    std::vector<uint8_t> out;
    auto put16 = [&out](uint16_t v) { ByteWriter(out).u16(v); };
    if (placeable) {
      put16(0xCDD7);
      put16(0x9AC6);
      put16(0);
      put16(static_cast<uint16_t>(left));
      put16(static_cast<uint16_t>(top));
      put16(static_cast<uint16_t>(right));
      put16(static_cast<uint16_t>(bottom));
      put16(inch);
      put16(0);
      put16(0);
      put16(0);
    }
    // The placeable header's 11 words are left out of the total. With one record of two parameters
    // it is 9 + 5 + 3 = 17 words.
    const uint32_t totalWords = 9 + static_cast<uint32_t>(bytes.size() / 2) + 3;
    put16(1);
    put16(9);
    put16(0x0300);
    put16(static_cast<uint16_t>(totalWords));
    put16(static_cast<uint16_t>(totalWords >> 16));
    put16(objects);
    put16(0);
    put16(0);
    put16(0);
    out.insert(out.end(), bytes.begin(), bytes.end());
    put16(3);
    put16(0);
    put16(0);
    return out;
  }
};

// Builds enhanced metafiles: 32-bit parameters after each record's type and size.
struct EmfWriter {
  std::vector<uint8_t> records;
  uint32_t count = 0;

  static void put32(std::vector<uint8_t>& out, uint32_t v) { ByteWriter(out).u32(v); }
  void record(uint32_t type, std::initializer_list<int32_t> params) {
    record(type, std::vector<int32_t>(params));
  }
  void record(uint32_t type, const std::vector<int32_t>& params) {
    put32(records, type);
    put32(records, 8 + 4 * static_cast<uint32_t>(params.size()));
    for (int32_t p : params)
      put32(records, static_cast<uint32_t>(p));
    ++count;
  }
  // The bytes must be exactly one whole record, type and size included, because the count goes up
  // by one whatever their length.
  void raw(const std::vector<uint8_t>& bytes) {
    records.insert(records.end(), bytes.begin(), bytes.end());
    ++count;
  }
  // A header whose frame covers the bounds exactly on a device of 100 pixels to the millimetre.
  std::vector<uint8_t> finish(int32_t left, int32_t top, int32_t right, int32_t bottom,
                              uint16_t handles = 8) const {
    std::vector<uint8_t> out;
    const uint32_t headerSize = 108;
    put32(out, 1);
    put32(out, headerSize);
    for (int32_t v : {left, top, right, bottom})
      put32(out, static_cast<uint32_t>(v));
    // The frame can repeat the bounds because its unit is a hundredth of a millimetre, and the 100
    // pixels to 1 millimetre written below make a pixel just as long.
    for (int32_t v : {left, top, right, bottom})
      put32(out, static_cast<uint32_t>(v));
    put32(out, 0x464D4520);
    put32(out, 0x10000);
    const uint32_t total = headerSize + static_cast<uint32_t>(records.size()) + 20;
    put32(out, total);
    put32(out, count + 2);
    put32(out, handles);
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    put32(out, 100);
    put32(out, 100);
    put32(out, 1);
    put32(out, 1);
    // The 22 fields above take 88 bytes; zeros fill the header up to the 108 it declares.
    while (out.size() < headerSize)
      out.push_back(0);
    out.insert(out.end(), records.begin(), records.end());
    put32(out, 14);
    put32(out, 20);
    put32(out, 0);
    put32(out, 16);
    put32(out, 20);
    return out;
  }
};
