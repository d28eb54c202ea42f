#pragma once

#include <cmath>
#include <numbers>

// Motions of the looping scene: t runs from 0 to 1 over one loop, and every motion repeats a
// whole number of `cycles` in that time.
inline double cycle(double t, int cycles, double phase = 0.0) {
  return std::sin(2.0 * std::numbers::pi * (cycles * t + phase));
}

// The same motion as a fraction 0 .. 1 of its period.
inline double cyclePosition(double t, int cycles, double phase = 0.0) {
  const double v = cycles * t + phase;
  return v - std::floor(v);
}
