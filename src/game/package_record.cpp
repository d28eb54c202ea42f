#include "game/package_record.h"

#include <cstring>

namespace {

uint32_t u32At(const uint8_t* p, size_t offset) {
  p += offset;
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

int32_t i32At(const uint8_t* p, size_t offset) {
  return static_cast<int32_t>(u32At(p, offset));
}

std::string textAt(const uint8_t* p, size_t offset, size_t capacity) {
  const char* start = reinterpret_cast<const char*>(p + offset);
  const void* zero = std::memchr(start, 0, capacity);
  return std::string(start, zero ? static_cast<const char*>(zero) - start : capacity);
}

}  // namespace

bool PackageRecord::read(const uint8_t* p, size_t size) {
  if (!p || size < kBytes) return false;
  boardWidth = i32At(p, 0);
  boardHeight = i32At(p, 4);
  pictureWidth = i32At(p, 8);
  pictureHeight = i32At(p, 12);
  columns = i32At(p, 16);
  rows = i32At(p, 20);
  nodesVariation = i32At(p, 28);
  bossVariation = i32At(p, 32);
  soundOn = p[36];
  rotationAllowed = p[37];
  clockShown = p[38];
  solidBackground = u32At(p, 39);
  tileBackground = u32At(p, 43);
  backgroundColour = u32At(p, 47);
  mediaName = textAt(p, 57, 256);
  buttonColour = u32At(p, 313);
  webAddress = textAt(p, 317, 40);
  backgroundName = textAt(p, 357, 260);
  return true;
}
