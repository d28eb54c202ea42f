#pragma once

#include <cstdint>

// A four-character code as one 32-bit value, the first character in the most significant byte;
// in memory it lies least significant byte first, so fourCc("PICT") is stored as "TCIP".
constexpr uint32_t fourCc(const char (&s)[5]) {
  return (static_cast<uint32_t>(static_cast<uint8_t>(s[0])) << 24) |
         (static_cast<uint32_t>(static_cast<uint8_t>(s[1])) << 16) |
         (static_cast<uint32_t>(static_cast<uint8_t>(s[2])) << 8) | static_cast<uint32_t>(static_cast<uint8_t>(s[3]));
}

// Codes of three characters (PON) have no leading byte.
constexpr uint32_t fourCc(const char (&s)[4]) {
  return (static_cast<uint32_t>(static_cast<uint8_t>(s[0])) << 16) |
         (static_cast<uint32_t>(static_cast<uint8_t>(s[1])) << 8) | static_cast<uint32_t>(static_cast<uint8_t>(s[2]));
}

constexpr uint32_t kMoveCommand = fourCc("move");
static_assert(kMoveCommand == 0x6D6F7665);
static_assert(fourCc("PON") == 0x504F4E);
