#include "puzzle/piece_drawing.h"

#include "puzzle/piece.h"

namespace {
template <int O>
void drawPiecesIn(const Piece&, const PixelBuffer&, const PixelBuffer&) {}
template <int O>
void composeMaskIn(const Piece&, int, int, PixelBuffer&) {}
template <int O>
void markOutlineIn(const Piece&, uint8_t*, int, int, int, int, int, uint8_t) {}
}  // namespace

const DrawPiecesRoutine drawPiecesRoutines[4] = {drawPiecesIn<0>, drawPiecesIn<1>, drawPiecesIn<2>, drawPiecesIn<3>};
const DrawPiecesRoutine drawScaledPiecesRoutines[4] = {drawPiecesIn<0>, drawPiecesIn<1>, drawPiecesIn<2>,
                                                       drawPiecesIn<3>};
const ComposeMaskRoutine composeMaskRoutines[4] = {composeMaskIn<0>, composeMaskIn<1>, composeMaskIn<2>,
                                                   composeMaskIn<3>};
const MarkOutlineRoutine markOutlineRoutines[4] = {markOutlineIn<0>, markOutlineIn<1>, markOutlineIn<2>,
                                                   markOutlineIn<3>};
