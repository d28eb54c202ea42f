/*
 * Formats a number of seconds in one of three layouts whose upper bounds are inclusive: 60 gives
 * "60 sek" and 3600 gives "60 min  0 sek".
 */
#include "game/clock_text.h"

#include <cstdio>

std::string clockText(uint32_t s) {
  char text[64];
  const int seconds = static_cast<int>(s % 60);
  if (s <= 60) {
    std::snprintf(text, sizeof text, "%2d sek", static_cast<int>(s));
  } else if (s <= 3600) {
    std::snprintf(text, sizeof text, "%2d min %2d sek", static_cast<int>(s / 60), seconds);
  } else {
    std::snprintf(text, sizeof text, "%2d hour %2d min %2d sek", static_cast<int>(s / 3600),
                  static_cast<int>((s % 3600) / 60), seconds);
  }
  return text;
}
