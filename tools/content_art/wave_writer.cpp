/*
 * Builds a whole WAVE file in memory, appending header fields and samples in file order with both
 * sizes worked out from the sample count.
 */
#include "wave_writer.h"

#include "core/byte_writer.h"

QByteArray waveFromPcm8(const std::vector<uint8_t>& samples, uint32_t samplesPerSecond) {
  const auto dataSize = static_cast<uint32_t>(samples.size());
  std::vector<uint8_t> bytes;
  ByteWriter out(bytes);
  out.bytes("RIFF", 4);
  // Leaves out the first eight bytes but counts the pad: 3 samples give 36 + 3 + 1 = 40.
  out.u32(4 + 8 + 16 + 8 + dataSize + (dataSize & 1));
  out.bytes("WAVE", 4);
  out.bytes("fmt ", 4);
  out.u32(16);
  out.u16(1);  // PCM
  out.u16(1);  // mono
  out.u32(samplesPerSecond);
  out.u32(samplesPerSecond);  // one byte per sample
  out.u16(1);                 // block align
  out.u16(8);                 // bits per sample
  out.bytes("data", 4);
  out.u32(dataSize);
  out.bytes(samples.data(), dataSize);
  // Chunks are padded to an even length; the pad is 8-bit silence and stays out of the data size.
  if (dataSize & 1) out.u8(0x80);
  return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}
