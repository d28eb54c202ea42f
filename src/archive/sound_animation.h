#pragma once

#include <cstdint>

#include "archive/sprite_animation.h"

// An animation that starts sounds on given frames ("aniW"): its record holds a table of (frame,
// sound entry name) pairs before the frame table. Sounds play only while `silence` is 0.
class SoundAnimation : public SpriteAnimation {
 public:
  SoundAnimation(const char* entryName, Archive* archive);
  ~SoundAnimation() override;

  uint32_t message(uint32_t code, int32_t value) override;
  void unload() override;
  void load() override;
  void setFrame(int32_t index) override;

  int32_t silence() const { return m_silence; }
  uint32_t soundCount() const { return m_soundCount; }

 protected:
  bool readTables(const uint8_t* record, uint32_t size) override;
  void forgetTables() override { m_soundTable = nullptr; }

 private:
  void playSoundAt(uint32_t index);
  uint32_t soundFrame(uint32_t index) const;

  const uint8_t* m_soundTable = nullptr;
  int32_t m_silence = 0;
  uint32_t m_soundCount = 0;
};
