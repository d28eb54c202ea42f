/*
 * Adds sounds to a sprite animation: each entry of a sound table names a frame and the sound to
 * play when that frame is shown. readTables finds the tables inside the entry's record, and load
 * and setFrame compare the current frame with them. Sounds play only while m_silence is exactly 0,
 * and message changes that count. unload drops the sounds and the table pointer before the base
 * class unloads.
 */
#include "archive/sound_animation.h"

#include "archive/archive.h"
#include "archive/sprite_sounds.h"

namespace {

constexpr uint32_t kSoundTableOffset = 16;
constexpr uint32_t kSoundEntrySize = 20;
constexpr uint32_t kFrameTableEntrySize = 12;
constexpr int32_t kSoundVolume = 100;

}  // namespace

SoundAnimation::SoundAnimation(const char* entryName, Archive* archive)
    : SpriteAnimation(entryName, archive) {
  // Only the two counts are read here, and the data is released again at once; m_soundTable is not
  // set, so no sound can play yet.
  m_frameCount = 0;
  uint8_t* record = archive->entryData(entryName, nullptr);
  if (!record) return;
  if (archive->entrySize(entryName) >= kSoundTableOffset) {
    m_frameCount = loadU32(record + 8);
    m_soundCount = loadU32(record + 12);
  }
  archive->releaseEntryData(entryName);
}

SoundAnimation::~SoundAnimation() = default;

uint32_t SoundAnimation::message(uint32_t code, int32_t value) {
  switch (code) {
    case sprite_message::kSoundOn:
    case sprite_message::kPlayOn:
      ++m_silence;
      return 0;
    case sprite_message::kSoundOff:
    case sprite_message::kPlayOff:
      --m_silence;
      return 0;
    case sprite_message::kSoundSet:
      // Replaces the count outright: after a value of 2, two decrementing messages are needed
      // before sounds play.
      m_silence = value;
      return 0;
    default:
      return animationMessage(code, value);
  }
}

bool SoundAnimation::readTables(const uint8_t* record, uint32_t size) {
  if (size < kSoundTableOffset) return false;
  uint32_t frames = loadU32(record + 8);
  uint32_t sounds = loadU32(record + 12);
  // Summed in 64 bits so that huge counts cannot wrap past the check. Two sounds and five frames
  // need 16 + 40 + 60 = 116 bytes. Members are set only after the check, so a refused record
  // leaves them unchanged.
  uint64_t need =
      kSoundTableOffset + uint64_t{sounds} * kSoundEntrySize + uint64_t{frames} * kFrameTableEntrySize;
  if (need > size) return false;
  m_frameCount = frames;
  m_soundCount = sounds;
  m_soundTable = record + kSoundTableOffset;
  m_frameTable = m_soundTable + static_cast<size_t>(sounds) * kSoundEntrySize;
  return true;
}

// A sound entry is a 4-byte frame number followed by a 16-byte name. The table must be set and
// index must be below m_soundCount.
uint32_t SoundAnimation::soundFrame(uint32_t index) const {
  return loadU32(m_soundTable + static_cast<size_t>(index) * kSoundEntrySize);
}

void SoundAnimation::playSoundAt(uint32_t index) {
  char name[16];
  copyNameField(name, m_soundTable + static_cast<size_t>(index) * kSoundEntrySize + 4);
  m_archive->sounds().playSound(name, m_archive, kSoundVolume);
}

void SoundAnimation::load() {
  SpriteAnimation::load();
  if (!isLoaded() || !m_soundTable || m_soundCount == 0) return;
  // Only the first table entry is tried on loading; setFrame goes through the whole table.
  if (soundFrame(0) == static_cast<uint32_t>(m_currentFrame) && m_silence == 0) playSoundAt(0);
}

void SoundAnimation::setFrame(int32_t index) {
  SpriteAnimation::setFrame(index);
  if (!isLoaded() || !m_soundTable || m_silence != 0) return;
  for (uint32_t i = 0; i < m_soundCount; ++i) {
    // Compared with m_currentFrame as the base class left it, not with the index passed in.
    // Several entries may name the same frame, and each of them plays.
    if (soundFrame(i) == static_cast<uint32_t>(m_currentFrame)) playSoundAt(i);
  }
}

void SoundAnimation::unload() {
  // The sound names are read from the record, so this must come before the base class unloads.
  // Clearing the pointer also stops load and setFrame from using the table.
  if (m_soundTable) {
    for (uint32_t i = 0; i < m_soundCount; ++i) {
      char name[16];
      copyNameField(name, m_soundTable + static_cast<size_t>(i) * kSoundEntrySize + 4);
      m_archive->sounds().discardSound(name, m_archive);
    }
    m_soundTable = nullptr;
  }
  SpriteAnimation::unload();
}
