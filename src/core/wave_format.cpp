/*
 * Turns the header bytes of wave files and archive entries into WaveFormat values and sample
 * locations. The readers share one field decoder, which takes 16 bytes from wherever the
 * ByteReader stands. They copy no samples: a click's samples stay inside the caller's buffer, and
 * a sound entry yields only an offset and sizes.
 */
#include "core/wave_format.h"

#include "core/byte_reader.h"

namespace {

WaveFormat readFormatFields(ByteReader& in) {
  WaveFormat format;
  format.formatTag = in.u16();
  format.channels = in.u16();
  format.samplesPerSec = in.u32();
  format.avgBytesPerSec = in.u32();
  format.blockAlign = in.u16();
  format.bitsPerSample = in.u16();
  format.extraSize = 0;
  return format;
}

}  // namespace

WaveFormat pcmWaveFormat(uint16_t channels, uint16_t bits, uint32_t rate) {
  WaveFormat format;
  format.formatTag = kWaveFormatPcm;
  format.channels = channels;
  format.bitsPerSample = bits;
  format.samplesPerSec = rate;
  // 16-bit stereo gives 2 * 16 / 8 = 4 bytes per sample frame, so at 22050 Hz the byte rate below
  // is 88200.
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

WaveFormat readWaveFormat(const uint8_t* data) {
  ByteReader in(data, 16);
  return readFormatFields(in);
}

bool readClickWave(const uint8_t* data, size_t size, WaveSamples* out) {
  if (!data || size < 36) return false;
  ByteReader in(data, size);
  in.seek(16);
  const uint32_t formatLength = in.u32();
  // The format fills at least 16 bytes, and the data chunk's size field must be there.
  if (formatLength < 16 || formatLength > size - 28) return false;
  const WaveFormat format = readFormatFields(in);
  // Skips the data chunk's four-byte tag: with a 16-byte format the size is read at 40 and the
  // samples start at 44.
  in.seek(24 + formatLength);
  const uint32_t sampleBytes = in.u32();
  if (sampleBytes > in.remaining()) return false;
  out->format = format;
  // Points into data, so the caller's buffer must outlive out.
  out->samples = data + in.position();
  out->size = sampleBytes;
  return true;
}

bool readSoundEntry(const uint8_t* data, size_t size, SoundEntry* out) {
  if (!data || size < kSoundEntrySize) return false;
  ByteReader in(data, size);
  out->format = readFormatFields(in);
  out->format.extraSize = in.u16();
  out->offset = in.u32();
  out->size = in.u32();
  out->packedSize = in.u32();
  // The sound buffer is made at this size before the samples are read.
  return out->size <= kMaxSoundBytes;
}
