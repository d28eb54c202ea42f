// The area kernels for x86-64 processors with AVX-512 (byte and word instructions, and their
// 128- and 256-bit forms). A cell's mask byte becomes a bit of a mask register, so a block is
// drawn by one masked store: cells outside are never written and the frame under them is never
// read. A row or column of blocks ends in a block that overlaps the one before and stores its
// cells again with the same values; a row too short for one whole block is read through a lane
// mask. This file alone is compiled with AVX-512 (byte and word, with vector lengths); nothing
// in it runs before the processor has been asked.
#include <immintrin.h>

#include "puzzle/area_drawing.h"
#include "puzzle/area_drawing_kernels.h"

namespace {

constexpr int kLanes = 32;

// The low count bits, 0 <= count <= 32.
inline __mmask32 lowLanes(int count) {
  return static_cast<__mmask32>((uint64_t{1} << count) - 1);
}

// Lane k takes lane 31 - k.
inline __m512i reversedWords(__m512i v) {
  const __m512i order = _mm512_set_epi16(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19,
                                         20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31);
  return _mm512_permutexvar_epi16(order, v);
}

// Lane k takes lane 31 - k, of 32 bytes.
inline __m256i reversedBytes(__m256i v) {
  const __m256i withinHalves = _mm256_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2,
                                               3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  return _mm256_permute4x64_epi64(_mm256_shuffle_epi8(v, withinHalves), 0x4E);
}

// The picture where the mask shows it, black on its outline: what a block stores where show is
// set.
inline __m512i drawnWords(__m512i cells, __m512i picture, __mmask32& show) {
  show = _mm512_test_epi16_mask(cells, cells);
  const __mmask32 outline = _mm512_cmpeq_epi16_mask(cells, _mm512_set1_epi16(kOutline));
  return _mm512_mask_blend_epi16(outline, picture, _mm512_set1_epi16(static_cast<short>(kBlack)));
}

// 32 cells onto the 32 frame pixels from frame on, lane k of bytes and picture on pixel k.
inline void storeDrawn(Pixel16* frame, __m256i bytes, __m512i picture) {
  const __mmask32 show = _mm256_test_epi8_mask(bytes, bytes);
  const __mmask32 outline = _mm256_cmpeq_epi8_mask(bytes, _mm256_set1_epi8(static_cast<char>(kOutline)));
  _mm512_mask_storeu_epi16(
      frame, show, _mm512_mask_blend_epi16(outline, picture, _mm512_set1_epi16(static_cast<short>(kBlack))));
}

// One block of 32 cells of a stored row onto the 32 frame pixels from frame on: lane k shows
// the row's cell k in orientation 0; in 2 the row runs leftward, and lane k shows cell 31 - k.
template <int O>
inline void drawRowBlock(__m256i bytes, __m512i picture, Pixel16* frame) {
  if constexpr (O == 2) {
    bytes = reversedBytes(bytes);
    picture = reversedWords(picture);
  }
  storeDrawn(frame, bytes, picture);
}

// Orientations 0 and 2: each stored row in blocks of 32 cells, rightward or leftward. A row of
// at least 32 cells is read by plain loads, its last block overlapping the one before and
// storing its cells again with the same values; computing a lane mask for every block and
// loading through it costs this processor a quarter of the kernel's time (measured). A shorter
// row is one block loaded through a mask.
template <int O>
void drawRows(const DrawArea& a) {
  const int n = a.columns;
  walkRows<O>(a, [n](const uint8_t* mask, const Pixel16* source, Pixel16* destination) {
    auto frameAt = [destination](int c) { return O == 0 ? destination + c : destination - c - (kLanes - 1); };
    if (n < kLanes) {
      const __mmask32 lanes = lowLanes(n);
      drawRowBlock<O>(_mm256_maskz_loadu_epi8(lanes, mask), _mm512_maskz_loadu_epi16(lanes, source),
                      frameAt(0));
      return;
    }
    for (int c = 0;; c += kLanes) {
      const int at = std::min(c, n - kLanes);
      drawRowBlock<O>(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(mask + at)),
                      _mm512_loadu_si512(source + at), frameAt(at));
      if (at == n - kLanes) return;
    }
  });
}

using U16x32 = uint16_t __attribute__((vector_size(64)));
using U32x16 = uint32_t __attribute__((vector_size(64)));
using U64x8 = uint64_t __attribute__((vector_size(64)));

// Rows become columns within each 128-bit quarter: quarter q of out[j] lane i = quarter q of
// in[i] lane j, in three rounds of interleaves that never cross a quarter.
inline void transposeQuarters(const __m512i (&in)[8], __m512i (&out)[8]) {
  U32x16 a[8];
#pragma GCC unroll 4
  for (int i = 0; i < 8; i += 2) {
    const U16x32 x = reinterpret_cast<U16x32>(in[i]), y = reinterpret_cast<U16x32>(in[i + 1]);
    a[i] = reinterpret_cast<U32x16>(__builtin_shufflevector(x, y, 0, 32, 1, 33, 2, 34, 3, 35, 8, 40, 9, 41,
                                                            10, 42, 11, 43, 16, 48, 17, 49, 18, 50, 19, 51,
                                                            24, 56, 25, 57, 26, 58, 27, 59));
    a[i + 1] = reinterpret_cast<U32x16>(__builtin_shufflevector(x, y, 4, 36, 5, 37, 6, 38, 7, 39, 12, 44, 13,
                                                                45, 14, 46, 15, 47, 20, 52, 21, 53, 22, 54,
                                                                23, 55, 28, 60, 29, 61, 30, 62, 31, 63));
  }
  U64x8 b[8];
#pragma GCC unroll 2
  for (int i = 0; i < 8; i += 4) {
#pragma GCC unroll 2
    for (int k = 0; k < 2; ++k) {
      b[i + 2 * k] = reinterpret_cast<U64x8>(__builtin_shufflevector(
          a[i + k], a[i + k + 2], 0, 16, 1, 17, 4, 20, 5, 21, 8, 24, 9, 25, 12, 28, 13, 29));
      b[i + 2 * k + 1] = reinterpret_cast<U64x8>(__builtin_shufflevector(
          a[i + k], a[i + k + 2], 2, 18, 3, 19, 6, 22, 7, 23, 10, 26, 11, 27, 14, 30, 15, 31));
    }
  }
#pragma GCC unroll 4
  for (int j = 0; j < 4; ++j) {
    out[2 * j] =
        reinterpret_cast<__m512i>(__builtin_shufflevector(b[j], b[j + 4], 0, 8, 2, 10, 4, 12, 6, 14));
    out[2 * j + 1] =
        reinterpret_cast<__m512i>(__builtin_shufflevector(b[j], b[j + 4], 1, 9, 3, 11, 5, 13, 7, 15));
  }
}

// Quarter q of v, as the eight pixels of one frame run.
template <int Q>
inline __m128i quarter(__m512i v) {
  const U64x8 words = reinterpret_cast<U64x8>(v);
  return reinterpret_cast<__m128i>(__builtin_shufflevector(words, words, 2 * Q, 2 * Q + 1));
}

// Quarter Q of a drawn register onto its frame run, the pixels whose bits of show are set.
template <int Q>
inline void storeQuarter(Pixel16* run, __m512i drawn, __mmask32 show) {
  _mm_mask_storeu_epi16(run, static_cast<__mmask8>(show >> (8 * Q)), quarter<Q>(drawn));
}

// Orientations 1 and 3: eight stored rows by 32 stored columns at a time, transposed in four
// 8 x 8 squares side by side and drawn as 32 runs of eight frame pixels. Rows are taken eight at
// a time down the area and, within them, column blocks across it: eight streams through the
// mask and the picture that the caches follow, and frame runs that the next eight rows continue.
// Needs rows >= 8 and columns >= 32; the last block of a row of blocks overlaps the one before,
// which draws its cells again with the same values.
template <int O>
void drawTurnedBlocks(const DrawArea& a) {
  const intptr_t pitch = a.framePitch;
  const TurnedArea<O> turned{a};
  const intptr_t maskStep = O == 1 ? -a.maskStride : a.maskStride;
  const intptr_t sourceStep = O == 1 ? -a.sourceStride : a.sourceStride;
  const intptr_t runStep = O == 1 ? pitch : -pitch;
  __m512i s[8], st[8];
  for (int rowBlock = 0; rowBlock < a.rows; rowBlock += 8) {
    const int i0 = std::min(rowBlock, a.rows - 8);
    // Lane t of a frame run holds stored row i0 + 7 - t in orientation 1, i0 + t in 3.
    const int firstRow = O == 1 ? i0 + 7 : i0;
    for (int columnBlock = 0; columnBlock < a.columns; columnBlock += kLanes) {
      const int j0 = std::min(columnBlock, a.columns - kLanes);
      const uint8_t* maskRow = a.mask + firstRow * a.maskStride + j0;
      __m256i rows[8];
      __m256i any = _mm256_setzero_si256(), all = _mm256_set1_epi8(-1);
#pragma GCC unroll 8
      for (int t = 0; t < 8; ++t, maskRow += maskStep) {
        rows[t] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(maskRow));
        any = _mm256_or_si256(any, rows[t]);
        all = _mm256_and_si256(all, rows[t]);
      }
      if (_mm256_testz_si256(any, any)) continue;  // wholly outside: the frame keeps every pixel
      const Pixel16* sourceRow = a.source + firstRow * a.sourceStride + j0;
#pragma GCC unroll 8
      for (int t = 0; t < 8; ++t, sourceRow += sourceStep)
        s[t] = _mm512_loadu_si512(sourceRow);
      transposeQuarters(s, st);
      Pixel16* run = turned.frameRun(j0, i0);
      const bool allInside = _mm256_movemask_epi8(_mm256_cmpeq_epi8(all, _mm256_set1_epi8(-1))) == -1;
      if (allInside) {
#pragma GCC unroll 8
        for (int j = 0; j < 8; ++j, run += runStep) {
          _mm_storeu_si128(reinterpret_cast<__m128i*>(run), quarter<0>(st[j]));
          _mm_storeu_si128(reinterpret_cast<__m128i*>(run + 8 * runStep), quarter<1>(st[j]));
          _mm_storeu_si128(reinterpret_cast<__m128i*>(run + 16 * runStep), quarter<2>(st[j]));
          _mm_storeu_si128(reinterpret_cast<__m128i*>(run + 24 * runStep), quarter<3>(st[j]));
        }
        continue;
      }
      // The mask goes through the same transpose as the pixels, widened to their lanes.
#pragma GCC unroll 8
      for (int t = 0; t < 8; ++t)
        s[t] = _mm512_cvtepu8_epi16(rows[t]);
      __m512i mt[8];
      transposeQuarters(s, mt);
#pragma GCC unroll 8
      for (int j = 0; j < 8; ++j, run += runStep) {
        __mmask32 show;
        const __m512i drawn = drawnWords(mt[j], st[j], show);
        storeQuarter<0>(run, drawn, show);
        storeQuarter<1>(run + 8 * runStep, drawn, show);
        storeQuarter<2>(run + 16 * runStep, drawn, show);
        storeQuarter<3>(run + 24 * runStep, drawn, show);
      }
    }
  }
}

// Eight pixels from each of four picture rows as the four quarters of one register.
inline __m512i quartersOf(const Pixel16* r0, const Pixel16* r1, const Pixel16* r2, const Pixel16* r3) {
  auto eight = [](const Pixel16* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
  const __m256i low = _mm256_set_m128i(eight(r1), eight(r0));
  const __m256i high = _mm256_set_m128i(eight(r3), eight(r2));
  return reinterpret_cast<__m512i>(__builtin_shufflevector(
      reinterpret_cast<U64x4>(low), reinterpret_cast<U64x4>(high), 0, 1, 2, 3, 4, 5, 6, 7));
}

// What a column-run block of Rows stored rows by eight stored columns does in registers of its
// width: 32 rows in 512-bit registers, four 8 x 8 transposes side by side, one in each quarter;
// 16 rows in 256-bit ones, two, one in each half. A stored column of the block is one frame run
// whose mask is Rows bytes in a row, tested into a mask register as they are.
template <int Rows>
struct RunWidth;
template <>
struct RunWidth<32> {
  using Cells = __m256i;
  using Pixels = __m512i;
  static Cells loadCells(const uint8_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
  static Cells either(Cells x, Cells y) { return _mm256_or_si256(x, y); }
  static Cells both(Cells x, Cells y) { return _mm256_and_si256(x, y); }
  static bool none(Cells v) { return _mm256_testz_si256(v, v); }
  static bool whole(Cells v) {
    return _mm256_movemask_epi8(_mm256_cmpeq_epi8(v, _mm256_set1_epi8(-1))) == -1;
  }
  static Cells reversed(Cells v) { return reversedBytes(v); }
  // Eight pixels of each of the rows at row, eight, 16 and 24 steps on, as its quarters.
  static Pixels rowsFrom(const Pixel16* row, intptr_t step) {
    return quartersOf(row, row + 8 * step, row + 16 * step, row + 24 * step);
  }
  static void transpose(const Pixels (&in)[8], Pixels (&out)[8]) { transposeQuarters(in, out); }
  static void store(Pixel16* run, Pixels v) { _mm512_storeu_si512(run, v); }
  static void draw(Pixel16* run, Cells bytes, Pixels picture) { storeDrawn(run, bytes, picture); }
};
template <>
struct RunWidth<16> {
  using Cells = __m128i;
  using Pixels = U16x16;
  static Cells loadCells(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
  static Cells either(Cells x, Cells y) { return _mm_or_si128(x, y); }
  static Cells both(Cells x, Cells y) { return _mm_and_si128(x, y); }
  static bool none(Cells v) { return _mm_testz_si128(v, v); }
  static bool whole(Cells v) { return _mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(-1))) == 0xFFFF; }
  static Cells reversed(Cells v) {
    return _mm_shuffle_epi8(v, _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15));
  }
  // Eight pixels of each of the rows at row and eight steps on, as its halves.
  static Pixels rowsFrom(const Pixel16* row, intptr_t step) {
    auto eight = [](const Pixel16* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
    return reinterpret_cast<Pixels>(_mm256_set_m128i(eight(row + 8 * step), eight(row)));
  }
  static void transpose(const Pixels (&in)[8], Pixels (&out)[8]) { transposeHalves(in, out); }
  static void store(Pixel16* run, Pixels v) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(run), reinterpret_cast<__m256i>(v));
  }
  static void draw(Pixel16* run, Cells bytes, Pixels picture) {
    const __mmask16 show = _mm_test_epi8_mask(bytes, bytes);
    const __mmask16 outline = _mm_cmpeq_epi8_mask(bytes, _mm_set1_epi8(static_cast<char>(kOutline)));
    _mm256_mask_storeu_epi16(run, show,
                             _mm256_mask_blend_epi16(outline, reinterpret_cast<__m256i>(picture),
                                                     _mm256_set1_epi16(static_cast<short>(kBlack))));
  }
};

// Orientations 1 and 3 for an area that brings its mask column by column: Rows stored rows by
// eight stored columns at a time, each stored column of the block drawn as one frame run of Rows
// pixels. Needs rows >= Rows and columns >= 8.
template <int O, int Rows>
void drawTurnedRuns(const DrawArea& a) {
  using W = RunWidth<Rows>;
  const intptr_t runStep = O == 1 ? a.framePitch : -a.framePitch;
  const intptr_t columnStride = a.columnStride;
  const intptr_t step = columnRunStep<O>(a.sourceStride);
  const auto drawBlock = [=](const uint8_t* column, const Pixel16* row, Pixel16* run)
      __attribute__((always_inline)) {
    typename W::Cells cells[8];
    cells[0] = W::loadCells(column);
    typename W::Cells any = cells[0], all = cells[0];
#pragma GCC unroll 8
    for (int j = 1; j < 8; ++j) {
      column += columnStride;
      cells[j] = W::loadCells(column);
      any = W::either(any, cells[j]);
      all = W::both(all, cells[j]);
    }
    if (W::none(any)) return;  // wholly outside: the frame keeps every pixel
    typename W::Pixels s[8], st[8];
#pragma GCC unroll 8
    for (int t = 0; t < 8; ++t, row += step)
      s[t] = W::rowsFrom(row, step);
    W::transpose(s, st);
    if (W::whole(all)) {
#pragma GCC unroll 8
      for (int j = 0; j < 8; ++j, run += runStep)
        W::store(run, st[j]);
      return;
    }
#pragma GCC unroll 8
    for (int j = 0; j < 8; ++j, run += runStep)
      W::draw(run, O == 1 ? W::reversed(cells[j]) : cells[j], st[j]);
  };
  walkColumnRuns<O, Rows>(a, drawBlock);
}

template <int O>
void drawColumns(const DrawArea& a) {
  if (a.columnMask && a.rows >= 32 && a.columns >= 8) {
    drawTurnedRuns<O, 32>(a);
  } else if (drawsColumnRuns(a)) {
    drawTurnedRuns<O, 16>(a);
  } else if (a.rows >= 8 && a.columns >= kLanes) {
    drawTurnedBlocks<O>(a);
  } else {
    drawAlongColumns<O, 16>(a);
  }
}

}  // namespace

const AreaRoutines avx512AreaRoutines = {
    "avx512",
    {drawRows<0>, drawColumns<1>, drawRows<2>, drawColumns<3>},
    // drawColumns reads the mask by columns wherever the sixteen-lane kernels do.
    {warmAlong<0, 16>, warmAlong<1, 16>, warmAlong<2, 16>, warmAlong<3, 16>}};
