#pragma once

#include <cstdint>
#include <memory>

#include "media/avi_reader.h"

// The streaming sound buffer a video fills as it plays: a looping secondary buffer of the sound
// system, locked in up to two regions where a span wraps past its end.
class VideoSoundBuffer {
 public:
  virtual ~VideoSoundBuffer() = default;
  virtual uint32_t size() const = 0;
  virtual bool lock(uint32_t offset, uint32_t bytes, void** first, uint32_t* firstBytes, void** second,
                    uint32_t* secondBytes) = 0;
  virtual void unlock(void* first, uint32_t firstBytes, void* second, uint32_t secondBytes) = 0;
  virtual void playLooping() = 0;
  virtual void stop() = 0;
  virtual bool playPosition(uint32_t* position) = 0;
  virtual void setPlayPosition(uint32_t position) = 0;
};

// Where videos get their sound buffers: the sound system, or a stand-in in tests.
class VideoSoundOutput {
 public:
  virtual ~VideoSoundOutput() = default;
  // Null when there is no sound device or the buffer is refused.
  virtual std::unique_ptr<VideoSoundBuffer> createBuffer(const WaveFormat& format, uint32_t bytes) = 0;
};
