#pragma once

#include <cstdint>

class SoundArchive;

// The sound system as sprites and archives reach it: named sounds whose samples come from an
// archive's sound entries. Each archive is given the one its sprites play through; without
// one, every call does nothing.
class SpriteSounds {
 public:
  virtual ~SpriteSounds() = default;
  virtual void playSound(const char* name, SoundArchive* archive, int32_t volume) = 0;
  virtual void playSoundLooping(const char* name, SoundArchive* archive, int32_t volume) = 0;
  virtual void stopSound(const char* name, SoundArchive* archive) = 0;
  virtual void discardSound(const char* name, SoundArchive* archive) = 0;
  virtual void discardSoundsOf(SoundArchive* archive) = 0;
};

// The sounds that do nothing, for an archive that was given none. It keeps no state.
SpriteSounds& silentSpriteSounds();
