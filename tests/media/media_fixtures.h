#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/pixel.h"
#include "core/pixel_buffer.h"

// A folder of its own under the system's temporary folder, removed at the end of the test run.
const std::string& fixtureDir();

// Runs the ffmpeg tool with the given arguments, writing `name` into the fixture folder once per
// run; returns its path, or "" when ffmpeg failed.
std::string makeWithFfmpeg(const std::string& name, const std::string& arguments);

std::vector<uint8_t> readFileBytes(const std::string& path);
void writeFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);

// A plain 16-bit buffer with its own storage.
struct OwnedBuffer {
  std::vector<Pixel16> storage;
  PixelBuffer buffer;
  OwnedBuffer(int width, int height, Pixel16 fill = 0x1234);
  Pixel16 at(int x, int y) const { return buffer.row16(y)[x]; }
};
