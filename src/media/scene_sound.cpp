#include "media/scene_sound.h"

#include "archive/archive.h"
#include "archive/sprite_sounds.h"

namespace {
constexpr int32_t kFullVolume = 100;
}

void SceneSound::play() {
  if (silence != 0) return;
  if (looping) {
    spriteSounds().playSoundLooping(name, archive, kFullVolume);
  } else {
    spriteSounds().playSound(name, archive, kFullVolume);
  }
}

void SceneSound::stop() {
  spriteSounds().stopSound(name, archive);
}

void SceneSound::discard() {
  spriteSounds().discardSound(name, archive);
}
