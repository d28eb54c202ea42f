/*
 * Holds one sound's samples and adds them, resampled and scaled, to a stereo float accumulator.
 * Control calls change the play state under the mixer's mutex, and mixInto reads and advances that
 * same state without locking, so its caller must hold the mutex. Position and step are fixed-point
 * frame counts with 16 fraction bits, which lets any accepted frequency play at the mixer's output
 * rate. Writers go through lock and unlock, which work on a staging copy, so the mutex is held
 * only while bytes are copied and not while the caller fills them.
 */
#include "platform/sound_buffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/sound_mixer.h"

namespace {

constexpr int32_t kSilent = -10000;
constexpr int32_t kPanLimit = 10000;
// Streamed audio locks small ranges; a copy kept larger than this after a whole-buffer lock of a
// long sound is given back.
constexpr size_t kKeptStaging = 1u << 20;

// Hundredths of a decibel to an amplitude factor: -2000 gives 10^-1 = 0.1. The lowest value gives
// exactly 0 rather than 0.00001.
float gainOf(int32_t hundredthsDb) {
  if (hundredthsDb <= kSilent) return 0.0f;
  return static_cast<float>(std::pow(10.0, hundredthsDb / 2000.0));
}

// A sample as a value of the 16-bit range.
inline float sampleValue(const uint8_t* p) {
  // 8-bit samples are unsigned around 128, so 0 becomes -32768, 128 becomes 0 and 255 becomes
  // 32512.
  return (static_cast<float>(*p) - 128.0f) * 256.0f;
}
inline float sampleValue(const int16_t* p) {
  int16_t v;
  // The pointer is cast from a byte array, so the value is copied out rather than read through it.
  std::memcpy(&v, p, sizeof v);
  return static_cast<float>(v);
}

}  // namespace

SoundBuffer::SoundBuffer(std::shared_ptr<SoundMixer> mixer, const WaveFormat& format, uint32_t bytes)
    : m_mixer(std::move(mixer)), m_format(format) {
  // A size that is not a whole number of frames keeps its tail, which is never played.
  m_samples.assign(bytes, format.bitsPerSample == 8 ? 0x80 : 0);
  // blockAlign must not be zero. With 4-byte frames, 10 bytes give 2 frames and a tail of 2 bytes.
  m_frameCount = bytes / format.blockAlign;
  m_frequency = format.samplesPerSec;
  updateStep();
}

// Leaves the mixer's list under its lock, so the list keeps no pointer to a destroyed buffer. The
// shared pointer keeps the mixer and its mutex alive until the guard has let go.
SoundBuffer::~SoundBuffer() {
  std::lock_guard<std::mutex> guard(m_mixer->m_mutex);
  auto& list = m_mixer->m_buffers;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

// Source frames per output frame: 22050 Hz into 44100 Hz gives 32768, half a frame. The frequency
// is widened before the shift because most rates would overflow 32 bits.
void SoundBuffer::updateStep() {
  m_step = (static_cast<uint64_t>(m_frequency) << 16) / static_cast<uint64_t>(m_mixer->m_outputRate);
}

// Pan only weakens the opposite side: a pan of 2000 leaves the right at the volume's level and
// multiplies the left by 0.1.
void SoundBuffer::updateGains() {
  const float level = gainOf(m_volume);
  m_gainLeft = level * (m_pan > 0 ? gainOf(-m_pan) : 1.0f);
  m_gainRight = level * (m_pan < 0 ? gainOf(m_pan) : 1.0f);
}

// Does not rewind: a stopped sound resumes at m_position, while one that ran to its end was
// already put back to 0 by mixFormat. The guard's block ends first, so wakeOutput is called
// without the mutex held.
bool SoundBuffer::play(bool looping) {
  {
    std::lock_guard<std::mutex> guard(m_mixer->m_mutex);
    m_playing = true;
    m_looping = looping;
  }
  m_mixer->wakeOutput();
  return true;
}

bool SoundBuffer::stop() {
  std::lock_guard<std::mutex> guard(m_mixer->m_mutex);
  m_playing = false;
  return true;
}

bool SoundBuffer::isPlaying() const {
  std::lock_guard<std::mutex> guard(m_mixer->m_mutex);
  return m_playing;
}

bool SoundBuffer::isLooping() const {
  std::lock_guard<std::mutex> guard(m_mixer->m_mutex);
  return m_looping;
}

bool SoundBuffer::getPosition(uint32_t* playCursor) const {
  if (!playCursor) return false;
  std::lock_guard<std::mutex> guard(m_mixer->m_mutex);
  *playCursor = static_cast<uint32_t>((m_position >> 16) * m_format.blockAlign);
  return true;
}

bool SoundBuffer::setPosition(uint32_t byteOffset) {
  if (byteOffset >= size()) return false;
  std::lock_guard<std::mutex> guard(m_mixer->m_mutex);
  // Rounds down to a whole frame and drops the fraction: byte 7 with 4-byte frames selects frame
  // 1.
  m_position = static_cast<uint64_t>(byteOffset / m_format.blockAlign) << 16;
  return true;
}

// Volume and pan: a value in its range is taken under the mixer's lock and the gains follow.
bool SoundBuffer::setGainControl(int32_t& control, int32_t value, bool inRange) {
  // control refers to m_volume or m_pan; a value out of range leaves it and the gains unchanged.
  if (!inRange) return false;
  std::lock_guard<std::mutex> guard(m_mixer->m_mutex);
  control = value;
  updateGains();
  return true;
}

bool SoundBuffer::setVolume(int32_t hundredthsDb) {
  return setGainControl(m_volume, hundredthsDb, hundredthsDb >= kSilent && hundredthsDb <= 0);
}

int32_t SoundBuffer::volume() const {
  std::lock_guard<std::mutex> guard(m_mixer->m_mutex);
  return m_volume;
}

bool SoundBuffer::setPan(int32_t pan) {
  return setGainControl(m_pan, pan, pan >= -kPanLimit && pan <= kPanLimit);
}

bool SoundBuffer::setFrequency(uint32_t samplesPerSec) {
  // Zero restores the format's own rate, which must still pass the range check below.
  if (samplesPerSec == 0) samplesPerSec = m_format.samplesPerSec;
  if (samplesPerSec < kMinSampleRate || samplesPerSec > kMaxSampleRate) return false;
  std::lock_guard<std::mutex> guard(m_mixer->m_mutex);
  m_frequency = samplesPerSec;
  updateStep();
  return true;
}

uint32_t SoundBuffer::frequency() const {
  std::lock_guard<std::mutex> guard(m_mixer->m_mutex);
  return m_frequency;
}

// Hands out a copy of a range that may wrap past the end: in a buffer of 1000 bytes, offset 900
// and 300 bytes give parts of 100 and 200. Both parts lie back to back in the staging copy. Only
// one lock can be open at a time, and its pointers must not be used after a successful unlock.
bool SoundBuffer::lock(uint32_t offset, uint32_t bytes, void** first, uint32_t* firstSize, void** second,
                       uint32_t* secondSize) {
  if (!first || !firstSize || m_locked) return false;
  if (offset >= size() || bytes == 0 || bytes > size()) return false;
  const uint32_t toEnd = size() - offset;
  const uint32_t a = std::min(bytes, toEnd);
  const uint32_t b = bytes - a;
  // A range that wraps needs somewhere to return its second part, so it is refused before any
  // state changes.
  if (b > 0 && (!second || !secondSize)) return false;
  if (m_staging.size() < bytes) m_staging.resize(bytes);
  {
    std::lock_guard<std::mutex> guard(m_mixer->m_mutex);
    std::memcpy(m_staging.data(), m_samples.data() + offset, a);
    if (b > 0) std::memcpy(m_staging.data() + a, m_samples.data(), b);
  }
  m_locked = true;
  m_lockOffset = offset;
  m_lockFirst = a;
  m_lockSecond = b;
  *first = m_staging.data();
  *firstSize = a;
  if (second) *second = b > 0 ? m_staging.data() + a : nullptr;
  if (secondSize) *secondSize = b;
  return true;
}

// Writes back the first firstSize and secondSize bytes of the two parts, which may be less than
// was locked. A mismatched pointer or size returns false and leaves the lock open, so the caller
// can try again.
bool SoundBuffer::unlock(void* first, uint32_t firstSize, void* second, uint32_t secondSize) {
  if (!m_locked || first != m_staging.data() || firstSize > m_lockFirst || secondSize > m_lockSecond) {
    return false;
  }
  if (secondSize > 0 && second != m_staging.data() + m_lockFirst) return false;
  {
    std::lock_guard<std::mutex> guard(m_mixer->m_mutex);
    std::memcpy(m_samples.data() + m_lockOffset, m_staging.data(), firstSize);
    if (secondSize > 0) std::memcpy(m_samples.data(), m_staging.data() + m_lockFirst, secondSize);
  }
  m_locked = false;
  if (m_staging.size() > kKeptStaging) {
    // clear alone would keep the allocation.
    m_staging.clear();
    m_staging.shrink_to_fit();
  }
  return true;
}

// Adds to the accumulator, which must hold 2 * frames interleaved floats. It does not check
// m_playing, and any channel count other than 2 is mixed as mono.
void SoundBuffer::mixInto(float* accumulator, int frames) {
  // The routine is chosen once per buffer and call, not per sample.
  const bool wide = m_format.bitsPerSample == 16;
  if (m_format.channels == 2) {
    wide ? mixFormat<int16_t, 2>(accumulator, frames) : mixFormat<uint8_t, 2>(accumulator, frames);
  } else {
    wide ? mixFormat<int16_t, 1>(accumulator, frames) : mixFormat<uint8_t, 1>(accumulator, frames);
  }
}

template <typename Sample, int Channels>
void SoundBuffer::mixFormat(float* accumulator, int frames) {
  // Without this, last would wrap around and a looping sound would divide by zero in the modulo.
  if (m_frameCount == 0) {
    m_playing = false;
    return;
  }
  const uint8_t* base = m_samples.data();
  const uint64_t end = m_frameCount << 16;
  const uint64_t last = m_frameCount - 1;
  const size_t frameBytes = m_format.blockAlign;
  uint64_t position = m_position;
  for (int i = 0; i < frames; ++i) {
    if (position >= end) {
      if (!m_looping) {
        m_playing = false;
        // The rewind makes the next play start at the beginning; the rest of the accumulator is
        // left as it was.
        position = 0;
        break;
      }
      // A modulo, because one step can pass a short loop several times: at frame 5 of a 2-frame
      // loop it continues at frame 1, with the fraction kept.
      position %= end;
    }
    const uint64_t index = position >> 16;
    // The low 16 bits are the way to the next frame: 0x8000 gives 0.5, so samples 100 and 300 mix
    // as 200.
    const float t = static_cast<float>(position & 0xFFFF) * (1.0f / 65536.0f);
    // The sample after the last one is the first again when looping, else the last itself.
    const uint64_t nextIndex = index < last ? index + 1 : (m_looping ? 0 : last);
    const auto* a = reinterpret_cast<const Sample*>(base + index * frameBytes);
    const auto* b = reinterpret_cast<const Sample*>(base + nextIndex * frameBytes);
    const float left0 = sampleValue(a);
    const float left = left0 + (sampleValue(b) - left0) * t;
    float right = left;
    if constexpr (Channels == 2) {
      const float right0 = sampleValue(a + 1);
      right = right0 + (sampleValue(b + 1) - right0) * t;
    }
    accumulator[2 * i] += left * m_gainLeft;
    accumulator[2 * i + 1] += right * m_gainRight;
    position += m_step;
  }
  // The position may be at or past the end here; the next call then wraps it or stops the sound.
  m_position = position;
}
