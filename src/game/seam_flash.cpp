/*
 * Finds where two groups' outlines coincide, using a byte mask the size of the board, and paints
 * those pixels white once. MarkSeam limits the work to the overlap of the group boxes and arms the
 * state; DrawSeam paints only when armed, then disarms.
 */
#include "game/seam_flash.h"

#include <algorithm>

#include "puzzle/piece.h"

void SeamFlash::MarkSeam(const Piece& a, const Piece& b, int32_t boardWidth, int32_t boardHeight) {
  if (boardWidth != maskWidth || boardHeight != maskHeight) {
    maskWidth = boardWidth;
    maskHeight = boardHeight;
    mask.assign(static_cast<size_t>(std::max(0, maskWidth)) * std::max(0, maskHeight), 0);
  }
  // Set before the early returns, so boxes without an overlap also cancel a flash still waiting.
  state = kValid;
  left = std::max(a.groupBox[kBoxX], b.groupBox[kBoxX]);
  top = std::max(a.groupBox[kBoxY], b.groupBox[kBoxY]);
  // Edges are inclusive: a box at 10 with width 5 ends at 14.
  right =
      std::min(a.groupBox[kBoxX] + a.groupBox[kBoxWidth] - 1, b.groupBox[kBoxX] + b.groupBox[kBoxWidth] - 1);
  bottom = std::min(a.groupBox[kBoxY] + a.groupBox[kBoxHeight] - 1,
                    b.groupBox[kBoxY] + b.groupBox[kBoxHeight] - 1);
  // Boxes that do not overlap have no seam to show.
  if (left > right || top > bottom) return;
  if (left >= boardWidth || top >= boardHeight || right < 0 || bottom < 0) return;
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, boardWidth - 1);
  bottom = std::min(bottom, boardHeight - 1);
  // DrawSeam reads only this rectangle, so older marks outside it can stay.
  for (int32_t y = top; y <= bottom; ++y) {
    std::fill_n(mask.data() + static_cast<size_t>(y) * maskWidth + left, right - left + 1, uint8_t{0});
  }
  a.MarkOutline(mask.data(), left, top, right, bottom, maskWidth, 1);
  b.MarkOutline(mask.data(), left, top, right, bottom, maskWidth, 2);
  state = kShow;
}

void SeamFlash::DrawSeam(PixelBuffer& frame) {
  if (frame.width != maskWidth || frame.height != maskHeight) state = kIdle;
  if (state != kShow) return;
  for (int32_t y = top; y <= bottom; ++y) {
    const uint8_t* marks = mask.data() + static_cast<size_t>(y) * maskWidth;
    uint16_t* row = frame.row16(y);
    for (int32_t x = left; x <= right; ++x) {
      // The outlines are marked 1 and 2, so 3 means both.
      if (marks[x] == 3) row[x] = 0xFFFF;
    }
  }
  state = kValid;
}
