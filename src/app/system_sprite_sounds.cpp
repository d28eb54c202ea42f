/*
 * Passes every sound request unchanged to the SoundSystem given at construction, so that archives
 * and sprites depend on the SpriteSounds interface alone. It holds a reference and no other state,
 * so the sound system has to outlive it.
 */
#include "app/system_sprite_sounds.h"

#include "platform/sound_system.h"

SystemSpriteSounds::SystemSpriteSounds(SoundSystem& sounds) : m_sounds(sounds) {}

SystemSpriteSounds::~SystemSpriteSounds() = default;

void SystemSpriteSounds::playSound(const char* name, SoundArchive* archive, int32_t volume) {
  m_sounds.playSound(name, archive, volume);
}

void SystemSpriteSounds::playSoundLooping(const char* name, SoundArchive* archive, int32_t volume) {
  m_sounds.playSoundLooping(name, archive, volume);
}

void SystemSpriteSounds::stopSound(const char* name, SoundArchive* archive) {
  m_sounds.stopSound(name, archive);
}

void SystemSpriteSounds::discardSound(const char* name, SoundArchive* archive) {
  m_sounds.discardSound(name, archive);
}

// An Archive calls this first in its destructor, while its loaded entries and stream still exist.
void SystemSpriteSounds::discardSoundsOf(SoundArchive* archive) {
  m_sounds.discardSoundsOf(archive);
}
