#pragma once

#include <cstdint>

#include "core/pixel_buffer.h"

// The magnifying glass as the handlers see it: it has the first claim on clicks and is drawn
// last on every frame. The game's Magnifier is one; tests put others in its place.
class GameLens {
 public:
  virtual ~GameLens() = default;
  // The lens colour under the point, 0 for a miss (hidden, outside, or a transparent pixel).
  virtual uint16_t LensHit(int32_t x, int32_t y) const = 0;
  virtual void StartDrag(int32_t x, int32_t y) = 0;
  virtual void DragTo(int32_t x, int32_t y) = 0;
  virtual void EndDrag() = 0;
  virtual void OpenZoomMenu(int32_t x, int32_t y) = 0;
  virtual void DrawLens(PixelBuffer& frame) = 0;
};
