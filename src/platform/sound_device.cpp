#include "platform/sound_device.h"

#include <SDL.h>

std::unique_ptr<SoundDevice> SoundDevice::open() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
  std::unique_ptr<SoundDevice> device(new SoundDevice());
  SDL_AudioSpec wanted{};
  wanted.freq = kPreferredRate;
  wanted.format = AUDIO_S16LSB;
  wanted.channels = SoundMixer::kOutputChannels;
  wanted.samples = 1024;
  wanted.callback = &SoundDevice::fill;
  wanted.userdata = device.get();
  SDL_AudioSpec obtained{};
  // The mixer resamples every buffer itself; SDL converts to the hardware's format if it must.
  device->m_mixer = SoundMixer::create(wanted.freq, 4096);
  device->m_deviceId = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  if (device->m_deviceId == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  // SDL opens a device paused; the first sound resumes it.
  device->m_mixer->setWakeHook(&SoundDevice::wake, device.get());
  return device;
}

SoundDevice::~SoundDevice() {
  if (m_deviceId == 0) return;
  // Buffers may outlive the device; theirs no longer wake it.
  m_mixer->setWakeHook(nullptr, nullptr);
  // Closing waits for a running callback, so the mixer is never used after this.
  SDL_CloseAudioDevice(m_deviceId);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// SDL calls this with the device's lock held, the lock that pausing and resuming take too (it
// may be taken again by the thread that holds it). A buffer that starts playing after the mix
// found none resumes the device only once this pause is done, so no sound is left paused.
void SoundDevice::fill(void* device, uint8_t* stream, int bytes) {
  auto* self = static_cast<SoundDevice*>(device);
  if (!self->m_mixer->mix(reinterpret_cast<int16_t*>(stream), bytes / (2 * SoundMixer::kOutputChannels)))
    SDL_PauseAudioDevice(self->m_deviceId, 1);
}

void SoundDevice::wake(void* device) {
  SDL_PauseAudioDevice(static_cast<SoundDevice*>(device)->m_deviceId, 0);
}
