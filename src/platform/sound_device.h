#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "platform/sound_mixer.h"

// The audio output: the system's default device through SDL, fed by the mixer from SDL's
// audio thread. The driver is SDL's choice (SDL_AUDIODRIVER picks one; tests ask for the dummy
// or the disk driver). The output stands paused while no buffer plays: the mixer's thread then
// no longer mixes silence, and the first buffer that starts playing resumes it. Silent for a
// while, it is closed by rest, and SDL's own thread with it; the next sound opens it again.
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

  // Closes the output if it has stood paused for at least afterMs; called from the thread that
  // starts the sounds, now and then.
  void rest(uint32_t afterMs = kRestAfterMs);
  static constexpr uint32_t kRestAfterMs = 2000;
  // Whether the output is open (it is paused or playing).
  bool outputOpen() const { return m_deviceId != 0; }

 private:
  SoundDevice() = default;
  static void fill(void* device, uint8_t* stream, int bytes);
  static void wake(void* device);
  bool openOutput();

  std::shared_ptr<SoundMixer> m_mixer;
  uint32_t m_deviceId = 0;
  // The steady clock's milliseconds when the output last paused for silence; 0 while it plays.
  std::atomic<uint64_t> m_pausedAt{0};
};
