/*
 * Provides one shared sound system whose calls do nothing, so code holding a SpriteSounds
 * reference can play or stop sounds without a special case.
 */
#include "archive/sprite_sounds.h"

namespace {

class SilentSounds final : public SpriteSounds {
 public:
  void playSound(const char*, SoundArchive*, int32_t) override {}
  void playSoundLooping(const char*, SoundArchive*, int32_t) override {}
  void stopSound(const char*, SoundArchive*) override {}
  void discardSound(const char*, SoundArchive*) override {}
  void discardSoundsOf(SoundArchive*) override {}
};

SilentSounds silentSounds;

}  // namespace

SpriteSounds& silentSpriteSounds() {
  return silentSounds;
}
