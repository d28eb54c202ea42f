#pragma once

#include <cstdint>
#include <vector>

#include "core/pixel_buffer.h"

class Piece;

// The white flash along the seam of two groups that have just joined, shown for one frame and
// only where both groups' outlines coincide.
class SeamFlash {
 public:
  static constexpr int32_t kIdle = 0;
  static constexpr int32_t kValid = 1;  // the mask is valid, nothing to show
  static constexpr int32_t kShow = 10;  // show on the next drawn frame

  // Prepares the flash for groups a and b (heads) on a board of the given size, before they
  // are merged.
  void MarkSeam(const Piece& a, const Piece& b, int32_t boardWidth, int32_t boardHeight);
  void DrawSeam(PixelBuffer& frame);

  int32_t maskWidth = 0, maskHeight = 0;
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  std::vector<uint8_t> mask;
  int32_t state = kIdle;
};
