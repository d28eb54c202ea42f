// A format A archive image driven through everything that reads it: lookups, entry data, text
// lines, and every sprite the cache makes, loaded, stepped, hit-tested and drawn.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "archive/archive.h"
#include "archive/entry_text_reader.h"
#include "archive/sprite_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  Archive archive(data, static_cast<uint32_t>(size));
  std::vector<uint8_t> pixels(24 * 17 * 2 + 8, 0);
  PixelBuffer target;
  target.pixels = pixels.data();
  target.width = 24;
  target.height = 17;
  target.pitch = 24 * 2;
  EntryTextReader text(&archive);
  const uint32_t count = archive.entryCount() < 64 ? archive.entryCount() : 64;
  for (uint32_t i = 0; i < count; ++i) {
    ArchiveEntryInfo info;
    if (!archive.entryAt(i, &info)) continue;
    uint32_t tag = 0;
    if (archive.entryData(info.name, &tag)) archive.releaseEntryData(info.name);
    for (int line = 0; line < 8 && text.nextLine(info.name); ++line) {
    }
    text.close(info.name);
    SpriteImage* object = archive.objectByName(info.name);
    if (!object) continue;
    object->message(0x53686F77, 0);  // Show
    for (uint32_t mode = 0; mode < 5; ++mode) {
      object->message(0x4369636C, static_cast<int32_t>(mode));  // Cicl
      object->message(0x4E657874, 0);                           // Next
      object->draw(target);
    }
    object->message(0x46617A65, 1000);  // Faze
    object->message(0x53746570, -3);    // Step
    object->message(0x4E657874, 0);
    object->setPosition(-5, 7);
    object->draw(target);
    object->drawAt(target, 20, -3);
    object->hitTest(3, 4);
    object->message(0x48696465, 0);  // Hide
    archive.releaseObject(object);
  }
  archive.objectByTag(0x736E6F66);  // the first "fons", kept until the archive goes
  return 0;
}
