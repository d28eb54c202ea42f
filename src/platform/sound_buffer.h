#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/wave_format.h"

class SoundMixer;

// A secondary buffer of the mixer: the whole of one sound (or a ring of streamed audio) in its
// own wave format, with a play cursor that the mixer advances while it plays. Every state the
// mixing thread reads is guarded by the mixer's one mutex; the samples are written only through
// lock and unlock, which work on a copy and put it back under that mutex.
class SoundBuffer {
 public:
  ~SoundBuffer();
  SoundBuffer(const SoundBuffer&) = delete;
  SoundBuffer& operator=(const SoundBuffer&) = delete;

  const WaveFormat& format() const { return m_format; }
  uint32_t size() const { return static_cast<uint32_t>(m_samples.size()); }

  // Starts from where the cursor stands; a buffer played once stops at its end and rewinds.
  bool play(bool looping);
  bool stop();
  bool isPlaying() const;
  bool isLooping() const;
  // The play cursor in bytes, always on a sample frame.
  bool getPosition(uint32_t* playCursor) const;
  bool setPosition(uint32_t byteOffset);

  // Attenuation in hundredths of a decibel, -10000 (silent) to 0 (full level).
  bool setVolume(int32_t hundredthsDb);
  int32_t volume() const;
  // -10000 (left only) to 10000 (right only), in hundredths of a decibel of the other side.
  bool setPan(int32_t pan);
  // Samples per second to play at, 100 to 200000; 0 restores the format's own rate.
  bool setFrequency(uint32_t samplesPerSec);
  uint32_t frequency() const;

  // Hands out bytes bytes from offset for writing: the first region up to the buffer's end, a
  // second one from its start when the range wraps (second pointer null and size 0 otherwise).
  // One lock at a time; bytes must be 1 to size, offset below size.
  bool lock(uint32_t offset, uint32_t bytes, void** first, uint32_t* firstSize, void** second,
            uint32_t* secondSize);
  // Writes back what the regions of the last lock hold; the sizes may be smaller than locked.
  bool unlock(void* first, uint32_t firstSize, void* second, uint32_t secondSize);

 private:
  friend class SoundMixer;
  SoundBuffer(std::shared_ptr<SoundMixer> mixer, const WaveFormat& format, uint32_t bytes);
  void updateStep();
  void updateGains();
  bool setGainControl(int32_t& control, int32_t value, bool inRange);
  // Adds frames of stereo output to accumulator; called by the mixer with its mutex held.
  void mixInto(float* accumulator, int frames);
  template <typename Sample, int Channels>
  void mixFormat(float* accumulator, int frames);

  std::shared_ptr<SoundMixer> m_mixer;
  WaveFormat m_format;
  std::vector<uint8_t> m_samples;
  uint64_t m_frameCount = 0;
  // The cursor in sample frames with a 16-bit fraction, and its step per output frame.
  uint64_t m_position = 0;
  uint64_t m_step = 0;
  uint32_t m_frequency = 0;
  int32_t m_volume = 0;
  int32_t m_pan = 0;
  float m_gainLeft = 1.0f;
  float m_gainRight = 1.0f;
  bool m_playing = false;
  bool m_looping = false;

  // The copy that a lock hands out.
  std::vector<uint8_t> m_staging;
  bool m_locked = false;
  uint32_t m_lockOffset = 0;
  uint32_t m_lockFirst = 0;
  uint32_t m_lockSecond = 0;
};
