// The area kernels for x86-64 processors with AVX2: rows in blocks of sixteen cells, turned
// areas sixteen stored columns at a time (two 8 x 8 transposes side by side), and
// three-operand instructions throughout. This file alone is compiled with -mavx2; nothing in
// it runs before the processor has been asked.
#include "puzzle/area_drawing.h"

#include "puzzle/area_drawing_kernels.h"

const AreaRoutines avx2AreaRoutines = {
    "avx2",
    {drawAlongRows<0, 16>, drawAlongColumns<1, 16>, drawAlongRows<2, 16>, drawAlongColumns<3, 16>},
    {warmAlong<0, 16>, warmAlong<1, 16>, warmAlong<2, 16>, warmAlong<3, 16>}};
