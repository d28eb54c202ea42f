/*
 * Reads little-endian sound headers into format records and decides which formats can be played.
 * The readers check lengths but not whether the format is playable; isPlayableFormat does that
 * separately. A click's samples are not copied, so the caller's bytes must outlive the result.
 */
#include "platform/wave_format.h"

namespace {

// Built byte by byte, so neither alignment nor the machine's byte order matters: 0x44, 0xAC gives
// 0xAC44 = 44100.
uint16_t u16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}
uint32_t u32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace

WaveFormat pcmWaveFormat(uint16_t channels, uint16_t bits, uint32_t rate) {
  WaveFormat format;
  format.formatTag = kWaveFormatPcm;
  format.channels = channels;
  format.bitsPerSample = bits;
  format.samplesPerSec = rate;
  // Bytes per frame: 2 channels of 16 bits give 4, and at 44100 frames a second 176400 bytes.
  format.blockAlign = static_cast<uint16_t>(channels * bits / 8);
  format.avgBytesPerSec = rate * format.blockAlign;
  return format;
}

bool isPlayableFormat(const WaveFormat& format) {
  if (format.formatTag != kWaveFormatPcm) return false;
  if (format.channels != 1 && format.channels != 2) return false;
  if (format.bitsPerSample != 8 && format.bitsPerSample != 16) return false;
  if (format.samplesPerSec < kMinSampleRate || format.samplesPerSec > kMaxSampleRate) return false;
  return format.blockAlign == format.channels * format.bitsPerSample / 8;
}

// Reads 16 bytes unchecked; the caller must have made sure of them.
WaveFormat readWaveFormat(const uint8_t* data) {
  WaveFormat format;
  format.formatTag = u16(data);
  format.channels = u16(data + 2);
  format.samplesPerSec = u32(data + 4);
  format.avgBytesPerSec = u32(data + 8);
  format.blockAlign = u16(data + 12);
  format.bitsPerSample = u16(data + 14);
  format.extraSize = 0;
  return format;
}

bool readClickWave(const uint8_t* data, size_t size, WaveSamples* out) {
  // This minimum also keeps size - 28 below from wrapping.
  if (!data || size < 36) return false;
  const uint32_t formatLength = u32(data + 16);
  // The format fills at least 16 bytes, and the data chunk's size field must be there.
  if (formatLength < 16 || formatLength > size - 28) return false;
  // The 28 is 20 bytes ahead of the format plus the data chunk's 8-byte header. A 16-byte format
  // puts the data size at 40 and the samples at 44.
  const uint32_t sampleBytes = u32(data + 24 + formatLength);
  if (sampleBytes > size - 28 - formatLength) return false;
  out->format = readWaveFormat(data + 20);
  out->samples = data + 28 + formatLength;
  out->size = sampleBytes;
  return true;
}

// out is filled in even when the size limit makes the result false.
bool readSoundEntry(const uint8_t* data, size_t size, SoundEntry* out) {
  if (!data || size < kSoundEntrySize) return false;
  out->format = readWaveFormat(data);
  out->format.extraSize = u16(data + 16);
  out->offset = u32(data + 18);
  out->size = u32(data + 22);
  out->packedSize = u32(data + 26);
  // The sound buffer is made at this size before the samples are read.
  return out->size <= kMaxSoundBytes;
}
