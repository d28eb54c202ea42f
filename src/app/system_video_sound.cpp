/*
 * Lets video code play through the SoundSystem without knowing its buffer class. createBuffer asks
 * the system for a buffer and wraps it in an adapter that owns it and hands each call on, so
 * destroying the adapter releases the system's buffer too.
 */
#include "app/system_video_sound.h"

#include "platform/sound_buffer.h"
#include "platform/sound_system.h"

namespace {

class SystemSoundBuffer : public VideoSoundBuffer {
 public:
  // The buffer must not be null: no method here checks m_buffer before using it.
  explicit SystemSoundBuffer(std::unique_ptr<SoundBuffer> buffer) : m_buffer(std::move(buffer)) {}
  uint32_t size() const override { return m_buffer->size(); }
  bool lock(uint32_t offset, uint32_t bytes, void** first, uint32_t* firstBytes, void** second,
            uint32_t* secondBytes) override {
    return m_buffer->lock(offset, bytes, first, firstBytes, second, secondBytes);
  }
  void unlock(void* first, uint32_t firstBytes, void* second, uint32_t secondBytes) override {
    // Takes back the two spans and byte counts that lock handed out.
    m_buffer->unlock(first, firstBytes, second, secondBytes);
  }
  void playLooping() override { m_buffer->play(true); }
  void stop() override { m_buffer->stop(); }
  bool playPosition(uint32_t* position) override { return m_buffer->getPosition(position); }
  void setPlayPosition(uint32_t position) override { m_buffer->setPosition(position); }

 private:
  std::unique_ptr<SoundBuffer> m_buffer;
};

}  // namespace

std::unique_ptr<VideoSoundBuffer> SystemVideoSound::createBuffer(const WaveFormat& format, uint32_t bytes) {
  std::unique_ptr<SoundBuffer> buffer = m_sounds.createBuffer(format, bytes);
  // Checked before wrapping, so a refused buffer reaches the caller as null and not as an adapter
  // around nothing.
  if (!buffer) return nullptr;
  return std::make_unique<SystemSoundBuffer>(std::move(buffer));
}
