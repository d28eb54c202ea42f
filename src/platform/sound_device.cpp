#include "platform/sound_device.h"

#include <SDL.h>

#include <chrono>

namespace {

// The steady clock in milliseconds, never 0: that stands for an output that plays.
uint64_t pauseStamp() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count()) | 1;
}

}  // namespace

std::unique_ptr<SoundDevice> SoundDevice::open() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
  std::unique_ptr<SoundDevice> device(new SoundDevice());
  // The mixer resamples every buffer itself; SDL converts to the hardware's format if it must.
  device->m_mixer = SoundMixer::create(kPreferredRate, 4096);
  if (!device->openOutput()) return nullptr;  // the destructor quits the subsystem
  // SDL opens a device paused; the first sound resumes it.
  device->m_mixer->setWakeHook(&SoundDevice::wake, device.get());
  return device;
}

bool SoundDevice::openOutput() {
  SDL_AudioSpec wanted{};
  wanted.freq = kPreferredRate;
  wanted.format = AUDIO_S16LSB;
  wanted.channels = SoundMixer::kOutputChannels;
  wanted.samples = 1024;
  wanted.callback = &SoundDevice::fill;
  wanted.userdata = this;
  SDL_AudioSpec obtained{};
  m_deviceId = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  m_pausedAt.store(pauseStamp(), std::memory_order_relaxed);
  return m_deviceId != 0;
}

SoundDevice::~SoundDevice() {
  // Buffers may outlive the device; theirs no longer wake it.
  m_mixer->setWakeHook(nullptr, nullptr);
  // Closing waits for a running callback, so the mixer is never used after this.
  if (m_deviceId != 0) SDL_CloseAudioDevice(m_deviceId);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SoundDevice::rest(uint32_t afterMs) {
  const uint64_t pausedAt = m_pausedAt.load(std::memory_order_relaxed);
  if (m_deviceId == 0 || pausedAt == 0 || pauseStamp() - pausedAt < afterMs) return;
  // Paused, the device runs no callback; only wake, on this same thread, resumes it.
  SDL_CloseAudioDevice(m_deviceId);
  m_deviceId = 0;
}

// SDL calls this with the device's lock held, the lock that pausing and resuming take too (it
// may be taken again by the thread that holds it). A buffer that starts playing after the mix
// found none resumes the device only once this pause is done, so no sound is left paused.
void SoundDevice::fill(void* device, uint8_t* stream, int bytes) {
  auto* self = static_cast<SoundDevice*>(device);
  if (self->m_mixer->mix(reinterpret_cast<int16_t*>(stream), bytes / (2 * SoundMixer::kOutputChannels))) {
    self->m_pausedAt.store(0, std::memory_order_relaxed);
    return;
  }
  self->m_pausedAt.store(pauseStamp(), std::memory_order_relaxed);
  SDL_PauseAudioDevice(self->m_deviceId, 1);
}

// A closed output is opened again; one that cannot be leaves the sounds silent.
void SoundDevice::wake(void* device) {
  auto* self = static_cast<SoundDevice*>(device);
  if (self->m_deviceId == 0 && !self->openOutput()) return;
  self->m_pausedAt.store(0, std::memory_order_relaxed);
  SDL_PauseAudioDevice(self->m_deviceId, 0);
}
