#pragma once

#include <cstdint>

#include "puzzle/four_cc.h"
#include "puzzle/pixel_buffer.h"

constexpr uint32_t kFazeMessage = fourCc("Faze");

// A sprite of the end archive as the end sequence uses it.
class EndSprite {
 public:
  virtual ~EndSprite() = default;
  virtual void drawAt(PixelBuffer& frame, int x, int y) = 0;
  // The size of the current frame.
  virtual int32_t width() const = 0;
  virtual int32_t height() const = 0;
  virtual void message(uint32_t code, int32_t parameter) = 0;
};
