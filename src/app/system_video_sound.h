#pragma once

#include <memory>

#include "media/video_sound.h"

class SoundSystem;

// Videos' sound buffers taken from the sound system.
class SystemVideoSound : public VideoSoundOutput {
 public:
  explicit SystemVideoSound(SoundSystem& sounds) : m_sounds(sounds) {}
  std::unique_ptr<VideoSoundBuffer> createBuffer(const WaveFormat& format, uint32_t bytes) override;

 private:
  SoundSystem& m_sounds;
};
