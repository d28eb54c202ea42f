#include "puzzle/piece_drawing.h"

#include <algorithm>
#include <cstring>

#include "core/pixel.h"
#include "core/prefetch.h"
#include "puzzle/area_drawing.h"
#include "puzzle/area_drawing_kernels.h"
#include "puzzle/piece.h"

namespace {

// The part of one piece's stored mask that a routine walks, and where on the destination the
// walk starts. Stored rows and columns are inclusive ranges; a walk visits rows r0..r1 and, in
// each, columns c0..c1, in increasing order.
struct Walk {
  int r0, r1, c0, c1;
  int startX, startY;  // destination position of stored cell (r0, c0)
};

// Board position of stored cell (r, c) for orientation O, relative to the piece's top-left
// corner, with W and H the piece's current width and height.
template <int O>
constexpr void cellOffset(int r, int c, int w, int h, int& bx, int& by) {
  if constexpr (O == 0) {
    bx = c;
    by = r;
  } else if constexpr (O == 1) {
    bx = w - 1 - r;
    by = c;
  } else if constexpr (O == 2) {
    bx = w - 1 - c;
    by = h - 1 - r;
  } else {
    bx = r;
    by = h - 1 - c;
  }
}

// Destination steps, in elements of a row of the given pitch, for one stored column and for
// one stored row.
template <int O>
constexpr intptr_t columnStep(intptr_t pitch) {
  if constexpr (O == 0) return 1;
  if constexpr (O == 1) return pitch;
  if constexpr (O == 2) return -1;
  return -pitch;
}
template <int O>
constexpr intptr_t rowStep(intptr_t pitch) {
  if constexpr (O == 0) return pitch;
  if constexpr (O == 1) return -1;
  if constexpr (O == 2) return -pitch;
  return 1;
}

// Clips a piece lying with its top-left corner at (x, y) to the inclusive destination
// rectangle (left, top)-(right, bottom) and to its own stored mask, translating the visible
// part into stored rows and columns. Arithmetic is 64-bit so that no position the game can
// hold overflows. Returns false when nothing is visible.
template <int O>
bool planWalk(const PieceRecord& record, int64_t x, int64_t y, int64_t left, int64_t top, int64_t right,
              int64_t bottom, Walk& walk) {
  const int64_t w = record.width;
  const int64_t h = record.height;
  if (left > right || top > bottom || w <= 0 || h <= 0) return false;
  // The destination rectangle relative to the piece.
  const int64_t dx0 = left - x, dx1 = right - x, dy0 = top - y, dy1 = bottom - y;
  int64_t r0, r1, c0, c1;
  if constexpr (O == 0) {
    c0 = dx0, c1 = dx1, r0 = dy0, r1 = dy1;
  } else if constexpr (O == 1) {
    r0 = w - 1 - dx1, r1 = w - 1 - dx0, c0 = dy0, c1 = dy1;
  } else if constexpr (O == 2) {
    c0 = w - 1 - dx1, c1 = w - 1 - dx0, r0 = h - 1 - dy1, r1 = h - 1 - dy0;
  } else {
    r0 = dx0, r1 = dx1, c0 = h - 1 - dy1, c1 = h - 1 - dy0;
  }
  r0 = std::max<int64_t>(r0, 0);
  c0 = std::max<int64_t>(c0, 0);
  r1 = std::min<int64_t>(r1, record.storedHeight() - 1);
  c1 = std::min<int64_t>(c1, record.storedWidth() - 1);
  if (r0 > r1 || c0 > c1) return false;
  walk.r0 = static_cast<int>(r0);
  walk.r1 = static_cast<int>(r1);
  walk.c0 = static_cast<int>(c0);
  walk.c1 = static_cast<int>(c1);
  int bx, by;
  cellOffset<O>(walk.r0, walk.c0, record.width, record.height, bx, by);
  walk.startX = static_cast<int>(x + bx);
  walk.startY = static_cast<int>(y + by);
  return true;
}

// Narrows a walk to the stored cells whose picture pixel (homeX + c, homeY + r) exists. Masks
// are built at the picture's size, so this only bites while a caller holds a picture of another
// size; it keeps every read inside the picture all the same.
template <int O>
bool clipToPicture(const PieceRecord& record, const PixelBuffer& picture, Walk& walk) {
  const int64_t r0 = std::max<int64_t>(walk.r0, -static_cast<int64_t>(record.homeY));
  const int64_t c0 = std::max<int64_t>(walk.c0, -static_cast<int64_t>(record.homeX));
  const int64_t r1 = std::min<int64_t>(walk.r1, static_cast<int64_t>(picture.height) - 1 - record.homeY);
  const int64_t c1 = std::min<int64_t>(walk.c1, static_cast<int64_t>(picture.width) - 1 - record.homeX);
  if (r0 > r1 || c0 > c1) return false;
  if (r0 != walk.r0 || c0 != walk.c0) {
    int bx0, by0, bx1, by1;
    cellOffset<O>(walk.r0, walk.c0, record.width, record.height, bx0, by0);
    cellOffset<O>(static_cast<int>(r0), static_cast<int>(c0), record.width, record.height, bx1, by1);
    walk.startX += bx1 - bx0;
    walk.startY += by1 - by0;
  }
  walk.r0 = static_cast<int>(r0);
  walk.r1 = static_cast<int>(r1);
  walk.c0 = static_cast<int>(c0);
  walk.c1 = static_cast<int>(c1);
  return true;
}

bool usable(const PixelBuffer& buffer) {
  return buffer.pixels && buffer.width > 0 && buffer.height > 0;
}

// The visible area of one piece on frame rows top..bottom, which the caller has clipped to the
// frame and both buffers checked usable, and the frame row of its first cell. False when
// nothing of the piece shows there.
template <int O>
bool areaOf(const PieceRecord& record, const PixelBuffer& frame, const PixelBuffer& picture, int top,
            int bottom, DrawArea& area, int& firstRow) {
  if (!record.mask) return false;
  Walk walk;
  if (!planWalk<O>(record, record.x, record.y, 0, top, frame.width - 1, bottom, walk)) return false;
  if (!clipToPicture<O>(record, picture, walk)) return false;
  const intptr_t framePitch = frame.pitch / 2;
  const intptr_t picturePitch = picture.pitch / 2;
  const int storedWidth = record.storedWidth();
  area.mask = record.mask + static_cast<intptr_t>(walk.r0) * storedWidth + walk.c0;
  area.maskStride = storedWidth;
  area.source = reinterpret_cast<const Pixel16*>(picture.pixels) + (record.homeY + walk.r0) * picturePitch +
                record.homeX + walk.c0;
  area.sourceStride = picturePitch;
  area.destination = reinterpret_cast<Pixel16*>(frame.pixels) + walk.startY * framePitch + walk.startX;
  area.framePitch = framePitch;
  area.rows = walk.r1 - walk.r0 + 1;
  area.columns = walk.c1 - walk.c0 + 1;
  firstRow = walk.startY;
  if (record.columnMask) {
    const int storedHeight = record.storedHeight();
    area.columnMask = record.columnMask + static_cast<intptr_t>(walk.c0) * storedHeight + walk.r0;
    area.columnStride = storedHeight;
  }
  return true;
}

// Draws the chain onto the frame.
template <int O>
void drawPiecesIn(const Piece& head, const PixelBuffer& frame, const PixelBuffer& picture) {
  if (!usable(frame) || !usable(picture)) return;
  const AreaRoutine routine = areaRoutines().draw[O];
  for (const Piece* piece = &head; piece; piece = piece->next) {
    DrawArea area;
    int firstRow;
    if (piece->geometry && areaOf<O>(*piece->geometry, frame, picture, 0, frame.height - 1, area, firstRow))
      routine(area);
  }
}

template <int O>
void gatherAreasIn(const Piece& head, const PixelBuffer& frame, const PixelBuffer& picture,
                   std::vector<PieceArea>& areas) {
  if (!usable(frame) || !usable(picture)) return;
  for (const Piece* piece = &head; piece; piece = piece->next) {
    // The next piece of a joined group lies elsewhere on the heap.
    if (piece->next) prefetch(&piece->next->geometry);
    PieceArea entry;
    int firstRow;
    if (!piece->geometry ||
        !areaOf<O>(*piece->geometry, frame, picture, 0, frame.height - 1, entry.area, firstRow))
      continue;
    // Orientations 0 and 1 go down the frame from the first cell, 2 and 3 up from it.
    const int span = (O & 1) ? entry.area.columns : entry.area.rows;
    entry.orientation = O;
    entry.top = O < 2 ? firstRow : firstRow - span + 1;
    entry.bottom = entry.top + span - 1;
    areas.push_back(entry);
  }
}

using GatherAreasRoutine = void (*)(const Piece& head, const PixelBuffer& frame, const PixelBuffer& picture,
                                    std::vector<PieceArea>& areas);
constexpr GatherAreasRoutine gatherAreasRoutines[4] = {gatherAreasIn<0>, gatherAreasIn<1>, gatherAreasIn<2>,
                                                       gatherAreasIn<3>};

// The scaled variant walks the destination and maps each of its pixels back to a stored cell
// through a 16.16 scale. Its scale is fixed at 1, so it gives the same picture as drawPieces.
template <int O>
void drawScaledPiecesIn(const Piece& head, const PixelBuffer& frame, const PixelBuffer& picture) {
  constexpr int32_t kScale = 1 << 16;
  if (!usable(frame) || !usable(picture)) return;
  const intptr_t framePitch = frame.pitch / 2;
  const intptr_t picturePitch = picture.pitch / 2;
  const intptr_t cStep = columnStep<O>(framePitch);
  const intptr_t rStep = rowStep<O>(framePitch);
  for (const Piece* piece = &head; piece; piece = piece->next) {
    const PieceRecord* record = piece->geometry;
    if (!record || !record->mask) continue;
    Walk walk;
    if (!planWalk<O>(*record, record->x, record->y, 0, 0, frame.width - 1, frame.height - 1, walk)) continue;
    if (!clipToPicture<O>(*record, picture, walk)) continue;
    const int storedWidth = record->storedWidth();
    const int rows = walk.r1 - walk.r0 + 1;
    const int columns = walk.c1 - walk.c0 + 1;
    Pixel16* rowStart = reinterpret_cast<Pixel16*>(frame.pixels) + walk.startY * framePitch + walk.startX;
    for (int32_t i = 0, fr = walk.r0 << 16; i < rows; ++i, fr += kScale) {
      const int r = fr >> 16;
      const uint8_t* mask = record->mask + static_cast<intptr_t>(r) * storedWidth;
      const Pixel16* source = reinterpret_cast<const Pixel16*>(picture.pixels) +
                              (record->homeY + r) * picturePitch + record->homeX;
      Pixel16* destination = rowStart;
      for (int32_t j = 0, fc = walk.c0 << 16; j < columns; ++j, fc += kScale, destination += cStep) {
        const int c = fc >> 16;
        const uint8_t v = mask[c];
        if (v != kOutside) *destination = v == kOutline ? kBlack : source[c];
      }
      rowStart += rStep;
    }
  }
}

template <intptr_t Step>
inline void composeRow(const uint8_t* mask, uint8_t* destination, int count, intptr_t step) {
  if constexpr (Step != 0) step = Step;
  int c = 0;
  if constexpr (Step == 1) {
    for (; c + 16 <= count; c += 16) {
      const U8x16 v = load<U8x16>(mask + c);
      store(destination + c, v | (load<U8x16>(destination + c) & reinterpret_cast<U8x16>(v == 0)));
    }
  }
  for (; c < count; ++c) {
    const uint8_t v = mask[c];
    uint8_t* d = destination + c * step;
    if (v != kOutside) *d = v;
  }
}

template <int O>
void composeMaskIn(const Piece& head, int offsetX, int offsetY, PixelBuffer& canvas) {
  const int width = head.groupBox[kBoxWidth] + offsetX;
  const int height = head.groupBox[kBoxHeight] + offsetY;
  canvas.width = std::max(width, 0);
  canvas.height = std::max(height, 0);
  canvas.pitch = canvas.width;
  if (!canvas.pixels || canvas.width == 0 || canvas.height == 0) return;
  std::memset(canvas.pixels, 0, static_cast<size_t>(canvas.width) * canvas.height);
  const intptr_t pitch = canvas.pitch;
  const intptr_t cStep = columnStep<O>(pitch);
  const intptr_t rStep = rowStep<O>(pitch);
  for (const Piece* piece = &head; piece; piece = piece->next) {
    const PieceRecord* record = piece->geometry;
    if (!record || !record->mask) continue;
    // Every piece lies inside the group box; clipping to the canvas still guards a box that a
    // caller left stale.
    const int64_t x = static_cast<int64_t>(record->x) - head.groupBox[kBoxX] + offsetX;
    const int64_t y = static_cast<int64_t>(record->y) - head.groupBox[kBoxY] + offsetY;
    Walk walk;
    if (!planWalk<O>(*record, x, y, 0, 0, canvas.width - 1, canvas.height - 1, walk)) continue;
    const int storedWidth = record->storedWidth();
    const int count = walk.c1 - walk.c0 + 1;
    const uint8_t* mask = record->mask + static_cast<intptr_t>(walk.r0) * storedWidth + walk.c0;
    uint8_t* destination = canvas.pixels + walk.startY * pitch + walk.startX;
    for (int r = walk.r0; r <= walk.r1; ++r) {
      if constexpr (O == 0) {
        composeRow<1>(mask, destination, count, cStep);
      } else if constexpr (O == 2) {
        composeRow<-1>(mask, destination, count, cStep);
      } else {
        composeRow<0>(mask, destination, count, cStep);
      }
      mask += storedWidth;
      destination += rStep;
    }
  }
}

template <int O>
void markOutlineIn(const Piece& head, uint8_t* map, int x0, int y0, int x1, int y1, int pitch, uint8_t bit) {
  if (!map) return;
  const intptr_t cStep = columnStep<O>(pitch);
  const intptr_t rStep = rowStep<O>(pitch);
  for (const Piece* piece = &head; piece; piece = piece->next) {
    const PieceRecord* record = piece->geometry;
    if (!record || !record->mask) continue;
    Walk walk;
    if (!planWalk<O>(*record, record->x, record->y, x0, y0, x1, y1, walk)) continue;
    const int storedWidth = record->storedWidth();
    const int count = walk.c1 - walk.c0 + 1;
    const uint8_t* mask = record->mask + static_cast<intptr_t>(walk.r0) * storedWidth + walk.c0;
    uint8_t* destination = map + static_cast<intptr_t>(walk.startY) * pitch + walk.startX;
    for (int r = walk.r0; r <= walk.r1; ++r) {
      uint8_t* d = destination;
      for (int c = 0; c < count; ++c, d += cStep) {
        if (mask[c] == kOutline) *d |= bit;
      }
      mask += storedWidth;
      destination += rStep;
    }
  }
}

}  // namespace

const DrawPiecesRoutine drawPiecesRoutines[4] = {drawPiecesIn<0>, drawPiecesIn<1>, drawPiecesIn<2>,
                                                 drawPiecesIn<3>};
const DrawPiecesRoutine drawScaledPiecesRoutines[4] = {drawScaledPiecesIn<0>, drawScaledPiecesIn<1>,
                                                       drawScaledPiecesIn<2>, drawScaledPiecesIn<3>};
const ComposeMaskRoutine composeMaskRoutines[4] = {composeMaskIn<0>, composeMaskIn<1>, composeMaskIn<2>,
                                                   composeMaskIn<3>};
const MarkOutlineRoutine markOutlineRoutines[4] = {markOutlineIn<0>, markOutlineIn<1>, markOutlineIn<2>,
                                                   markOutlineIn<3>};

void gatherAreas(const Piece& head, const PixelBuffer& frame, const PixelBuffer& picture,
                 std::vector<PieceArea>& areas) {
  if (head.geometry) gatherAreasRoutines[head.geometry->orientation & 3](head, frame, picture, areas);
}

bool areaInRows(const PieceArea& whole, int top, int bottom, DrawArea& part) {
  const int from = std::max(top, whole.top);
  const int to = std::min(bottom, whole.bottom);
  if (from > to) return false;
  const DrawArea& a = whole.area;
  const int o = whole.orientation & 3;
  // Orientations 0 and 1 put the area's first cell on its top row, 2 and 3 on its bottom one;
  // 0 and 2 lay stored rows along frame rows, 1 and 3 stored columns.
  const int first = o < 2 ? from - whole.top : whole.bottom - to;
  const intptr_t down = o < 2 ? a.framePitch : -a.framePitch;
  part = a;
  part.destination += first * down;
  if ((o & 1) == 0) {
    part.mask += first * a.maskStride;
    part.source += first * a.sourceStride;
    if (part.columnMask) part.columnMask += first;
    part.rows = to - from + 1;
  } else {
    part.mask += first;
    part.source += first;
    if (part.columnMask) part.columnMask += first * a.columnStride;
    part.columns = to - from + 1;
  }
  return true;
}

void removeOwnArea(uint8_t* canvas, int width, int height, int shift) {
  const int64_t distance = static_cast<int64_t>(shift) * (width + 1);
  const int64_t end = static_cast<int64_t>(width) * height - distance;
  const uint8_t* ahead = canvas + distance;
  // Every read lies ahead of every byte already written, so sixteen at a time is the same walk.
  int64_t i = 0;
  for (; i + 16 <= end; i += 16) {
    const U8x16 own = load<U8x16>(ahead + i);
    store(canvas + i, load<U8x16>(canvas + i) & reinterpret_cast<U8x16>(own == 0));
  }
  for (; i < end; ++i)
    canvas[i] = ahead[i] != 0 ? 0 : canvas[i];
}

void darkenUnderCanvas(const PixelBuffer& frame, const PixelBuffer& canvas, int left, int top) {
  if (!usable(frame) || !usable(canvas)) return;
  const int64_t x0 = std::max<int64_t>(left, 0);
  const int64_t y0 = std::max<int64_t>(top, 0);
  const int64_t x1 = std::min<int64_t>(static_cast<int64_t>(left) + canvas.width, frame.width);
  const int64_t y1 = std::min<int64_t>(static_cast<int64_t>(top) + canvas.height, frame.height);
  if (x0 >= x1 || y0 >= y1) return;
  const int count = static_cast<int>(x1 - x0);
  const U16x8 halfBright = U16x8{} + halfBrightMask;
  for (int64_t y = y0; y < y1; ++y) {
    const uint8_t* shade = canvas.row8(static_cast<int>(y - top)) + (x0 - left);
    Pixel16* pixel = frame.row16(static_cast<int>(y)) + x0;
    int i = 0;
    for (; i + 8 <= count; i += 8) {
      uint64_t bytes;
      std::memcpy(&bytes, shade + i, 8);
      if (bytes == 0) continue;  // most of the canvas: the group's own area and the margin
      const U16x8 dark = reinterpret_cast<U16x8>(widen(reinterpret_cast<U8x8>(bytes)) != 0);
      const U16x8 p = load<U16x8>(pixel + i);
      store(pixel + i, (((p >> 1) & halfBright) & dark) | (p & ~dark));
    }
    for (; i < count; ++i)
      pixel[i] = shade[i] != 0 ? darkenPixel(pixel[i]) : pixel[i];
  }
}
