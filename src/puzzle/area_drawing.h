#pragma once

#include <cstdint>
#include <vector>

#include "core/pixel.h"

// The visible part of one piece: rows x columns stored cells starting at mask and source, and
// the frame pixel of the first cell. Strides are in elements. When columnMask is set it holds
// the same cells column by column: cell (i, j) at columnMask + j * columnStride + i.
struct DrawArea {
  const uint8_t* mask;
  intptr_t maskStride;
  const Pixel16* source;
  intptr_t sourceStride;
  Pixel16* destination;
  intptr_t framePitch;
  int rows;
  int columns;
  const uint8_t* columnMask = nullptr;
  intptr_t columnStride = 0;
};

// Draws an area in one orientation. Orientation 0: cell (i, j) lands on destination +
// i * pitch + j; 1: + j * pitch - i; 2: - i * pitch - j; 3: - j * pitch + i. Outside cells
// leave the frame alone, outline cells are black, the rest show the picture.
using AreaRoutine = void (*)(const DrawArea& area);

// The four orientations' routines built for one instruction set. warm[o] draws nothing: it asks
// the caches, without waiting, for every line that draw[o] will read and write for the area, so
// that a small area drawn soon after finds them there.
struct AreaRoutines {
  const char* instructionSet;
  AreaRoutine draw[4];
  AreaRoutine warm[4];
};

extern const AreaRoutines portableAreaRoutines;
#if defined(__x86_64__)
extern const AreaRoutines avx2AreaRoutines;
extern const AreaRoutines avx512AreaRoutines;
#endif

// Every set this processor can run, the fastest last; the fastest is chosen once.
const std::vector<const AreaRoutines*>& runnableAreaRoutines();
const AreaRoutines& areaRoutines();
