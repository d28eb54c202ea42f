#pragma once

#include <strings.h>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/sound_archive.h"
#include "core/wave_format.h"

// Little-endian bytes of a WAVE resource or a sound entry, made by hand.
inline void put16(std::vector<uint8_t>& v, uint32_t x) {
  v.push_back(static_cast<uint8_t>(x));
  v.push_back(static_cast<uint8_t>(x >> 8));
}
inline void put32(std::vector<uint8_t>& v, uint32_t x) {
  put16(v, x & 0xFFFF);
  put16(v, x >> 16);
}
inline void putFormat(std::vector<uint8_t>& v, const WaveFormat& f) {
  put16(v, f.formatTag);
  put16(v, f.channels);
  put32(v, f.samplesPerSec);
  put32(v, f.avgBytesPerSec);
  put16(v, f.blockAlign);
  put16(v, f.bitsPerSample);
}

inline WaveFormat monoFormat(uint32_t rate) {
  WaveFormat f;
  f.samplesPerSec = rate;
  f.avgBytesPerSec = rate;
  return f;
}

// A RIFF WAVE file whose format chunk (formatLength bytes, padding after the 16 of the format)
// is followed directly by the data chunk.
inline std::vector<uint8_t> waveFile(const WaveFormat& f, const std::vector<uint8_t>& samples,
                                     uint32_t formatLength = 16) {
  std::vector<uint8_t> v{'R', 'I', 'F', 'F'};
  put32(v, 20 + formatLength + static_cast<uint32_t>(samples.size()));
  v.insert(v.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  put32(v, formatLength);
  putFormat(v, f);
  v.resize(v.size() + (formatLength - 16), 0);
  v.insert(v.end(), {'d', 'a', 't', 'a'});
  put32(v, static_cast<uint32_t>(samples.size()));
  v.insert(v.end(), samples.begin(), samples.end());
  return v;
}

// A square wave that is never at the 8-bit silence level.
inline std::vector<uint8_t> squareWave(size_t bytes) {
  std::vector<uint8_t> v(bytes);
  for (size_t i = 0; i < bytes; ++i)
    v[i] = (i / 25) % 2 ? 0x30 : 0xD0;
  return v;
}

// An archive of named sound entries whose samples lie in its data area; it counts the entry
// references the sound system holds.
class StandInArchive : public SoundArchive {
 public:
  void addSound(const std::string& name, const WaveFormat& f, const std::vector<uint8_t>& samples) {
    std::vector<uint8_t> entry;
    putFormat(entry, f);
    put16(entry, 0);
    put32(entry, static_cast<uint32_t>(m_data.size()));
    put32(entry, static_cast<uint32_t>(samples.size()));
    put32(entry, static_cast<uint32_t>(samples.size()));
    m_data.insert(m_data.end(), samples.begin(), samples.end());
    m_entries[name] = entry;
  }
  void addRawEntry(const std::string& name, const std::vector<uint8_t>& entry) { m_entries[name] = entry; }

  const uint8_t* soundEntryData(const char* name, uint32_t* size) override {
    for (auto& [key, entry] : m_entries) {
      if (strcasecmp(key.c_str(), name) == 0) {
        ++references[key];
        *size = static_cast<uint32_t>(entry.size());
        return entry.data();
      }
    }
    return nullptr;
  }
  void releaseSoundEntry(const char* name) override {
    for (auto& [key, count] : references) {
      if (strcasecmp(key.c_str(), name) == 0) --count;
    }
  }
  uint32_t readSoundBlock(uint32_t offset, void* dest, uint32_t unpackedSize, uint32_t) override {
    ++reads;
    if (offset > m_data.size()) return 0;
    const uint32_t n = std::min<uint32_t>(unpackedSize, static_cast<uint32_t>(m_data.size()) - offset);
    std::memcpy(dest, m_data.data() + offset, n);
    return n;
  }

  int held() const {
    int total = 0;
    for (const auto& [key, count] : references)
      total += count;
    return total;
  }

  std::map<std::string, int> references;
  int reads = 0;

 private:
  std::map<std::string, std::vector<uint8_t>> m_entries;
  std::vector<uint8_t> m_data;
};
