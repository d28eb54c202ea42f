#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "core/wave_format.h"
#include "platform/sound_buffer.h"

// Mixes every playing buffer into interleaved 16-bit stereo output at one rate. The device
// calls mix from its own thread; the mutex here is the one lock of the program and guards all
// that mix reads.
class SoundMixer : public std::enable_shared_from_this<SoundMixer> {
 public:
  static std::shared_ptr<SoundMixer> create(int outputRate, int maxFramesPerMix);

  int outputRate() const { return m_outputRate; }
  static constexpr int kOutputChannels = 2;
  // The largest buffer accepted: six minutes of 44.1 kHz 16-bit stereo.
  static constexpr uint32_t kMaxBufferBytes = 64u << 20;

  // Null when the format is not one the mixer plays, or bytes is 0 or too large.
  std::unique_ptr<SoundBuffer> createBuffer(const WaveFormat& format, uint32_t bytes);

  // Fills frames frames of output (two samples each) and advances the playing buffers; false
  // when no buffer plays any more, and the output is silence from then on.
  bool mix(int16_t* output, int frames);

  // Called, outside the mixer's lock, whenever a buffer starts playing: the device resumes an
  // output it paused while all was silent. Null for none.
  using WakeHook = void (*)(void* context);
  void setWakeHook(WakeHook hook, void* context);

 private:
  friend class SoundBuffer;
  SoundMixer(int outputRate, int maxFramesPerMix);
  void wakeOutput();

  std::mutex m_mutex;
  int m_outputRate;
  std::vector<SoundBuffer*> m_buffers;
  std::vector<float> m_accumulator;
  WakeHook m_wakeHook = nullptr;
  void* m_wakeContext = nullptr;
};
