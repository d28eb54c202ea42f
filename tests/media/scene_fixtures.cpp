/*
 * Builds small scene archives in memory and logs the sound calls scenes make. The background goes
 * in first, then the animation with its frames, then the optional still and script. Sound calls
 * become plain strings in the order they arrive, so a test can compare a whole sequence at once.
 */
#include "scene_fixtures.h"

#include "archive/archive_tags.h"
#include "archive_writer.h"
#include "sprite_records.h"

namespace {

RgbaImage solid(int w, int h, uint32_t rgb) {
  RgbaImage image;
  image.width = w;
  image.height = h;
  // The alpha byte is forced to FF, so colours can be given as plain RGB and the image is still
  // opaque.
  image.pixels.assign(static_cast<size_t>(w) * h, 0xFF000000u | rgb);
  return image;
}

}  // namespace

std::vector<uint8_t> sceneArchive(const std::string& headerName, const std::string& script, bool still) {
  FormatAWriter writer(headerName, PackMethod::Store);
  writer.addEntry("bg", kTagBackground, imageRecord(kTagBackground, solid(8, 6, kBackgroundRgb), {}, false),
                  PackMethod::Auto);
  std::vector<BlockRef> frames;
  // The frames are stored as blocks before the animation entry, because its record is built from
  // the references addBlock returns.
  for (uint32_t rgb : kFrameRgb) {
    frames.push_back(writer.addBlock(imageRecord(kTagFrame, solid(8, 6, rgb), {}, true), PackMethod::Auto));
  }
  writer.addEntry("anim", kTagAnimation, animationRecord(frames), PackMethod::Store);
  if (still)
    writer.addEntry("pic", kTagStill, imageRecord(kTagStill, solid(5, 3, 0x00FFFF), {}, false),
                    PackMethod::Auto);
  if (!script.empty()) {
    // Replaces the last four characters, so the header name must end in a three-letter extension:
    // "forest.kvf" gives "forest.scn".
    const std::string scriptName = headerName.substr(0, headerName.size() - 4) + ".scn";
    writer.addEntry(scriptName, storedTag("text"), textEntry(script), PackMethod::Store);
  }
  return writer.finish();
}

void RecordedSounds::playSound(const char* name, SoundArchive*, int32_t volume) {
  calls.push_back("play " + std::string(name) + " " + std::to_string(volume));
}
void RecordedSounds::playSoundLooping(const char* name, SoundArchive*, int32_t volume) {
  calls.push_back("loop " + std::string(name) + " " + std::to_string(volume));
}
void RecordedSounds::stopSound(const char* name, SoundArchive*) {
  calls.push_back("stop " + std::string(name));
}
void RecordedSounds::discardSound(const char* name, SoundArchive*) {
  calls.push_back("discard " + std::string(name));
}
void RecordedSounds::discardSoundsOf(SoundArchive*) {
  calls.push_back("discard all");
}
