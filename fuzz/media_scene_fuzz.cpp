// A scene archive opened from memory, then a few ticks of drawing and the picture commands.
#include <cstdint>

#include "core/pixel.h"
#include "media/picture_codes.h"
#include "media/scene_archive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The size is narrowed to 32 bits in the call below, so a longer input would wrap and describe
  // fewer bytes than it has.
  if (size > UINT32_MAX) return 0;
  SceneArchiveOpening opening;
  if (!openSceneArchiveBytes(data, static_cast<uint32_t>(size), 0, true, &opening)) return 0;
  static Pixel16 pixels[32 * 24];
  PixelBuffer target;
  target.pixels = reinterpret_cast<uint8_t*>(pixels);
  target.width = 32;
  target.height = 24;
  // Rows lie end to end: 32 two-byte pixels make 64 bytes.
  target.pitch = 64;
  for (int tick = 0; tick < 4; ++tick) {
    if (opening.scene) opening.scene->draw(target);
    if (opening.picture) opening.picture->drawInto(target);
    // The commands come after the second draw, so two draws precede them and two follow.
    if (opening.scene && tick == 1) {
      opening.scene->control(kSoundOff, 0);
      opening.scene->control(kPlayOff, 0);
      opening.scene->control(kPlayOn, 0);
      opening.scene->control(kSoundOn, 0);
    }
  }
  return 0;
}
