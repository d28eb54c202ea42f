#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>

#include "core/sound_archive.h"
#include "core/wave_format.h"
#include "platform/sound_buffer.h"
#include "platform/sound_device.h"

// A sound that a scene took from its archive, shared by name and archive until discarded.
struct NamedSound {
  char name[16] = {};
  int32_t volume = 0;
  SoundArchive* archive = nullptr;
  std::unique_ptr<SoundBuffer> buffer;
};

// The sound backend of the game, over SDL2 audio and a mixer of our own.
// - The click of joining pieces, from the program's WAVE resource.
// - The named sounds of scenes, read through a SoundArchive (core) and shared by name and archive.
// - Raw buffers for a caller that streams into them (the audio of a video): lock and unlock in
//   two regions at the wrap, play once or looping, position, volume, pan and frequency.
// Without a device every operation does nothing and every load fails; all failures are silent.
class SoundSystem {
 public:
  SoundSystem() = default;
  ~SoundSystem();
  SoundSystem(const SoundSystem&) = delete;
  SoundSystem& operator=(const SoundSystem&) = delete;

  // Releases any previous device and opens the default one; false when there is none. The
  // window is only remembered: the device does not belong to a window here.
  bool openDevice(void* window);
  bool hasDevice() const { return m_device != nullptr; }
  SoundDevice* device() { return m_device.get(); }
  // Closes an output that has been silent for a while (SoundDevice::rest); for every tick.
  void rest() {
    if (m_device) m_device->rest();
  }

  // The click from the program's resource of type WAVE and this id.
  void loadClick(int resourceId);
  // The click from the bytes of such a WAVE resource (format chunk followed by the data chunk).
  void loadClickWave(const uint8_t* data, size_t size);
  void playClick();
  SoundBuffer* clickBuffer() { return m_clickBuffer.get(); }

  NamedSound* loadSound(const char* name, SoundArchive* archive, int32_t volume);
  NamedSound* playSound(const char* name, SoundArchive* archive, int32_t volume);
  NamedSound* playSoundLooping(const char* name, SoundArchive* archive, int32_t volume);
  void stopSound(const char* name, SoundArchive* archive);
  void discardSound(const char* name, SoundArchive* archive);
  void discardSoundsOf(SoundArchive* archive);
  // The loaded sounds, newest first.
  const std::list<NamedSound>& sounds() const { return m_sounds; }

  // A buffer for a caller that fills it itself (the audio of a video); null without a device or
  // when the format cannot be played.
  std::unique_ptr<SoundBuffer> createBuffer(const WaveFormat& format, uint32_t bytes);

  void releaseAll();

  // A volume of 0..100 as attenuation in hundredths of a decibel.
  int32_t attenuation(int32_t volume) const { return volume * (m_masterVolume / 100 + 30) - 3000; }
  int32_t masterVolume() const { return m_masterVolume; }
  void* window() const { return m_window; }

 private:
  std::list<NamedSound>::iterator find(const char* name, SoundArchive* archive);
  void setVolume(NamedSound& sound, int32_t volume);

  std::list<NamedSound> m_sounds;
  int32_t m_masterVolume = 0;
  void* m_window = nullptr;
  std::unique_ptr<SoundDevice> m_device;
  std::unique_ptr<SoundBuffer> m_clickBuffer;
};
