#pragma once

#include <cstddef>
#include <cstdint>

// A PCM wave format as the sound files and archive entries store it (little-endian).
struct WaveFormat {
  uint16_t formatTag = 1;  // 1 = PCM, the only kind the mixer plays
  uint16_t channels = 1;
  uint32_t samplesPerSec = 22050;
  uint32_t avgBytesPerSec = 22050;
  uint16_t blockAlign = 1;
  uint16_t bitsPerSample = 8;
  uint16_t extraSize = 0;
};

constexpr uint16_t kWaveFormatPcm = 1;
constexpr uint32_t kMinSampleRate = 100;
constexpr uint32_t kMaxSampleRate = 200000;

// The PCM format of the given channels, bits per sample and rate, its block alignment and byte
// rate worked out from them.
WaveFormat pcmWaveFormat(uint16_t channels, uint16_t bits, uint32_t rate);

// PCM, 8 or 16 bits, mono or stereo, a rate of 100 to 200000, and a block alignment that matches.
bool isPlayableFormat(const WaveFormat& format);

// Reads the 16 bytes of a wave format at data (the extension size is left 0).
WaveFormat readWaveFormat(const uint8_t* data);

// The samples of a WAVE file whose format chunk is followed directly by its data chunk: the
// format at byte 20, the format chunk's length f at byte 16, the data size at byte 24 + f and the
// samples at 28 + f. False when a size points past the bytes there.
struct WaveSamples {
  WaveFormat format;
  const uint8_t* samples = nullptr;
  uint32_t size = 0;
};
bool readClickWave(const uint8_t* data, size_t size, WaveSamples* out);

// An archive's sound entry: an 18-byte wave format, then the samples' offset in the archive's
// data area, their size and their packed size. False when the entry is shorter than 30 bytes.
struct SoundEntry {
  WaveFormat format;
  uint32_t offset = 0;
  uint32_t size = 0;
  uint32_t packedSize = 0;
};
constexpr size_t kSoundEntrySize = 30;
// The game's sounds are effects and a scene's music of a few minutes; an entry that claims more
// samples than three minutes of 48 kHz 16-bit stereo is refused before its buffer is made.
constexpr uint32_t kMaxSoundBytes = 3 * 60 * 48000 * 4;
bool readSoundEntry(const uint8_t* data, size_t size, SoundEntry* out);
