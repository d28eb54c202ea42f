/*
 * Moves, turns, saves, hit-tests and draws a jigsaw group by walking the chain from its head. The
 * pieces of a chain share one orientation, and the head's box and record stand for the whole
 * group. SetCommand only stores a target; later TickStep calls carry the group there through
 * MoveBy and then ask the host to join. Each turn rewrites places and orientation but leaves the
 * stored masks alone, so SelectRoutines must follow it to pick the drawing routines that read
 * those masks the right way round.
 */
#include "puzzle/piece.h"

#include <algorithm>
#include <cstring>

#include "core/byte_writer.h"
#include "puzzle/board_context.h"
#include "puzzle/byte_sink.h"
#include "puzzle/four_cc.h"
#include "puzzle/piece_host.h"
#include "puzzle/saved_piece_layout.h"

namespace {

// An animated move covers at most this many pixels per axis per tick.
constexpr int32_t kMaxTravelPerTick = 100;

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
  // Unlink the chain first so that deleting a group of a thousand pieces does not recurse a
  // thousand levels deep.
  Piece* rest = next;
  next = nullptr;
  while (rest) {
    Piece* following = rest->next;
    rest->next = nullptr;
    delete rest;
    rest = following;
  }
}

// The place and orientation come from the head's record, not from groupBox. An x of 200 on a board
// 800 wide is stored as 0.25.
void Piece::SaveGroup(ByteSink& stream, const BoardGeometry& board) const {
  if (!geometry) return;
  uint8_t bytes[kSavedPieceBytes];
  ByteWriter header(bytes, kSavedGroupHeaderBytes);
  header.f32(static_cast<float>(geometry->x) / static_cast<float>(board.boardWidth));
  header.f32(static_cast<float>(geometry->y) / static_cast<float>(board.boardHeight));
  header.u32(static_cast<uint32_t>(geometry->orientation));
  header.u32(static_cast<uint32_t>(groupCount));
  stream.write(bytes, header.position());
  for (const Piece* piece = this; piece; piece = piece->next) {
    const PieceRecord* record = piece->geometry;
    if (!record) continue;
    ByteWriter block(bytes, kSavedPieceBytes);
    savedPieceFields(block, *record);
    // Only zero or non-zero matters to the reader; 1 keeps the file free of memory addresses.
    block.u32(piece->next ? 1 : 0);
    stream.write(bytes, block.position());
  }
}

void Piece::SetCommand(uint32_t newCommand, int32_t x, int32_t y) {
  command = newCommand;
  targetX = x;
  targetY = y;
}

// A group holding the full piece count takes the first branch on every tick, whatever its command.
// Otherwise only kMoveCommand has an effect. The target is a place for the top-left corner of the
// head's record, not of the group box.
void Piece::TickStep(const BoardContext& board) {
  if (!geometry) return;
  PieceHost* game = board.host;
  const BoardGeometry& sizes = board.geometry;
  if (groupCount == sizes.totalPieces()) {
    // Four turns are enough even for an orientation outside 0 to 3, since TurnAbout masks the
    // result: 4 goes to 1, 2, 3 and then 0.
    for (int turns = 0; turns < 4 && geometry->orientation != 0; ++turns)
      Turn();
    command = 0;
    if (game) {
      game->setAutoAssembling(false);
      game->setJoinInProgress(false);
      game->RestoreToolbar();
    }
    // This must follow the turns, which change the record's place. The head's offset serves the
    // whole chain: with pictureLeft 20, homeX 100 and x 150, every piece moves by -30.
    MoveBy(sizes.pictureLeft + geometry->homeX - geometry->x,
           sizes.pictureTop + geometry->homeY - geometry->y);
    return;
  }
  if (command != kMoveCommand) return;
  const int32_t dx = targetX - geometry->x;
  const int32_t dy = targetY - geometry->y;
  if (dx == 0 && dy == 0) {
    // Clearing the command first keeps the next tick from running the arrival again.
    command = 0;
    if (!game) return;
    // The join may append another group to this one; nothing below touches this piece.
    game->TryJoin();
    game->setJoinInProgress(false);
    game->FitTopGroup();
    if (game->autoAssembling()) {
      game->PostJoinKey();
    } else {
      game->RestoreToolbar();
    }
    return;
  }
  // The axes are clamped separately, so a path may bend: a distance of (250, 40) is covered in
  // steps of (100, 40), (100, 0) and (50, 0). The tick after the last step finds no distance left
  // and does the join.
  MoveBy(std::clamp(dx, -kMaxTravelPerTick, kMaxTravelPerTick),
         std::clamp(dy, -kMaxTravelPerTick, kMaxTravelPerTick));
}

void Piece::DrawShadow(const PixelBuffer& frame, PixelBuffer& canvas, const BoardGeometry& board) const {
  const int32_t total = board.totalPieces();
  // The finished puzzle casts no shadow; neither does a count that has outgrown the puzzle.
  if (total <= 0 || groupCount >= total || !canvas.pixels) return;
  // The shadow shrinks as the group grows. With a margin of 16 and 100 pieces, a single piece gets
  // 15 pixels, a group of 50 gets 8, and from 94 on the division gives 0.
  const int32_t shift = BoardGeometry::kShadowMargin * (total - groupCount) / total;
  if (shift == 0) return;  // the offset silhouette would lie wholly under the group
  // The caller's canvas holds (board width + 16) x (board height + 16) bytes. A group that fits
  // the board always fits there; a box stretched beyond that by an inconsistent caller is not
  // shadowed rather than written past the canvas.
  const int64_t capacity = static_cast<int64_t>(board.boardWidth + BoardGeometry::kShadowMargin) *
                           (board.boardHeight + BoardGeometry::kShadowMargin);
  const int64_t width = static_cast<int64_t>(groupBox[kBoxWidth]) + shift;
  const int64_t height = static_cast<int64_t>(groupBox[kBoxHeight]) + shift;
  if (width <= shift || height <= shift || width * height > capacity) return;
  // The order matters: composing sets the canvas size to the box plus shift and draws the group
  // shifted down and right. The next call uses that size to clear cells the group itself covers,
  // so that only the uncovered rim is darkened.
  currentComposeMask(*this, shift, shift, canvas);
  removeOwnArea(canvas.pixels, canvas.width, canvas.height, shift);
  darkenUnderCanvas(frame, canvas, groupBox[kBoxX], groupBox[kBoxY]);
}

void Piece::Draw(const PixelBuffer& frame, const PixelBuffer& picture) const {
  currentDrawPieces(*this, frame, picture);
}

void Piece::DrawScaled(const PixelBuffer& frame, const PixelBuffer& picture) const {
  currentDrawScaledPieces(*this, frame, picture);
}

// Returns the head, whichever piece of the chain was hit. Outline cells count as hits, while a
// point on an outside cell goes on to the next piece, whose rectangle may overlap.
Piece* Piece::HitTest(int32_t px, int32_t py) {
  if (!geometry) return nullptr;
  const int orientation = geometry->orientation & 3;
  for (const Piece* piece = this; piece; piece = piece->next) {
    const PieceRecord* record = piece->geometry;
    if (!record || !record->mask) continue;
    const int64_t dx = static_cast<int64_t>(px) - record->x;
    const int64_t dy = static_cast<int64_t>(py) - record->y;
    const int64_t w = record->width;
    const int64_t h = record->height;
    if (dx < 0 || dx >= w || dy < 0 || dy >= h) continue;
    int64_t cell;
    // Maps the point back to the unturned mask, whose row length is h for orientations 1 and 3.
    // For orientation 1 with w 30 and h 40, the point (5, 7) is stored row 24, column 7, so cell
    // 24 * 40 + 7 = 967.
    switch (orientation) {
      case 0:
        cell = dy * w + dx;
        break;
      case 1:
        cell = (w - 1 - dx) * h + dy;
        break;
      case 2:
        cell = (h - 1 - dy) * w + (w - 1 - dx);
        break;
      default:
        cell = dx * h + (h - 1 - dy);
        break;
    }
    if (record->mask[cell] != kOutside) return this;
  }
  return nullptr;
}

void Piece::TurnAbout(int32_t cx, int32_t cy) {
  // Every piece of the chain takes the same turn about the same point; a loop rather than the
  // chain's own recursion keeps the stack flat for large groups.
  for (Piece* piece = this; piece; piece = piece->next) {
    if (PieceRecord* record = piece->geometry) {
      const int32_t oldX = record->x;
      const int32_t oldHeight = record->height;
      std::swap(record->width, record->height);
      // A clockwise quarter turn makes the old bottom-left corner the new top-left one. About
      // (100, 100), a 40 x 20 rectangle at (80, 90) becomes 20 x 40 at (90, 80).
      record->x = cx + cy - (record->y + oldHeight);
      record->y = cy - cx + oldX;
      const int32_t lastNeighbour = record->edges[kLeft].neighbour;
      // Neighbours move round with the sides, the left one ending on top. Going down from kLeft
      // reads each value before it is overwritten.
      for (int slot = kLeft; slot > kTop; --slot)
        record->edges[slot].neighbour = record->edges[slot - 1].neighbour;
      record->edges[kTop].neighbour = lastNeighbour;
      record->orientation = (record->orientation + 1) & 3;
    }
    int32_t* box = piece->groupBox;
    const int32_t oldBoxX = box[kBoxX];
    const int32_t oldBoxHeight = box[kBoxHeight];
    std::swap(box[kBoxWidth], box[kBoxHeight]);
    box[kBoxX] = cx + cy - (box[kBoxY] + oldBoxHeight);
    box[kBoxY] = cy - cx + oldBoxX;
    piece->SelectRoutines();
  }
}

// The result is not held to the board: a 60 x 40 box at (0, 0) turns about (30, 20) and lands at
// (10, -10). KeepOnBoard can bring it back.
void Piece::Turn() {
  TurnAbout(groupBox[kBoxX] + groupBox[kBoxWidth] / 2, groupBox[kBoxY] + groupBox[kBoxHeight] / 2);
}

// Only the box of the piece it is called on moves, so it must be called on the head.
void Piece::MoveBy(int32_t dx, int32_t dy) {
  groupBox[kBoxX] += dx;
  groupBox[kBoxY] += dy;
  for (Piece* piece = this; piece; piece = piece->next) {
    if (PieceRecord* record = piece->geometry) {
      record->x += dx;
      record->y += dy;
    }
  }
}

// The right and bottom checks come last and win when a box is larger than the board: it ends flush
// with the far side and overhangs the near one.
void Piece::KeepOnBoard(const BoardGeometry& board) {
  const int32_t x = groupBox[kBoxX];
  const int32_t y = groupBox[kBoxY];
  int32_t dx = x < 0 ? -x : 0;
  if (x + groupBox[kBoxWidth] > board.boardWidth) dx = board.boardWidth - (x + groupBox[kBoxWidth]);
  int32_t dy = y < 0 ? -y : 0;
  if (y + groupBox[kBoxHeight] > board.boardHeight) {
    dy = board.boardHeight - (y + groupBox[kBoxHeight]);
  }
  if (dx != 0 || dy != 0) MoveBy(dx, dy);
}

// A piece counts by its centre, which must lie strictly within the rectangle; the corners may come
// in any order. A tie passes, so 2 of 4 is enough but 1 of 3 is not.
bool Piece::IsMostlyInside(int32_t x0, int32_t y0, int32_t x1, int32_t y1) const {
  if (x0 > x1) std::swap(x0, x1);
  if (y0 > y1) std::swap(y0, y1);
  int inside = 0;
  int outside = 0;
  for (const Piece* piece = this; piece; piece = piece->next) {
    const PieceRecord* record = piece->geometry;
    if (!record) continue;
    const int32_t centreX = record->x + record->width / 2;
    const int32_t centreY = record->y + record->height / 2;
    if (x0 < centreX && centreX < x1 && y0 < centreY && centreY < y1) {
      ++inside;
    } else {
      ++outside;
    }
  }
  return inside > 0 && inside >= outside;
}

void Piece::SelectRoutines() {
  const int orientation = geometry ? geometry->orientation & 3 : 0;
  currentComposeMask = composeMask[orientation];
  currentDrawPieces = drawPieces[orientation];
  currentDrawScaledPieces = drawScaledPieces[orientation];
  currentMarkOutline = markOutline[orientation];
}

void Piece::RecomputeGroupBox() {
  bool any = false;
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  for (const Piece* piece = this; piece; piece = piece->next) {
    const PieceRecord* record = piece->geometry;
    if (!record) continue;
    // The first record seeds the union; starting from the zeros would stretch the box to the
    // board's origin. A chain without records gets an empty box at (0, 0).
    if (!any) {
      left = record->x;
      top = record->y;
      right = record->x + record->width;
      bottom = record->y + record->height;
      any = true;
    } else {
      left = std::min(left, record->x);
      top = std::min(top, record->y);
      right = std::max(right, record->x + record->width);
      bottom = std::max(bottom, record->y + record->height);
    }
  }
  groupBox[kBoxX] = left;
  groupBox[kBoxY] = top;
  groupBox[2] = 0;
  groupBox[3] = 0;
  groupBox[kBoxWidth] = right - left;
  groupBox[kBoxHeight] = bottom - top;
}
