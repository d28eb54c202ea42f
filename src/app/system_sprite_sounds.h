#pragma once

#include "archive/sprite_sounds.h"

class SoundSystem;

// The named sounds of sprites and scenes, played by the sound system: the application gives it
// to the archives it opens (the end sequence's, every scene's), which must not outlive it.
class SystemSpriteSounds final : public SpriteSounds {
 public:
  explicit SystemSpriteSounds(SoundSystem& sounds);
  ~SystemSpriteSounds() override;
  SystemSpriteSounds(const SystemSpriteSounds&) = delete;
  SystemSpriteSounds& operator=(const SystemSpriteSounds&) = delete;

  void playSound(const char* name, SoundArchive* archive, int32_t volume) override;
  void playSoundLooping(const char* name, SoundArchive* archive, int32_t volume) override;
  void stopSound(const char* name, SoundArchive* archive) override;
  void discardSound(const char* name, SoundArchive* archive) override;
  void discardSoundsOf(SoundArchive* archive) override;

 private:
  SoundSystem& m_sounds;
};
