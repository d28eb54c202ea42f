// The first byte chooses the reader: even, the bytes are a click WAVE resource; odd, they are a
// sound entry followed by the archive's data area, which the stand-in archive serves.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/sound_system.h"

namespace {

class FuzzArchive : public SoundArchive {
 public:
  FuzzArchive(const uint8_t* entry, size_t entrySize, const uint8_t* data, size_t dataSize)
      : m_entry(entry), m_entrySize(entrySize), m_data(data), m_dataSize(dataSize) {}

  const uint8_t* soundEntryData(const char*, uint32_t* size) override {
    ++m_held;
    *size = static_cast<uint32_t>(m_entrySize);
    return m_entry;
  }
  void releaseSoundEntry(const char*) override { --m_held; }
  uint32_t readSoundBlock(uint32_t offset, void* dest, uint32_t unpackedSize, uint32_t) override {
    if (offset > m_dataSize) return 0;
    const size_t n = std::min<size_t>(unpackedSize, m_dataSize - offset);
    std::memcpy(dest, m_data + offset, n);
    return static_cast<uint32_t>(n);
  }
  int held() const { return m_held; }

 private:
  const uint8_t* m_entry;
  size_t m_entrySize;
  const uint8_t* m_data;
  size_t m_dataSize;
  int m_held = 0;
};

SoundSystem& sounds() {
  static SoundSystem* system = [] {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    auto* s = new SoundSystem();
    s->openDevice(nullptr);
    return s;
  }();
  return *system;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  SoundSystem& system = sounds();
  const uint8_t* body = data + 1;
  const size_t bodySize = size - 1;
  if ((data[0] & 1) == 0) {
    system.loadClickWave(body, bodySize);
    system.playClick();
    return 0;
  }
  SoundEntry entry;
  const size_t entrySize = std::min(bodySize, kSoundEntrySize);
  // Sizes up to the mixer's limit are legitimate; the fuzzer need not spend its time filling them.
  if (readSoundEntry(body, entrySize, &entry) && entry.size > (1u << 20)) return 0;
  FuzzArchive archive(body, entrySize, body + entrySize, bodySize - entrySize);
  if (NamedSound* sound = system.playSound("fuzz", &archive, 100)) {
    sound->buffer->setFrequency(sound->buffer->format().samplesPerSec * 2);
  }
  system.discardSoundsOf(&archive);
  if (archive.held() != 0) std::abort();
  return 0;
}
