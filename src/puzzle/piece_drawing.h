#pragma once

#include <cstdint>
#include <vector>

#include "core/pixel_buffer.h"
#include "puzzle/area_drawing.h"

class Piece;

// The three families of per-group routines, one per orientation each, so that no pixel loop
// tests the orientation. Each walks the stored mask row by row and steps its destination to
// the cell's board position for its orientation; clipping is done once per piece.
using DrawPiecesRoutine = void (*)(const Piece& head, const PixelBuffer& frame, const PixelBuffer& picture);
using ComposeMaskRoutine = void (*)(const Piece& head, int offsetX, int offsetY, PixelBuffer& canvas);
using MarkOutlineRoutine = void (*)(const Piece& head, uint8_t* map, int x0, int y0, int x1, int y1,
                                    int pitch, uint8_t bit);

extern const DrawPiecesRoutine drawPiecesRoutines[4];
extern const DrawPiecesRoutine drawScaledPiecesRoutines[4];
extern const ComposeMaskRoutine composeMaskRoutines[4];
extern const MarkOutlineRoutine markOutlineRoutines[4];

// One piece's visible part of the frame, as drawing it needs it: the area, the orientation it
// is drawn in, and the frame rows it covers, top..bottom. A frame's pieces are gathered into a
// list of these before any is drawn, so that drawing reads one list in order instead of
// following each group's pieces and records about the heap.
struct PieceArea {
  DrawArea area;
  int orientation;
  int top, bottom;
};

// Appends the visible part of every piece of the group, head first, in the head's orientation,
// to areas; a piece that shows nowhere on the frame adds nothing. Drawing the appended areas in
// order leaves what the group's Draw leaves.
void gatherAreas(const Piece& head, const PixelBuffer& frame, const PixelBuffer& picture,
                 std::vector<PieceArea>& areas);

// The part of a gathered area that lies on frame rows top..bottom; false when none does.
// Drawing the parts of an area on rows that together cover it, in any order, leaves what
// drawing it whole leaves.
bool areaInRows(const PieceArea& whole, int top, int bottom, DrawArea& part);

// The shadow's two steps after composing: zeroes every canvas byte whose position shift
// columns right and shift rows down holds a non-zero byte (the canvas is width x height with
// pitch = width, walked as one run of bytes), then darkens every frame pixel that lies under a
// remaining non-zero byte with the canvas's top-left at (left, top), clipped to the frame.
void removeOwnArea(uint8_t* canvas, int width, int height, int shift);
void darkenUnderCanvas(const PixelBuffer& frame, const PixelBuffer& canvas, int left, int top);
