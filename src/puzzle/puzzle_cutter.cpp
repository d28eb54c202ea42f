#include "puzzle/puzzle_cutter.h"

#include <algorithm>

#include "puzzle/board_geometry.h"
#include "puzzle/mask_canvas.h"
#include "puzzle/piece.h"
#include "puzzle/piece_record.h"
#include "puzzle/random.h"

// Every quantity of a cut is a single-precision float rounded after each operation, so a cut is
// reproducible from the generator's state. This file is compiled without floating-point
// contraction (see src/puzzle/CMakeLists.txt), so no multiply-add is fused.

namespace {

constexpr int kCornerTopLeft = 0;
constexpr int kCornerTopRight = 2;
constexpr int kCornerBottomRight = 4;
constexpr int kCornerBottomLeft = 6;

void setBorder(EdgeSpec& edge, int32_t index) {
  edge = EdgeSpec{};
  edge.neighbour = index;
}

// The neighbour's edge seen from this side of the cut: the same head box and neck, the
// opposite sign.
void copyEdge(EdgeSpec& edge, const EdgeSpec& from, int32_t neighbour) {
  edge = from;
  edge.neighbour = neighbour;
  edge.sign = -from.sign;
}

int32_t drawSign() {
  return (drawRandom() & 1) ? 1 : -1;
}

float drawn(int32_t r) {
  return static_cast<float>(r);
}

// How far a knob's head stands out across its cut from the cut's middle mid: its far side at
// three knob sizes and a drawn step, its near side a drawn small step, on the side sign says.
// Draws the tip, then the near side.
void drawHeadOut(float mid, int32_t sign, float knob, float knobStep, float nearStep, float& low,
                 float& high) {
  const float tip = drawn(drawRandom());
  const float nearSide = drawn(drawRandom());
  if (sign > 0) {
    high = mid + 3.0f * knob + tip * knobStep;
    low = mid + nearSide * nearStep;
  } else {
    low = mid - (3.0f * knob + tip * knobStep);
    high = mid - nearSide * nearStep;
  }
}

// How wide a knob's head and neck are along the cut, around its middle mid; draws the head's
// two sides, then the neck's.
void drawSpanAlong(float mid, float knob, float knobStep, float& headLow, float& headHigh, float& neckLow,
                   float& neckHigh) {
  headLow = mid - (1.5f * knob + drawn(drawRandom()) * knobStep);
  headHigh = mid + 1.5f * knob + drawn(drawRandom()) * knobStep;
  neckLow = mid - (knob + drawn(drawRandom()) * knobStep);
  neckHigh = mid + knob + drawn(drawRandom()) * knobStep;
}

}  // namespace

PuzzleCutter::PuzzleCutter() = default;
PuzzleCutter::~PuzzleCutter() = default;

// A grid narrower than two columns or rows is cut as the same grid would be if the picture
// border lay on both sides: a piece in both the first and the last column takes the border
// corners and border edges of both (x = 0 on the left, colX + pieceWidth on the right) and
// draws nothing for them; rows likewise. A grid below 1 is cut as 1.
PieceGroups PuzzleCutter::cut(int32_t newNodesVariation, int32_t newBossVariation, int32_t newColumns,
                              int32_t newRows) {
  ready = 0;

  nodesVariation = newNodesVariation;
  bossVariation = newBossVariation;
  columns = std::max(newColumns, 1);
  rows = std::max(newRows, 1);
  count = columns * rows;

  pieceWidth = 1.0f / static_cast<float>(columns);
  pieceHeight = 1.0f / static_cast<float>(rows);
  const float nodeAmpX = pieceWidth / 6.0f * static_cast<float>(nodesVariation) / 100.0f;
  const float nodeAmpY = pieceHeight / 6.0f * static_cast<float>(nodesVariation) / 100.0f;
  const float nodeBaseX = nodeAmpX / 2.0f + pieceWidth;
  const float nodeBaseY = nodeAmpY / 2.0f + pieceHeight;
  const float nodeStepX = nodeAmpX / 32767.0f;
  const float nodeStepY = nodeAmpY / 32767.0f;
  const float knobX = pieceWidth / 12.0f * static_cast<float>(bossVariation) / 100.0f;
  const float knobY = pieceHeight / 12.0f * static_cast<float>(bossVariation) / 100.0f;
  const float knobStepX = knobX / 32767.0f;
  const float knobStepY = knobY / 32767.0f;
  const float nearStepX = 0.2f * knobStepX;
  const float nearStepY = 0.2f * knobStepY;

  PieceGroups pieces;
  pieces.reserve(count);
  for (int32_t i = 0; i < count; ++i) {
    auto piece = std::make_unique<Piece>();
    piece->groupCount = 1;
    pieces.pushBottom(std::move(piece));
  }

  for (int32_t i = 0; i < count; ++i) {
    const int32_t column = i % columns;
    const int32_t row = i / columns;
    const bool firstColumn = column == 0;
    const bool lastColumn = column == columns - 1;
    const bool topRow = row == 0;
    const bool lastRow = row == rows - 1;
    const float colX = static_cast<float>(column) * pieceWidth;
    const float rowY = static_cast<float>(row) * pieceHeight;
    const float right = colX + pieceWidth;
    const float bottom = rowY + pieceHeight;
    const auto drawX = [&] {
      const float base = colX + nodeBaseX;
      const float offset = drawn(drawRandom()) * nodeStepX;
      return base - offset;
    };
    const auto drawY = [&] {
      const float base = rowY + nodeBaseY;
      const float offset = drawn(drawRandom()) * nodeStepY;
      return base - offset;
    };

    auto* record = new PieceRecord();
    pieces[i]->geometry = record;
    record->index = i;
    record->mask = nullptr;
    float* corner = record->corners;
    const PieceRecord* up = topRow ? nullptr : pieces[i - columns]->geometry;
    const PieceRecord* left = firstColumn ? nullptr : pieces[i - 1]->geometry;

    // Corners, drawing in the order TR.x, BR.x, BR.y, BL.y where a value is drawn at all.
    if (topRow) {
      if (firstColumn) {
        corner[kCornerTopLeft] = 0.0f;
        corner[kCornerTopLeft + 1] = 0.0f;
      } else {
        corner[kCornerTopLeft] = left->corners[kCornerTopRight];
        corner[kCornerTopLeft + 1] = left->corners[kCornerTopRight + 1];
      }
      corner[kCornerTopRight] = lastColumn ? right : drawX();
      corner[kCornerTopRight + 1] = 0.0f;
    } else {
      corner[kCornerTopLeft] = up->corners[kCornerBottomLeft];
      corner[kCornerTopLeft + 1] = up->corners[kCornerBottomLeft + 1];
      corner[kCornerTopRight] = up->corners[kCornerBottomRight];
      corner[kCornerTopRight + 1] = up->corners[kCornerBottomRight + 1];
    }
    corner[kCornerBottomRight] = lastColumn ? right : drawX();
    corner[kCornerBottomRight + 1] = lastRow ? bottom : drawY();
    if (firstColumn) {
      corner[kCornerBottomLeft] = 0.0f;
      corner[kCornerBottomLeft + 1] = lastRow ? bottom : drawY();
    } else {
      corner[kCornerBottomLeft] = left->corners[kCornerBottomRight];
      corner[kCornerBottomLeft + 1] = left->corners[kCornerBottomRight + 1];
    }

    EdgeSpec* edges = record->edges;
    if (topRow) {
      setBorder(edges[kTop], i);
    } else {
      copyEdge(edges[kTop], up->edges[kBottom], i - columns);
    }

    // Right edge: a vertical cut whose knob head reaches 3 to 4 knob units across the line.
    if (lastColumn) {
      setBorder(edges[kRight], i);
    } else {
      EdgeSpec& edge = edges[kRight];
      const float midX = (corner[kCornerTopRight] + corner[kCornerBottomRight]) / 2.0f;
      const float midY = (corner[kCornerTopRight + 1] + corner[kCornerBottomRight + 1]) / 2.0f;
      const int32_t sign = drawSign();
      edge.neighbour = i + 1;
      edge.sign = sign;
      drawHeadOut(midX, sign, knobX, knobStepX, nearStepX, edge.headBox[0], edge.headBox[2]);
      edge.neck[0] = midX - static_cast<float>(sign) * knobX;
      edge.neck[2] = 0.0f;
      drawSpanAlong(midY, knobY, knobStepY, edge.headBox[1], edge.headBox[3], edge.neck[1], edge.neck[3]);
    }

    // Bottom edge: a horizontal cut, always generated after the right edge.
    if (lastRow) {
      setBorder(edges[kBottom], i);
    } else {
      EdgeSpec& edge = edges[kBottom];
      const float midX = (corner[kCornerBottomLeft] + corner[kCornerBottomRight]) / 2.0f;
      const float midY = (corner[kCornerBottomLeft + 1] + corner[kCornerBottomRight + 1]) / 2.0f;
      const int32_t sign = drawSign();
      edge.neighbour = i + columns;
      edge.sign = sign;
      drawSpanAlong(midX, knobX, knobStepX, edge.headBox[0], edge.headBox[2], edge.neck[0], edge.neck[2]);
      drawHeadOut(midY, sign, knobY, knobStepY, nearStepY, edge.headBox[1], edge.headBox[3]);
      edge.neck[1] = midY - static_cast<float>(sign) * knobY;
      edge.neck[3] = 0.0f;
    }

    if (firstColumn) {
      setBorder(edges[kLeft], i);
    } else {
      copyEdge(edges[kLeft], left->edges[kRight], i - 1);
    }
  }
  return pieces;
}

void PuzzleCutter::buildMasks(int32_t width, int32_t height, std::span<Piece* const> newPieces,
                              const BoardGeometry& board) {
  ready = 0;
  maskWidth = width;
  maskHeight = height;
  count = static_cast<int32_t>(newPieces.size());
  mainCanvas = std::make_unique<MaskCanvas>(width, height);
  knobCanvas = std::make_unique<MaskCanvas>(width, height);

  for (Piece* piece : newPieces) {
    if (piece == nullptr || piece->geometry == nullptr) continue;
    rasterizePiece(*piece->geometry, *mainCanvas, *knobCanvas);
  }
  for (Piece* piece : newPieces) {
    if (piece == nullptr || piece->geometry == nullptr) continue;
    PieceRecord& record = *piece->geometry;
    record.x = record.homeX + board.pictureLeft;
    record.y = record.homeY + board.pictureTop;
    piece->groupBox[0] = record.x;
    piece->groupBox[1] = record.y;
    piece->groupBox[2] = record.homeX;
    piece->groupBox[3] = record.homeY;
    piece->groupBox[4] = record.width;
    piece->groupBox[5] = record.height;
    // The mask is back in the cut orientation; the drawing routines must follow it.
    piece->SelectRoutines();
  }
  ready = 1;
}
