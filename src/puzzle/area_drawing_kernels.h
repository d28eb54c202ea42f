#pragma once

// The vector kernels that draw one piece's visible area. Every file that includes this header
// compiles them for its own instruction set, so everything here has internal linkage: no two
// files may share a copy built for another processor.

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "core/pixel.h"
#include "core/prefetch.h"
#include "puzzle/area_drawing.h"
#include "puzzle/piece_record.h"

namespace {

// Drawing runs eight or sixteen cells at a time in vectors (the compiler's generic vector
// types, lowered to whatever the file including this header is compiled for). A cell's result
// depends on the frame pixel only where the mask is outside, and there it is that pixel, so a
// block may be drawn twice: the last block of a row or tile overlaps the one before instead of
// falling back to single cells.
using U8x8 = uint8_t __attribute__((vector_size(8)));
using U8x16 = uint8_t __attribute__((vector_size(16)));
using U16x8 = uint16_t __attribute__((vector_size(16)));
using U32x4 = uint32_t __attribute__((vector_size(16)));
using U64x2 = uint64_t __attribute__((vector_size(16)));

template <typename V>
inline V load(const void* p) {
  V v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
template <typename V>
inline void store(void* p, V v) {
  std::memcpy(p, &v, sizeof v);
}

inline U16x8 widen(U8x8 v) {
  return __builtin_convertvector(v, U16x8);
}
// Reverses the eight lanes in two steps that every target does in whole registers: the four
// 32-bit pairs, then the two halves of each pair.
inline U16x8 reversed(U16x8 v) {
  const U32x4 pairs = reinterpret_cast<U32x4>(v);
  const U32x4 swapped = __builtin_shufflevector(pairs, pairs, 3, 2, 1, 0);
  return reinterpret_cast<U16x8>((swapped >> 16) | (swapped << 16));
}

// Outside keeps the frame pixel, outline is black, anything else shows the picture.
template <typename V>
inline V blend(V mask, V picture, V frame) {
  const V keep = reinterpret_cast<V>(mask == 0);
  const V show = reinterpret_cast<V>(mask != kOutline) & ~keep;
  return (frame & keep) | (picture & show);
}

constexpr uint64_t kAllInside = 0x0101010101010101ull * kInside;

inline void drawCell(uint8_t v, Pixel16 picture, Pixel16* frame) {
  if (v != kOutside) *frame = v == kOutline ? kBlack : picture;
}

// Rows become columns: out[j] lane i = in[i] lane j.
inline void transpose(const U16x8 (&in)[8], U16x8 (&out)[8]) {
  U32x4 a[8];
#pragma GCC unroll 8
  for (int i = 0; i < 8; i += 2) {
    a[i] = reinterpret_cast<U32x4>(__builtin_shufflevector(in[i], in[i + 1], 0, 8, 1, 9, 2, 10, 3, 11));
    a[i + 1] = reinterpret_cast<U32x4>(__builtin_shufflevector(in[i], in[i + 1], 4, 12, 5, 13, 6, 14, 7, 15));
  }
  U64x2 b[8];
#pragma GCC unroll 8
  for (int i = 0; i < 8; i += 4) {
#pragma GCC unroll 8
    for (int k = 0; k < 2; ++k) {
      b[i + 2 * k] = reinterpret_cast<U64x2>(__builtin_shufflevector(a[i + k], a[i + k + 2], 0, 4, 1, 5));
      b[i + 2 * k + 1] = reinterpret_cast<U64x2>(__builtin_shufflevector(a[i + k], a[i + k + 2], 2, 6, 3, 7));
    }
  }
#pragma GCC unroll 8
  for (int j = 0; j < 4; ++j) {
    out[2 * j] = reinterpret_cast<U16x8>(__builtin_shufflevector(b[j], b[j + 4], 0, 2));
    out[2 * j + 1] = reinterpret_cast<U16x8>(__builtin_shufflevector(b[j], b[j + 4], 1, 3));
  }
}

// Eight rows of eight mask bytes as eight columns of 16-bit lanes, handed to use(j, column)
// as they come out so that few are alive at once: column j lane i = byte j of rows[i].
template <typename Use>
inline void transposeMask(const uint64_t (&rows)[8], Use use) {
  U8x16 pairs[4];
  for (int i = 0; i < 4; ++i) {
    const U8x16 a = reinterpret_cast<U8x16>(U64x2{rows[2 * i], 0});
    const U8x16 b = reinterpret_cast<U8x16>(U64x2{rows[2 * i + 1], 0});
    pairs[i] = __builtin_shufflevector(a, b, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23);
  }
  const U16x8 p0 = reinterpret_cast<U16x8>(pairs[0]), p1 = reinterpret_cast<U16x8>(pairs[1]);
  const U16x8 p2 = reinterpret_cast<U16x8>(pairs[2]), p3 = reinterpret_cast<U16x8>(pairs[3]);
  const U32x4 q0 = reinterpret_cast<U32x4>(__builtin_shufflevector(p0, p1, 0, 8, 1, 9, 2, 10, 3, 11));
  const U32x4 q1 = reinterpret_cast<U32x4>(__builtin_shufflevector(p0, p1, 4, 12, 5, 13, 6, 14, 7, 15));
  const U32x4 q2 = reinterpret_cast<U32x4>(__builtin_shufflevector(p2, p3, 0, 8, 1, 9, 2, 10, 3, 11));
  const U32x4 q3 = reinterpret_cast<U32x4>(__builtin_shufflevector(p2, p3, 4, 12, 5, 13, 6, 14, 7, 15));
  const U8x16 columns[4] = {
      reinterpret_cast<U8x16>(__builtin_shufflevector(q0, q2, 0, 4, 1, 5)),
      reinterpret_cast<U8x16>(__builtin_shufflevector(q0, q2, 2, 6, 3, 7)),
      reinterpret_cast<U8x16>(__builtin_shufflevector(q1, q3, 0, 4, 1, 5)),
      reinterpret_cast<U8x16>(__builtin_shufflevector(q1, q3, 2, 6, 3, 7)),
  };
#pragma GCC unroll 4
  for (int k = 0; k < 4; ++k) {
    use(2 * k, __builtin_convertvector(
                   __builtin_shufflevector(columns[k], columns[k], 0, 1, 2, 3, 4, 5, 6, 7), U16x8));
    use(2 * k + 1, __builtin_convertvector(
                       __builtin_shufflevector(columns[k], columns[k], 8, 9, 10, 11, 12, 13, 14, 15), U16x8));
  }
}

// A block of Lanes stored cells: their mask bytes and their pixels as vectors.
template <int Lanes>
struct Block;
template <>
struct Block<8> {
  using Cells = U8x8;
  using Pixels = U16x8;
  static Pixels reverse(Pixels v) { return reversed(v); }
};
#if defined(__AVX2__)
using U16x16 = uint16_t __attribute__((vector_size(32)));
template <>
struct Block<16> {
  using Cells = U8x16;
  using Pixels = U16x16;
  static Pixels reverse(Pixels v) {
    return __builtin_shufflevector(v, v, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
  }
};
#endif

// Lanes stored cells of one row onto the Lanes frame pixels from frame on, rightward in
// orientation 0, leftward in 2. With Tested, blocks wholly outside or wholly inside touch only
// the pixels they must; without, every block is blended whole.
template <int O, int Lanes, bool Tested>
inline void drawBlock(const uint8_t* mask, const Pixel16* source, Pixel16* frame) {
  using B = Block<Lanes>;
  if constexpr (Tested) {
    // The mask bytes as whole words in registers, not through memory.
    uint64_t any, all;
    if constexpr (Lanes == 8) {
      std::memcpy(&any, mask, 8);
      all = any;
    } else {
      const U64x2 words = load<U64x2>(mask);
      any = words[0] | words[1];
      all = words[0] & words[1];
    }
    if (any == 0) return;
    if (all == kAllInside) {
      typename B::Pixels s = load<typename B::Pixels>(source);
      if constexpr (O == 2) s = B::reverse(s);
      store(frame, s);
      return;
    }
  }
  typename B::Pixels m = __builtin_convertvector(load<typename B::Cells>(mask), typename B::Pixels);
  typename B::Pixels s = load<typename B::Pixels>(source);
  if constexpr (O == 2) {
    m = B::reverse(m);
    s = B::reverse(s);
  }
  store(frame, blend(m, s, load<typename B::Pixels>(frame)));
}

// One stored row of n >= Lanes cells in blocks of Lanes. The last block is blended from the
// frame as it was before this row, and stored after the blocks it overlaps: the result is the
// same, and no load has to wait for a store that covers only part of it.
template <int O, int Lanes, bool Tested>
inline void drawRow(const uint8_t* mask, const Pixel16* source, Pixel16* destination, int n) {
  using B = Block<Lanes>;
  using Pixels = typename B::Pixels;
  const int last = n - Lanes;
  Pixel16* lastFrame = O == 0 ? destination + last : destination - last - (Lanes - 1);
  const Pixels lastPixels = load<Pixels>(lastFrame);
  for (int k = 0; k < last; k += Lanes)
    drawBlock<O, Lanes, Tested>(mask + k, source + k,
                                O == 0 ? destination + k : destination - k - (Lanes - 1));
  Pixels m = __builtin_convertvector(load<typename B::Cells>(mask + last), Pixels);
  Pixels s = load<Pixels>(source + last);
  if constexpr (O == 2) {
    m = B::reverse(m);
    s = B::reverse(s);
  }
  store(lastFrame, blend(m, s, lastPixels));
}

// Areas at least this many stored columns wide test each block's cells before drawing it. In a
// wide piece runs of blocks wholly outside or inside are long, the guesses on them right, and
// the tests spare the loads and stores of most blocks; in a narrow one a row crosses an edge
// every block or two, each wrong guess waits for mask bytes only just asked for from memory and
// throws away the loads behind it, and blending every block whole costs less.
constexpr int kTestedColumns = 96;

// Orientations 0 and 2: a stored row lies along a frame row, rightward or leftward, drawn in
// blocks of up to Lanes cells.
// Hands each stored row of an area drawn along frame rows to drawRow(mask, source, destination),
// its frame pixels rightward from destination in orientation 0, leftward in 2. Within a piece
// the rows lie a constant pitch apart, which the processor's own prefetchers follow; asking for
// the rows ahead as well only costs instructions (measured).
// The walks copy what they need of the area first: as far as the compiler knows, every store to
// the frame may change the area, and it would read each field again after each one.
template <int O, typename DrawRow>
inline void walkRows(const DrawArea& a, DrawRow drawRow) {
  const uint8_t* mask = a.mask;
  const Pixel16* source = a.source;
  Pixel16* destination = a.destination;
  const intptr_t maskStride = a.maskStride, sourceStride = a.sourceStride;
  const intptr_t frameStep = O == 0 ? a.framePitch : -a.framePitch;
  for (int r = a.rows; r > 0; --r) {
    drawRow(mask, source, destination);
    mask += maskStride;
    source += sourceStride;
    destination += frameStep;
  }
}

template <int O, int Lanes, bool Tested>
void drawAlongRowsOf(const DrawArea& a) {
  const int n = a.columns;
  walkRows<O>(a, [n](const uint8_t* mask, const Pixel16* source, Pixel16* destination) {
    if (n < 8) {
      for (int c = 0; c < n; ++c)
        drawCell(mask[c], source[c], destination + (O == 0 ? c : -c));
    } else if (Lanes == 16 && n >= 16) {
      drawRow<O, Lanes, Tested>(mask, source, destination, n);
    } else {
      drawRow<O, 8, Tested>(mask, source, destination, n);
    }
  });
}

template <int O, int Lanes>
void drawAlongRows(const DrawArea& a) {
  if (a.columns >= kTestedColumns) {
    drawAlongRowsOf<O, Lanes, true>(a);
  } else {
    drawAlongRowsOf<O, Lanes, false>(a);
  }
}

// Stored rows are walked in tiles of this many: a tile's rows of mask and picture stay in the
// first cache while its column blocks go across them, where whole pieces' rows, their picture
// rows a pitch apart, would not.
constexpr int kTileRows = 32;

// A turned area's walk: the frame run that shows a stored column of eight stored rows. Within a
// tile column blocks are outermost: each pass walks its stored columns down the tile's rows, a
// constant stride through the mask and the picture that the caches can follow.
template <int O>
struct TurnedArea {
  const DrawArea& a;
  // The run of eight frame pixels that shows stored column j of stored rows i0 .. i0 + 7.
  Pixel16* frameRun(int j, int i0) const {
    return O == 1 ? a.destination + j * a.framePitch - (i0 + 7) : a.destination - j * a.framePitch + i0;
  }
};

// Walks an area in a quarter turn that brings its mask column by column, in blocks of Rows stored
// rows by eight stored columns; the last block of a row or column of blocks overlaps the one
// before, which its kernel draws again with the same values. drawBlock(column, row, run) draws
// the block from stored row i0 and column j0: column holds the mask of stored column j0 from row
// i0, the next column's a column stride on; row is the picture row of lane 0 of the block's frame
// runs, the next lane's a columnRunStep on (lane k showing stored row i0 + k in orientation 3,
// i0 + Rows - 1 - k in 1, where frame runs go right as stored rows go up); run is the frame run
// of stored column j0, the next column's a frame pitch on in orientation 1, back in 3. A block
// is too large for the compiler to take into the walk by itself, and calling it for every block
// costs as much as a tenth of drawing it: drawBlock must be always_inline. Like walkRows, the walk
// copies what it needs of the area first, and so must drawBlock.
template <int O, int Rows, typename DrawBlock>
inline void walkColumnRuns(const DrawArea& a, DrawBlock drawBlock) {
  const int rows = a.rows, columns = a.columns;
  const uint8_t* const columnMask = a.columnMask;
  const intptr_t columnStride = a.columnStride;
  const Pixel16* const source = a.source;
  const intptr_t sourceStride = a.sourceStride;
  Pixel16* const destination = a.destination;
  const intptr_t pitch = a.framePitch;
  for (int rowBlock = 0; rowBlock < rows; rowBlock += Rows) {
    const int i0 = std::min(rowBlock, rows - Rows);
    const intptr_t firstRow = (O == 3 ? i0 : i0 + Rows - 1) * sourceStride;
    for (int columnBlock = 0; columnBlock < columns; columnBlock += 8) {
      const int j0 = std::min(columnBlock, columns - 8);
      drawBlock(columnMask + j0 * columnStride + i0, source + firstRow + j0,
                O == 1 ? destination + j0 * pitch - (i0 + Rows - 1) : destination - j0 * pitch + i0);
    }
  }
}

template <int O>
constexpr intptr_t columnRunStep(intptr_t sourceStride) {
  return O == 3 ? sourceStride : -sourceStride;
}

// Orientations 1 and 3: a stored row lies along a frame column. Eight stored rows by eight
// stored columns are transposed in registers and drawn as eight runs of eight frame pixels.
// Orientation 1: cell (i, j) of the area is at destination + j * pitch - i.
// Orientation 3: cell (i, j) of the area is at destination - j * pitch + i.
template <int O>
void drawColumnBlocksOf8(const DrawArea& a) {
  const intptr_t pitch = a.framePitch;
  if (a.rows < 8 || a.columns < 8) {
    for (int i = 0; i < a.rows; ++i) {
      const uint8_t* mask = a.mask + i * a.maskStride;
      const Pixel16* source = a.source + i * a.sourceStride;
      Pixel16* d = a.destination + (O == 1 ? -i : i);
      for (int j = 0; j < a.columns; ++j, d += (O == 1 ? pitch : -pitch))
        drawCell(mask[j], source[j], d);
    }
    return;
  }
  const TurnedArea<O> turned{a};
  auto frameRun = [&](int j, int i0) { return turned.frameRun(j, i0); };
  U16x8 s[8], st[8];
  for (int tile = 0; tile < a.rows; tile += kTileRows) {
    const int tileEnd = std::min(tile + kTileRows, a.rows);
    for (int columnBlock = 0; columnBlock < a.columns; columnBlock += 8) {
      const int j0 = std::min(columnBlock, a.columns - 8);
      for (int rowBlock = tile; rowBlock < tileEnd; rowBlock += 8) {
        const int i0 = std::min(rowBlock, a.rows - 8);
        // Lane t of a frame run holds stored row i0 + 7 - t in orientation 1, i0 + t in 3. The
        // rows and the runs are reached by stepping pointers, not by multiplying out each one.
        const int firstRow = O == 1 ? i0 + 7 : i0;
        const intptr_t maskStep = O == 1 ? -a.maskStride : a.maskStride;
        const uint8_t* maskRow = a.mask + firstRow * a.maskStride + j0;
        uint64_t rows[8];
        uint64_t any = 0, all = ~uint64_t{0};
#pragma GCC unroll 8
        for (int t = 0; t < 8; ++t, maskRow += maskStep) {
          std::memcpy(&rows[t], maskRow, 8);
          any |= rows[t];
          all &= rows[t];
        }
        if (any == 0) continue;  // wholly outside: the frame keeps every pixel
        const intptr_t sourceStep = O == 1 ? -a.sourceStride : a.sourceStride;
        const Pixel16* sourceRow = a.source + firstRow * a.sourceStride + j0;
#pragma GCC unroll 8
        for (int t = 0; t < 8; ++t, sourceRow += sourceStep)
          s[t] = load<U16x8>(sourceRow);
        transpose(s, st);
        const intptr_t runStep = O == 1 ? pitch : -pitch;
        Pixel16* runs[8];
        runs[0] = frameRun(j0, i0);
#pragma GCC unroll 8
        for (int j = 1; j < 8; ++j)
          runs[j] = runs[j - 1] + runStep;
        if (all == kAllInside) {
#pragma GCC unroll 8
          for (int j = 0; j < 8; ++j)
            store(runs[j], st[j]);
          continue;
        }
        transposeMask(rows, [&](int j, U16x8 m) { store(runs[j], blend(m, st[j], load<U16x8>(runs[j]))); });
      }
    }
  }
}

#if defined(__AVX2__)
using U32x8 = uint32_t __attribute__((vector_size(32)));
using U64x4 = uint64_t __attribute__((vector_size(32)));

// Two 8 x 8 transposes at once, one in each 128-bit half, each step one in-lane unpack: half h
// of out[j] lane i = half h of in[i] lane j.
inline void transposeHalves(const U16x16 (&in)[8], U16x16 (&out)[8]) {
  U32x8 a[8];
#pragma GCC unroll 8
  for (int i = 0; i < 8; i += 2) {
    a[i] = reinterpret_cast<U32x8>(
        __builtin_shufflevector(in[i], in[i + 1], 0, 16, 1, 17, 2, 18, 3, 19, 8, 24, 9, 25, 10, 26, 11, 27));
    a[i + 1] = reinterpret_cast<U32x8>(__builtin_shufflevector(in[i], in[i + 1], 4, 20, 5, 21, 6, 22, 7, 23,
                                                               12, 28, 13, 29, 14, 30, 15, 31));
  }
  U64x4 b[8];
#pragma GCC unroll 8
  for (int i = 0; i < 8; i += 4) {
#pragma GCC unroll 8
    for (int k = 0; k < 2; ++k) {
      b[i + 2 * k] =
          reinterpret_cast<U64x4>(__builtin_shufflevector(a[i + k], a[i + k + 2], 0, 8, 1, 9, 4, 12, 5, 13));
      b[i + 2 * k + 1] = reinterpret_cast<U64x4>(
          __builtin_shufflevector(a[i + k], a[i + k + 2], 2, 10, 3, 11, 6, 14, 7, 15));
    }
  }
#pragma GCC unroll 8
  for (int j = 0; j < 4; ++j) {
    out[2 * j] = reinterpret_cast<U16x16>(__builtin_shufflevector(b[j], b[j + 4], 0, 4, 2, 6));
    out[2 * j + 1] = reinterpret_cast<U16x16>(__builtin_shufflevector(b[j], b[j + 4], 1, 5, 3, 7));
  }
}

inline U16x8 lowHalf(U16x16 v) {
  return __builtin_shufflevector(v, v, 0, 1, 2, 3, 4, 5, 6, 7);
}
inline U16x8 highHalf(U16x16 v) {
  return __builtin_shufflevector(v, v, 8, 9, 10, 11, 12, 13, 14, 15);
}

// The turned orientations with whole 256-bit registers: eight stored rows by sixteen stored
// columns, the left eight columns transposed in the low halves and the right eight in the high
// halves, drawn as sixteen runs of eight frame pixels. Needs rows >= 8 and columns >= 16.
template <int O>
void drawColumnBlocksOf16(const DrawArea& a) {
  const intptr_t pitch = a.framePitch;
  const TurnedArea<O> turned{a};
  U16x16 s[8], st[8];
  for (int tile = 0; tile < a.rows; tile += kTileRows) {
    const int tileEnd = std::min(tile + kTileRows, a.rows);
    for (int columnBlock = 0; columnBlock < a.columns; columnBlock += 16) {
      const int j0 = std::min(columnBlock, a.columns - 16);
      for (int rowBlock = tile; rowBlock < tileEnd; rowBlock += 8) {
        const int i0 = std::min(rowBlock, a.rows - 8);
        const int firstRow = O == 1 ? i0 + 7 : i0;
        const intptr_t maskStep = O == 1 ? -a.maskStride : a.maskStride;
        const uint8_t* maskRow = a.mask + firstRow * a.maskStride + j0;
        U8x16 rows[8];
        U8x16 any = U8x16{}, all = ~U8x16{};
#pragma GCC unroll 8
        for (int t = 0; t < 8; ++t, maskRow += maskStep) {
          rows[t] = load<U8x16>(maskRow);
          any |= rows[t];
          all &= rows[t];
        }
        const U64x2 anyWords = reinterpret_cast<U64x2>(any);
        if ((anyWords[0] | anyWords[1]) == 0) continue;  // wholly outside
        const intptr_t sourceStep = O == 1 ? -a.sourceStride : a.sourceStride;
        const Pixel16* sourceRow = a.source + firstRow * a.sourceStride + j0;
#pragma GCC unroll 8
        for (int t = 0; t < 8; ++t, sourceRow += sourceStep)
          s[t] = load<U16x16>(sourceRow);
        transposeHalves(s, st);
        const intptr_t runStep = O == 1 ? pitch : -pitch;
        Pixel16* left = turned.frameRun(j0, i0);
        Pixel16* right = left + 8 * runStep;
        const U64x2 allWords = reinterpret_cast<U64x2>(all);
        if (allWords[0] == kAllInside && allWords[1] == kAllInside) {
#pragma GCC unroll 8
          for (int j = 0; j < 8; ++j, left += runStep, right += runStep) {
            store(left, lowHalf(st[j]));
            store(right, highHalf(st[j]));
          }
          continue;
        }
        // The mask goes through the same transpose as the pixels, widened to their lanes.
#pragma GCC unroll 8
        for (int t = 0; t < 8; ++t)
          s[t] = __builtin_convertvector(rows[t], U16x16);
        U16x16 mt[8];
        transposeHalves(s, mt);
#pragma GCC unroll 8
        for (int j = 0; j < 8; ++j, left += runStep, right += runStep) {
          const U16x16 frame = __builtin_shufflevector(load<U16x8>(left), load<U16x8>(right), 0, 1, 2, 3, 4,
                                                       5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
          const U16x16 drawn = blend(mt[j], st[j], frame);
          store(left, lowHalf(drawn));
          store(right, highHalf(drawn));
        }
      }
    }
  }
}

// Orientations 1 and 3 for an area that brings its mask column by column: 16 stored rows by
// eight stored columns at a time. A stored column of the block is one frame run of 16 pixels
// whose mask is 16 bytes in a row, widened as it stands; the picture's eight columns come out of
// two 8 x 8 transposes side by side, one in each half of a register. Needs rows >= 16 and
// columns >= 8; an overlapping block is blended from the frame as the one before left it, which
// gives the same cells.
template <int O>
void drawColumnRunsOf16(const DrawArea& a) {
  constexpr int kRows = 16;
  const intptr_t runStep = O == 1 ? a.framePitch : -a.framePitch;
  const intptr_t columnStride = a.columnStride;
  const intptr_t step = columnRunStep<O>(a.sourceStride);
  const auto drawBlock = [=](const uint8_t* column, const Pixel16* low, Pixel16* run)
      __attribute__((always_inline)) {
    U8x16 cells[8];
    U8x16 any = U8x16{}, all = ~U8x16{};
#pragma GCC unroll 8
    for (int j = 0; j < 8; ++j, column += columnStride) {
      cells[j] = load<U8x16>(column);
      any |= cells[j];
      all &= cells[j];
    }
    const U64x2 anyWords = reinterpret_cast<U64x2>(any);
    if ((anyWords[0] | anyWords[1]) == 0) return;  // wholly outside
    const Pixel16* high = low + 8 * step;
    U16x16 s[8], st[8];
#pragma GCC unroll 8
    for (int t = 0; t < 8; ++t, low += step, high += step)
      s[t] = __builtin_shufflevector(load<U16x8>(low), load<U16x8>(high), 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10,
                                     11, 12, 13, 14, 15);
    transposeHalves(s, st);
    const U64x2 allWords = reinterpret_cast<U64x2>(all);
    if (allWords[0] == kAllInside && allWords[1] == kAllInside) {
#pragma GCC unroll 8
      for (int j = 0; j < 8; ++j, run += runStep)
        store(run, st[j]);
      return;
    }
#pragma GCC unroll 8
    for (int j = 0; j < 8; ++j, run += runStep) {
      U8x16 bytes = cells[j];
      if constexpr (O == 1)
        bytes = __builtin_shufflevector(bytes, bytes, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
      store(run, blend(__builtin_convertvector(bytes, U16x16), st[j], load<U16x16>(run)));
    }
  };
  walkColumnRuns<O, kRows>(a, drawBlock);
}
#endif

// Whether the sixteen-lane kernels draw a turned area by its mask's columns.
inline bool drawsColumnRuns(const DrawArea& a) {
  return a.columnMask && a.rows >= 16 && a.columns >= 8;
}

template <int O, int Lanes>
void drawAlongColumns(const DrawArea& a) {
#if defined(__AVX2__)
  if (Lanes == 16 && drawsColumnRuns(a)) {
    drawColumnRunsOf16<O>(a);
    return;
  }
  if (Lanes == 16 && a.rows >= 8 && a.columns >= 16) {
    drawColumnBlocksOf16<O>(a);
    return;
  }
#endif
  drawColumnBlocksOf8<O>(a);
}

// Names to the caches every line that drawing an area in orientation O reads and writes: its
// mask, row by row or (byColumns) column by column, each stored row's picture pixels and each
// frame row it covers, the rows by their first and last lines. The lines of an area's rows lie a
// pitch apart, and its place in the picture and on the frame has nothing to do with the last
// area's; a small area is drawn before the processor's own prefetchers have found its rows.
template <int O>
void warmLines(const DrawArea& a, bool byColumns) {
  if (a.rows <= 0 || a.columns <= 0) return;
  const uint8_t* mask = byColumns ? a.columnMask : a.mask;
  const intptr_t maskBytes =
      byColumns ? (a.columns - 1) * a.columnStride + a.rows : (a.rows - 1) * a.maskStride + a.columns;
  for (intptr_t k = 0; k < maskBytes; k += 64)
    prefetch(mask + k);
  prefetch(mask + maskBytes - 1);
  const Pixel16* source = a.source;
  for (int i = 0; i < a.rows; ++i, source += a.sourceStride) {
    prefetch(source);
    prefetch(source + a.columns - 1);
  }
  // Frame rows run along stored rows in orientations 0 and 2, along stored columns in 1 and 3;
  // each from its leftmost pixel.
  const int frameRows = (O & 1) ? a.columns : a.rows;
  const int across = (O & 1) ? a.rows : a.columns;
  const intptr_t down = O == 0 || O == 1 ? a.framePitch : -a.framePitch;
  const Pixel16* row = O == 0 || O == 3 ? a.destination : a.destination - (across - 1);
  for (int r = 0; r < frameRows; ++r, row += down) {
    prefetch(row);
    prefetch(row + across - 1);
  }
}

template <int O, int Lanes>
void warmAlong(const DrawArea& a) {
  warmLines<O>(a, (O & 1) && Lanes == 16 && drawsColumnRuns(a));
}

}  // namespace
