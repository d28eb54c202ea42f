#pragma once

#include <cstdint>

#include "core/pixel_buffer.h"
#include "puzzle/piece_drawing.h"
#include "puzzle/piece_record.h"

class ByteSink;
struct BoardContext;
struct BoardGeometry;

// A jigsaw piece and the group chain it heads. Joined pieces form a singly linked chain; the
// head stands in the game's board list and acts for the whole group: every operation is
// applied to a head and walks the chain. A head owns the rest of its chain.
class Piece {
 public:
  Piece();
  virtual ~Piece();
  Piece(const Piece&) = delete;
  Piece& operator=(const Piece&) = delete;

  // Places are written as fractions of the board's sides.
  virtual void SaveGroup(ByteSink& stream, const BoardGeometry& board) const;
  virtual void SetCommand(uint32_t command, int32_t targetX, int32_t targetY);
  // One tick of the group: a travel toward its target, a join on arrival, or the finished
  // puzzle's snap home. What it asks of the game goes to the board's host.
  virtual void TickStep(const BoardContext& board);
  // The canvas holds (board width + 16) x (board height + 16) bytes.
  virtual void DrawShadow(const PixelBuffer& frame, PixelBuffer& canvas, const BoardGeometry& board) const;
  virtual void Draw(const PixelBuffer& frame, const PixelBuffer& picture) const;
  virtual void DrawScaled(const PixelBuffer& frame, const PixelBuffer& picture) const;
  virtual Piece* HitTest(int32_t px, int32_t py);
  virtual void TurnAbout(int32_t cx, int32_t cy);
  virtual void Turn();
  virtual void MoveBy(int32_t dx, int32_t dy);

  void KeepOnBoard(const BoardGeometry& board);
  bool IsMostlyInside(int32_t x0, int32_t y0, int32_t x1, int32_t y1) const;
  // ORs bit into map wherever a piece of the chain has an outline cell inside the clipped
  // rectangle (x0, y0)-(x1, y1); used by the seam flash after a join.
  void MarkOutline(uint8_t* map, int x0, int y0, int x1, int y1, int pitch, uint8_t bit) const {
    currentMarkOutline(*this, map, x0, y0, x1, y1, pitch, bit);
  }
  void ComposeMask(int offsetX, int offsetY, PixelBuffer& canvas) const {
    currentComposeMask(*this, offsetX, offsetY, canvas);
  }
  // Switches the current routines to the record's orientation; called after every turn and by
  // whoever sets an orientation directly (the saved-puzzle loader).
  void SelectRoutines();
  // The union of the records' rectangles of the chain, reserved words 0.
  void RecomputeGroupBox();

  ComposeMaskRoutine composeMask[4];
  ComposeMaskRoutine currentComposeMask;
  DrawPiecesRoutine drawPieces[4];
  DrawPiecesRoutine currentDrawPieces;
  MarkOutlineRoutine markOutline[4];
  DrawPiecesRoutine drawScaledPieces[4];
  DrawPiecesRoutine currentDrawScaledPieces;
  MarkOutlineRoutine currentMarkOutline;
  uint32_t command = 0;  // 0, or kMoveCommand
  int32_t targetX = 0;
  int32_t targetY = 0;
  int32_t groupCount = 0;
  PieceRecord* geometry = nullptr;
  int32_t groupBox[6] = {0, 0, 0, 0, 0, 0};  // x, y, reserved, reserved, width, height
  Piece* next = nullptr;
};

// Indices into groupBox.
constexpr int kBoxX = 0;
constexpr int kBoxY = 1;
constexpr int kBoxWidth = 4;
constexpr int kBoxHeight = 5;
