#pragma once

#include <cstdint>
#include <string>

// The play time as the title shows it: "%2d sek", "%2d min %2d sek" from 61 seconds on,
// "%2d hour %2d min %2d sek" from 3601 seconds on.
std::string clockText(uint32_t seconds);

constexpr const char* kPlainTitle = "Vorel! Viduvu";
constexpr const char* kTotalTitle = "Vorel! Viduvu Total time:";
constexpr const char* kRunningTitle = "VOrel! Viduvu  time:";
