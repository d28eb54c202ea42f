/*
 * Forwards a scene sound's play, stop and discard to its archive's sound system, which is given
 * the name and archive each time.
 */
#include "media/scene_sound.h"

#include "archive/archive.h"
#include "archive/sprite_sounds.h"

namespace {
constexpr int32_t kFullVolume = 100;

// A sound with no archive has nothing to play.
SpriteSounds& soundsOf(Archive* archive) {
  return archive ? archive->sounds() : silentSpriteSounds();
}
}  // namespace

void SceneSound::play() {
  // Counts below 0 are silent too, not just those above.
  if (silence != 0) return;
  if (looping) {
    soundsOf(archive).playSoundLooping(name, archive, kFullVolume);
  } else {
    soundsOf(archive).playSound(name, archive, kFullVolume);
  }
}

void SceneSound::stop() {
  soundsOf(archive).stopSound(name, archive);
}

void SceneSound::discard() {
  soundsOf(archive).discardSound(name, archive);
}
