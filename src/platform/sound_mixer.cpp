#include "platform/sound_mixer.h"

#include <algorithm>
#include <cmath>
#include <new>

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

void SoundMixer::mix(int16_t* output, int frames) {
  std::lock_guard<std::mutex> guard(m_mutex);
  const int chunk = static_cast<int>(m_accumulator.size() / kOutputChannels);
  while (frames > 0) {
    const int n = std::min(frames, chunk);
    float* acc = m_accumulator.data();
    std::fill_n(acc, n * kOutputChannels, 0.0f);
    for (SoundBuffer* buffer : m_buffers) {
      if (buffer->m_playing) buffer->mixInto(acc, n);
    }
    for (int i = 0; i < n * kOutputChannels; ++i) {
      output[i] = static_cast<int16_t>(std::lrintf(std::clamp(acc[i], -32768.0f, 32767.0f)));
    }
    output += n * kOutputChannels;
    frames -= n;
  }
}
