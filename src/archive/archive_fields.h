#pragma once

#include <cstdint>
#include <cstring>

#include "core/byte_reader.h"

// Archive records are byte-packed little-endian and often lie at odd offsets; their fields are
// read in place, by offset, with the core's loads (core/byte_reader.h), once a record's size
// has been checked. What follows is what archives add: tags and name fields.

// A tag as it lies in a file: its first character in the least significant byte, so that a
// tag read with loadU32 compares equal to storedTag("gla0").
constexpr uint32_t storedTag(const char (&s)[5]) {
  return static_cast<uint32_t>(static_cast<uint8_t>(s[0])) |
         (static_cast<uint32_t>(static_cast<uint8_t>(s[1])) << 8) |
         (static_cast<uint32_t>(static_cast<uint8_t>(s[2])) << 16) |
         (static_cast<uint32_t>(static_cast<uint8_t>(s[3])) << 24);
}

static_assert(storedTag("gla0") == 0x30616C67);
static_assert(storedTag("aniW") == 0x57696E61);

// Names live in 16-byte fields, NUL-terminated when shorter; bytes after the NUL are not read.
// Equal when the field holds exactly `name`.
inline bool nameFieldEquals(const uint8_t* field, const char* name) {
  for (int i = 0; i < 16; ++i) {
    if (field[i] != static_cast<uint8_t>(name[i])) return false;
    if (field[i] == 0) return true;
  }
  return name[16] == 0;
}

// Copies a name field into a 16-byte buffer that is always NUL-terminated (at most 15 characters
// are kept, as every user of a name stores it in 16 bytes).
inline void copyNameField(char* out, const uint8_t* field) {
  int i = 0;
  for (; i < 15 && field[i] != 0; ++i)
    out[i] = static_cast<char>(field[i]);
  std::memset(out + i, 0, static_cast<size_t>(16 - i));
}
