#pragma once

#include <cstdint>

#include "puzzle/pixel_buffer.h"

// The magnifying glass as the handlers see it: it has the first claim on clicks and is drawn
// last on every frame. NoLens stands in until a real glass is attached.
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

class NoLens final : public GameLens {
 public:
  uint16_t LensHit(int32_t, int32_t) const override { return 0; }
  void StartDrag(int32_t, int32_t) override {}
  void DragTo(int32_t, int32_t) override {}
  void EndDrag() override {}
  void OpenZoomMenu(int32_t, int32_t) override {}
  void DrawLens(PixelBuffer&) override {}
};
