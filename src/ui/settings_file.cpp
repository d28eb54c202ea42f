#include "ui/settings_file.h"

#include <algorithm>

#include "archive/archive_fields.h"
#include "core/safe_file.h"
#include "ui/background_picture.h"
#include "ui/toolbar.h"

namespace {

constexpr size_t kFixedBytes = 20;

void appendU32(std::vector<uint8_t>& out, uint32_t value) {
  uint8_t bytes[4];
  storeU32(bytes, value);
  out.insert(out.end(), bytes, bytes + 4);
}

}  // namespace

std::vector<uint8_t> SettingsRecord::serialise() const {
  // The path field holds at most 259 characters and its zero.
  const std::string stored = path.substr(0, std::min<size_t>(path.find('\0'), kMaxPathBytes - 1));
  std::vector<uint8_t> out;
  out.reserve(kFixedBytes + stored.size() + 1);
  appendU32(out, backgroundColour);
  appendU32(out, solidBackground);
  appendU32(out, tileBackground);
  appendU32(out, static_cast<uint32_t>(stored.size() + 1));
  out.insert(out.end(), stored.begin(), stored.end());
  out.push_back(0);
  appendU32(out, buttonsColour);
  return out;
}

bool SettingsRecord::deserialise(const uint8_t* data, size_t size) {
  if (!data || size < 16) return false;
  const uint32_t n = loadU32(data + 12);
  if (n == 0 || n > kMaxPathBytes) return false;
  if (size < kFixedBytes + n) return false;
  const uint8_t* pathBytes = data + 16;
  // A path without its terminating zero is damage, not a longer path.
  if (pathBytes[n - 1] != 0) return false;
  backgroundColour = loadU32(data);
  solidBackground = loadU32(data + 4);
  tileBackground = loadU32(data + 8);
  path.assign(reinterpret_cast<const char*>(pathBytes));
  buttonsColour = loadU32(pathBytes + n);
  return true;
}

std::string settingsPath(const std::string& programFolder) {
  if (programFolder.empty() || programFolder.back() == '/') return programFolder + kSettingsFileName;
  return programFolder + "/" + kSettingsFileName;
}

bool saveSettings(const Look& look) {
  SettingsRecord record;
  const Backdrop& backdrop = look.board.backdrop();
  record.backgroundColour = backdrop.colour;
  record.solidBackground = backdrop.solid;
  record.tileBackground = backdrop.tile;
  record.path = look.background.path();
  record.buttonsColour = look.toolbar.buttonsColour();
  const std::vector<uint8_t> bytes = record.serialise();
  // Written beside the file, flushed and renamed over the name: a link placed at the name is
  // replaced, never written through, and a full disk leaves the old file as it was.
  return safe_file::replaceWhole(settingsPath(look.programFolder), bytes.data(), bytes.size());
}

void loadSettings(Look& look) {
  // Opened without blocking: a FIFO or a folder at the name is no settings file.
  safe_file::Reader file;
  if (!file.open(settingsPath(look.programFolder).c_str())) {
    saveSettings(look);
    return;
  }
  // Nothing past the longest record is read.
  std::vector<uint8_t> bytes(std::min<uint64_t>(file.size(), kFixedBytes + SettingsRecord::kMaxPathBytes));
  if (!file.readAt(0, bytes.data(), bytes.size())) bytes.clear();
  file.close();
  SettingsRecord record;
  if (!record.deserialise(bytes.data(), bytes.size())) {
    saveSettings(look);
    return;
  }
  look.board.SetBackdrop(Backdrop{record.backgroundColour, record.solidBackground, record.tileBackground});
  look.background.load(record.path);
  look.toolbar.setButtonsColour(record.buttonsColour);
}
