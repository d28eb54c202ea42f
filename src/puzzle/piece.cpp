#include "puzzle/piece.h"

#include "puzzle/board_geometry.h"
#include "puzzle/byte_sink.h"
#include "puzzle/four_cc.h"
#include "puzzle/piece_host.h"

namespace {
PieceHost* currentHost = nullptr;
}  // namespace

Piece::Piece() {
  for (int i = 0; i < 4; ++i) {
    composeMask[i] = composeMaskRoutines[i];
    drawPieces[i] = drawPiecesRoutines[i];
    markOutline[i] = markOutlineRoutines[i];
    drawScaledPieces[i] = drawScaledPiecesRoutines[i];
  }
  currentComposeMask = composeMask[0];
  currentDrawPieces = drawPieces[0];
  currentDrawScaledPieces = drawScaledPieces[0];
  currentMarkOutline = markOutline[0];
}

Piece::~Piece() {
  delete geometry;
  // Unlink the chain iteratively so that a long group does not recurse once per piece.
  Piece* rest = next;
  next = nullptr;
  while (rest) {
    Piece* following = rest->next;
    rest->next = nullptr;
    delete rest;
    rest = following;
  }
}

void Piece::setHost(PieceHost* host) { currentHost = host; }
PieceHost* Piece::host() { return currentHost; }

void Piece::SaveGroup(ByteSink&) const {}
void Piece::SetCommand(uint32_t newCommand, int32_t x, int32_t y) {
  command = newCommand;
  targetX = x;
  targetY = y;
}
void Piece::TickStep() {}
void Piece::DrawShadow(const PixelBuffer&, PixelBuffer&) const {}
void Piece::Draw(const PixelBuffer& frame, const PixelBuffer& picture) const { currentDrawPieces(*this, frame, picture); }
void Piece::DrawScaled(const PixelBuffer& frame, const PixelBuffer& picture) const {
  currentDrawScaledPieces(*this, frame, picture);
}
Piece* Piece::HitTest(int32_t, int32_t) { return nullptr; }
void Piece::TurnAbout(int32_t, int32_t) {}
void Piece::Turn() {}
void Piece::MoveBy(int32_t, int32_t) {}
void Piece::KeepOnBoard() {}
bool Piece::IsMostlyInside(int32_t, int32_t, int32_t, int32_t) const { return false; }
void Piece::SelectRoutines() {}
void Piece::RecomputeGroupBox() {}
