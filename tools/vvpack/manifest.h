#pragma once

#include <functional>
#include <string>
#include <vector>

#include "sprite_records.h"

// Decodes a picture file into 0xAARRGGBB pixels; false with a reason when it cannot.
using ImageLoader = std::function<bool(const std::string& path, RgbaImage* image, std::string* error)>;

struct PackResult {
  std::vector<uint8_t> bytes;       // the archive
  std::vector<std::string> inputs;  // every file the manifest read, in order
};

// Builds the archive a manifest describes (see README.md); paths in it are relative to
// baseDir. False with "line N: reason" on the first error.
bool packManifest(const std::string& text, const std::string& baseDir, const ImageLoader& loadImage,
                  PackResult* result, std::string* error);
