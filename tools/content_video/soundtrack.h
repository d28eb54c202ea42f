#pragma once

#include <cstdint>
#include <vector>

// The harbour's sound, one loop long so that it joins itself without a seam: surf swelling
// three times, a harp playing four bars round a simple progression, and two gull cries.
// Every voice is rendered into a ring of the loop's length, so a note or a filter that runs
// past the end goes on at the start. 16-bit mono.
std::vector<int16_t> synthesizeSoundtrack(int sampleRate, int loopSamples);
