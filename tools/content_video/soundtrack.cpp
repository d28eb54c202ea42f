#include "soundtrack.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

class Noise {
 public:
  double next() {
    m_state = m_state * 214013u + 2531011u;
    return static_cast<double>((m_state >> 16) & 0x7FFF) / 16383.5 - 1.0;
  }

 private:
  uint32_t m_state = 0x0c0ffee;
};

// Surf: low-passed noise whose level swells with the waves. The filters run over the loop
// twice and keep the second pass, so their state at the end meets the one at the start.
void addSurf(std::vector<double>& ring, int rate) {
  const size_t n = ring.size();
  std::vector<double> noise(n);
  Noise source;
  for (double& v : noise)
    v = source.next();
  const double low = 1.0 - std::exp(-kTwoPi * 380.0 / rate);
  const double high = 1.0 - std::exp(-kTwoPi * 2400.0 / rate);
  double a = 0.0, b = 0.0, c = 0.0;
  for (int pass = 0; pass < 2; ++pass) {
    for (size_t i = 0; i < n; ++i) {
      a += low * (noise[i] - a);
      b += low * (a - b);
      c += high * (noise[i] - c);
      if (pass == 0) continue;
      const double t = static_cast<double>(i) / static_cast<double>(n);
      // Three swells per loop; the hiss of breaking water follows each crest.
      const double swell = 0.5 - 0.5 * std::cos(kTwoPi * 3.0 * t);
      const double crest = std::pow(std::max(0.0, std::sin(kTwoPi * 3.0 * t - 0.9)), 6.0);
      ring[i] += 2.6 * b * (0.25 + 0.75 * swell) + 0.05 * (c - a) * crest;
    }
  }
}

// A plucked string: a few harmonics, each dying faster than the one below.
void addPluck(std::vector<double>& ring, int rate, double start, double frequency, double level) {
  const size_t n = ring.size();
  const auto first = static_cast<size_t>(start * rate);
  const size_t length = static_cast<size_t>(2.5 * rate);
  for (size_t k = 0; k < length; ++k) {
    const double t = static_cast<double>(k) / rate;
    const double attack = std::min(1.0, t / 0.004);
    double v = 0.0;
    v += 1.00 * std::exp(-t / 0.90) * std::sin(kTwoPi * frequency * t);
    v += 0.42 * std::exp(-t / 0.45) * std::sin(kTwoPi * 2.0 * frequency * t);
    v += 0.18 * std::exp(-t / 0.22) * std::sin(kTwoPi * 3.0 * frequency * t);
    v += 0.07 * std::exp(-t / 0.10) * std::sin(kTwoPi * 4.0 * frequency * t);
    ring[(first + k) % n] += level * attack * v;
  }
}

double noteFrequency(int midi) {
  return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// Four bars at 80 beats a minute fill exactly twelve seconds: C, A minor, F, G.
void addHarp(std::vector<double>& ring, int rate, double loopSeconds) {
  static constexpr int kChords[4][4] = {
      {60, 64, 67, 72}, {57, 60, 64, 69}, {53, 57, 60, 65}, {55, 59, 62, 67}};
  static constexpr int kPattern[8] = {0, 1, 2, 3, 2, 1, 2, 1};
  const double eighth = loopSeconds / 32.0;
  for (int bar = 0; bar < 4; ++bar) {
    const double barStart = bar * 8 * eighth;
    addPluck(ring, rate, barStart, noteFrequency(kChords[bar][0] - 12), 0.30);
    for (int i = 0; i < 8; ++i) {
      const double accent = (i == 0 || i == 4) ? 0.17 : 0.12;
      addPluck(ring, rate, barStart + i * eighth, noteFrequency(kChords[bar][kPattern[i]] + 12), accent);
    }
  }
  // A slow melody over the arpeggios, one note on every beat's half.
  static constexpr int kTune[16] = {79, 0, 76, 77, 76, 0, 72, 0, 77, 0, 76, 72, 74, 0, 71, 0};
  for (int i = 0; i < 16; ++i)
    if (kTune[i] != 0) addPluck(ring, rate, i * 2 * eighth, noteFrequency(kTune[i]), 0.16);
}

// A gull's "kyow": a falling, slightly rough tone with a quick vibrato.
void addGull(std::vector<double>& ring, int rate, double start, double pitch) {
  const size_t n = ring.size();
  const auto first = static_cast<size_t>(start * rate);
  const double length = 0.42;
  double phase = 0.0;
  for (size_t k = 0; k < static_cast<size_t>(length * rate); ++k) {
    const double t = static_cast<double>(k) / rate;
    const double u = t / length;
    const double f = pitch * (1.25 - 0.45 * u) * (1.0 + 0.02 * std::sin(kTwoPi * 28.0 * t));
    phase += kTwoPi * f / rate;
    const double envelope = std::sin(std::numbers::pi * u) * std::sin(std::numbers::pi * u);
    const double v = std::sin(phase) + 0.5 * std::sin(2.0 * phase) + 0.25 * std::sin(3.0 * phase);
    ring[(first + k) % n] += 0.05 * envelope * v;
  }
}

}  // namespace

std::vector<int16_t> synthesizeSoundtrack(int sampleRate, int loopSamples) {
  std::vector<double> ring(static_cast<size_t>(loopSamples), 0.0);
  const double loopSeconds = static_cast<double>(loopSamples) / sampleRate;
  addSurf(ring, sampleRate);
  addHarp(ring, sampleRate, loopSeconds);
  addGull(ring, sampleRate, 2.3, 1500.0);
  addGull(ring, sampleRate, 2.8, 1380.0);
  addGull(ring, sampleRate, 8.6, 1620.0);
  double peak = 1e-9;
  for (double v : ring)
    peak = std::max(peak, std::abs(v));
  std::vector<int16_t> samples(ring.size());
  const double gain = 0.7 * 32767.0 / peak;
  for (size_t i = 0; i < ring.size(); ++i)
    samples[i] = static_cast<int16_t>(std::clamp(std::lround(ring[i] * gain), -32767L, 32767L));
  return samples;
}
