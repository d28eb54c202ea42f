#include "platform/sound_mixer.h"

#include <algorithm>
#include <new>

namespace {

// The mix limited to 16 bits and rounded to the nearest whole number, halves to even, as
// lrintf rounds, but in a few instructions instead of a library call per sample: adding and
// taking away 1.5 * 2^23 leaves a float of this range on a whole number. Anything not a
// number becomes the lowest sample.
inline int16_t outputSample(float x) {
  x = x > -32768.0f ? x : -32768.0f;
  x = x < 32767.0f ? x : 32767.0f;
  constexpr float kRounding = 12582912.0f;
  return static_cast<int16_t>(static_cast<int>((x + kRounding) - kRounding));
}

}  // namespace

std::shared_ptr<SoundMixer> SoundMixer::create(int outputRate, int maxFramesPerMix) {
  return std::shared_ptr<SoundMixer>(new SoundMixer(outputRate, maxFramesPerMix));
}

SoundMixer::SoundMixer(int outputRate, int maxFramesPerMix)
    : m_outputRate(std::max(outputRate, 1)),
      m_accumulator(static_cast<size_t>(std::max(maxFramesPerMix, 64)) * kOutputChannels) {}

std::unique_ptr<SoundBuffer> SoundMixer::createBuffer(const WaveFormat& format, uint32_t bytes) {
  if (!isPlayableFormat(format) || bytes < format.blockAlign || bytes > kMaxBufferBytes) return nullptr;
  std::unique_ptr<SoundBuffer> buffer(new (std::nothrow) SoundBuffer(shared_from_this(), format, bytes));
  if (!buffer || buffer->m_samples.size() != bytes) return nullptr;
  std::lock_guard<std::mutex> guard(m_mutex);
  m_buffers.push_back(buffer.get());
  return buffer;
}

bool SoundMixer::mix(int16_t* output, int frames) {
  std::lock_guard<std::mutex> guard(m_mutex);
  const int chunk = static_cast<int>(m_accumulator.size() / kOutputChannels);
  bool playing = false;
  while (frames > 0) {
    const int n = std::min(frames, chunk);
    playing = false;
    for (SoundBuffer* buffer : m_buffers)
      playing = playing || buffer->m_playing;
    if (!playing) {
      std::fill_n(output, static_cast<size_t>(frames) * kOutputChannels, int16_t{0});
      return false;
    }
    float* acc = m_accumulator.data();
    std::fill_n(acc, n * kOutputChannels, 0.0f);
    for (SoundBuffer* buffer : m_buffers) {
      if (buffer->m_playing) buffer->mixInto(acc, n);
    }
    for (int i = 0; i < n * kOutputChannels; ++i)
      output[i] = outputSample(acc[i]);
    output += n * kOutputChannels;
    frames -= n;
  }
  for (const SoundBuffer* buffer : m_buffers)
    playing = playing || buffer->m_playing;
  return playing;
}

void SoundMixer::setWakeHook(WakeHook hook, void* context) {
  std::lock_guard<std::mutex> guard(m_mutex);
  m_wakeHook = hook;
  m_wakeContext = context;
}

void SoundMixer::wakeOutput() {
  WakeHook hook;
  void* context;
  {
    std::lock_guard<std::mutex> guard(m_mutex);
    hook = m_wakeHook;
    context = m_wakeContext;
  }
  if (hook) hook(context);
}
