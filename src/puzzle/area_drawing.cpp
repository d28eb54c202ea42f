/*
 * Lists the sets of drawing routines that this processor can run and picks one for use. Both the
 * list and the choice are made once, on first use.
 */
#include "puzzle/area_drawing.h"

#include "puzzle/area_drawing_kernels.h"

const AreaRoutines portableAreaRoutines = {
    "portable",
    {drawAlongRows<0, 8>, drawAlongColumns<1, 8>, drawAlongRows<2, 8>, drawAlongColumns<3, 8>},
    {warmAlong<0, 8>, warmAlong<1, 8>, warmAlong<2, 8>, warmAlong<3, 8>}};

const std::vector<const AreaRoutines*>& runnableAreaRoutines() {
  static const std::vector<const AreaRoutines*> sets = [] {
    // Order matters: areaRoutines takes the last set, so preferred ones go later. The portable set
    // keeps the list from being empty.
    std::vector<const AreaRoutines*> runnable{&portableAreaRoutines};
#if defined(__x86_64__)
    if (__builtin_cpu_supports("avx2")) runnable.push_back(&avx2AreaRoutines);
    if (__builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl"))
      runnable.push_back(&avx512AreaRoutines);
#endif
    return runnable;
  }();
  return sets;
}

const AreaRoutines& areaRoutines() {
  static const AreaRoutines& chosen = *runnableAreaRoutines().back();
  return chosen;
}
