#pragma once

#include <cstdint>
#include <string>

#include "core/pixel_buffer.h"
#include "media/picture_codes.h"

// The one picture under the puzzle, as the game uses it: opened by file name, drawn into the
// picture buffer on every tick, paused and muted by control codes.
class GamePicture {
 public:
  virtual ~GamePicture() = default;
  virtual bool open(const std::string& path, uint32_t initialMute) = 0;
  virtual void draw(PixelBuffer& picture) = 0;
  virtual void control(uint32_t code, uint32_t parameter) = 0;
  virtual int32_t naturalWidth() const = 0;
  virtual int32_t naturalHeight() const = 0;
  // Whether draw may leave another frame in the picture buffer than it did on the last tick: a
  // video or scene while it plays. A picture that says no is drawn again only when the board is.
  virtual bool moving() const { return true; }
};
