#pragma once

#include <cstdint>

#include "core/pixel_buffer.h"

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

// What a group's Draw leaves on frame rows top..bottom, and nothing outside them: the same
// routine for the head's orientation, clipped to the band. Bands drawn one by one in any order
// give the frame one Draw gives.
void drawPiecesInRows(const Piece& head, const PixelBuffer& frame, const PixelBuffer& picture, int top,
                      int bottom);

// Asks the caches for what drawing the head piece of a group on frame rows top..bottom touches
// first, its first stored rows of mask and picture and the frame under them, so that a caller
// can ask for the next group's while it draws one. Changes nothing.
void prefetchDrawStart(const Piece& head, const PixelBuffer& frame, const PixelBuffer& picture, int top,
                       int bottom);

// The shadow's two steps after composing: zeroes every canvas byte whose position shift
// columns right and shift rows down holds a non-zero byte (the canvas is width x height with
// pitch = width, walked as one run of bytes), then darkens every frame pixel that lies under a
// remaining non-zero byte with the canvas's top-left at (left, top), clipped to the frame.
void removeOwnArea(uint8_t* canvas, int width, int height, int shift);
void darkenUnderCanvas(const PixelBuffer& frame, const PixelBuffer& canvas, int left, int top);
