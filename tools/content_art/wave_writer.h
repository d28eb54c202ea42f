#pragma once

#include <QByteArray>
#include <cstdint>
#include <vector>

// A RIFF WAVE file of 8-bit mono PCM: "fmt " chunk of 16 bytes followed directly by "data".
QByteArray waveFromPcm8(const std::vector<uint8_t>& samples, uint32_t samplesPerSecond);
