#include "wave_writer.h"

namespace {

void putU32(QByteArray& out, uint32_t v) {
  for (int i = 0; i < 4; ++i)
    out.append(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void putU16(QByteArray& out, uint32_t v) {
  out.append(static_cast<char>(v & 0xFF));
  out.append(static_cast<char>((v >> 8) & 0xFF));
}

}  // namespace

QByteArray waveFromPcm8(const std::vector<uint8_t>& samples, uint32_t samplesPerSecond) {
  const auto dataSize = static_cast<uint32_t>(samples.size());
  QByteArray out;
  out.append("RIFF", 4);
  putU32(out, 4 + 8 + 16 + 8 + dataSize + (dataSize & 1));
  out.append("WAVE", 4);
  out.append("fmt ", 4);
  putU32(out, 16);
  putU16(out, 1);  // PCM
  putU16(out, 1);  // mono
  putU32(out, samplesPerSecond);
  putU32(out, samplesPerSecond);  // one byte per sample
  putU16(out, 1);                 // block align
  putU16(out, 8);                 // bits per sample
  out.append("data", 4);
  putU32(out, dataSize);
  out.append(reinterpret_cast<const char*>(samples.data()), static_cast<qsizetype>(dataSize));
  if (dataSize & 1) out.append(char(0x80));
  return out;
}
