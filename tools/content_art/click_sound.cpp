#include "click_sound.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

struct Mode {
  double frequency;  // Hz
  double decay;      // seconds to fall to 1/e
  double level;
};

// Resonances of a small, thin wooden plate: a dull body and a few bright, fast ones.
constexpr Mode kModes[] = {
    {420.0, 0.018, 0.55},  {1130.0, 0.012, 1.0},  {1870.0, 0.008, 0.75},
    {2960.0, 0.005, 0.55}, {4310.0, 0.003, 0.35}, {6120.0, 0.0018, 0.25},
};

// One knock starting at `start` seconds with relative strength `strength`.
void addKnock(std::vector<double>& out, double start, double strength, uint32_t& noise) {
  const double rate = kClickRate;
  const auto first = static_cast<size_t>(start * rate);
  for (size_t i = first; i < out.size(); ++i) {
    const double t = (static_cast<double>(i) - start * rate) / rate;
    double v = 0.0;
    for (const Mode& m : kModes)
      v += m.level * std::exp(-t / m.decay) * std::sin(2.0 * std::numbers::pi * m.frequency * t);
    // The contact itself: a burst of noise under a millisecond long.
    noise = noise * 214013u + 2531011u;
    const double n = (static_cast<double>((noise >> 16) & 0x7FFF) / 16383.5) - 1.0;
    v += 0.9 * n * std::exp(-t / 0.0006);
    out[i] += strength * v;
  }
}

}  // namespace

std::vector<uint8_t> synthesizeClick() {
  std::vector<double> mix(kClickSamples, 0.0);
  uint32_t noise = 0x5eed;
  addKnock(mix, 0.0015, 1.0, noise);
  addKnock(mix, 0.0135, 0.32, noise);
  const double peak = std::max(
      1e-9, std::abs(*std::max_element(mix.begin(), mix.end(),
                                       [](double a, double b) { return std::abs(a) < std::abs(b); })));
  std::vector<uint8_t> samples(kClickSamples);
  for (size_t i = 0; i < mix.size(); ++i) {
    // A short fade at the very end so the buffer stops on silence without a tick.
    const double tail = std::min(1.0, static_cast<double>(mix.size() - i) / 200.0);
    const double v = 118.0 * mix[i] / peak * tail;
    samples[i] = static_cast<uint8_t>(std::clamp(static_cast<int>(std::lround(128.0 + v)), 0, 255));
  }
  return samples;
}
