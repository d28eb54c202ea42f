#pragma once

#include <cstdint>
#include <memory>

#include "platform/sound_mixer.h"

// The audio output: the system's default device through SDL, fed by the mixer from SDL's
// audio thread. The driver is SDL's choice (SDL_AUDIODRIVER picks one; tests ask for the dummy
// or the disk driver). The output stands paused while no buffer plays: the mixer's thread then
// no longer mixes silence, and the first buffer that starts playing resumes it.
class SoundDevice {
 public:
  // Null when SDL has no working driver or no device; that takes about a millisecond.
  static std::unique_ptr<SoundDevice> open();
  ~SoundDevice();
  SoundDevice(const SoundDevice&) = delete;
  SoundDevice& operator=(const SoundDevice&) = delete;

  std::unique_ptr<SoundBuffer> createBuffer(const WaveFormat& format, uint32_t bytes) {
    return m_mixer->createBuffer(format, bytes);
  }
  SoundMixer& mixer() { return *m_mixer; }
  // The output: interleaved signed 16-bit little-endian stereo at this rate.
  int outputRate() const { return m_mixer->outputRate(); }

  static constexpr int kPreferredRate = 44100;

 private:
  SoundDevice() = default;
  static void fill(void* device, uint8_t* stream, int bytes);
  static void wake(void* device);

  std::shared_ptr<SoundMixer> m_mixer;
  uint32_t m_deviceId = 0;
};
