#pragma once

#include <cstdint>

// The process-wide random generator: state = state * 214013 + 2531011 (mod 2^32), each draw
// (state >> 16) & 0x7FFF, so every draw lies in 0..32767. Seeded once at start-up from the
// clock; tests seed it to replay a cut.
constexpr int kRandomMax = 32767;

void seedRandom(uint32_t seed);
int drawRandom();
