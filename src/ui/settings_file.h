#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/backdrop.h"

class BackgroundPicture;
class Toolbar;

// Where the look lives in the running program: the game, which keeps the backdrop (background
// colour, solid and tile flags), the background picture, and the toolbar whose home button
// holds the buttons colour in use.
struct Look {
  BackdropHolder& board;
  BackgroundPicture& background;
  Toolbar& toolbar;
  std::string programFolder;
};

// The contents of "jigsaw.entry": background colour, solid flag, tile flag, n, the path with its
// terminating zero in n bytes, buttons colour; little-endian u32 fields, 20 + n bytes.
struct SettingsRecord {
  static constexpr uint32_t kMaxPathBytes = 260;

  uint32_t backgroundColour = 0;
  uint32_t solidBackground = 1;
  uint32_t tileBackground = 1;
  std::string path;
  uint32_t buttonsColour = 0;

  std::vector<uint8_t> serialise() const;
  // False for a record cut short, n of 0 or above 260, or a path without its zero.
  bool deserialise(const uint8_t* data, size_t size);
};

constexpr const char* kSettingsFileName = "jigsaw.entry";

// The settings file's path in the program folder.
std::string settingsPath(const std::string& programFolder);

// Writes the file from the current values (the buttons colour read back from the home button)
// through a temporary file renamed over the old one; false, and the old file untouched, when
// it cannot be written.
bool saveSettings(const Look& look);

// Reads the file and applies it: the game's values, its background loaded from the path (a
// path that does not load leaves no bitmap), the buttons colour given to the toolbar. A missing,
// short or damaged file is rewritten from the current values instead.
void loadSettings(Look& look);
