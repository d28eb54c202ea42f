#pragma once

#include <cstdint>
#include <string>

#include "puzzle/four_cc.h"
#include "puzzle/pixel_buffer.h"

constexpr uint32_t kPlayOn = fourCc("PON");
constexpr uint32_t kPlayOff = fourCc("PlFF");
constexpr uint32_t kSoundOnCode = fourCc("SOON");
constexpr uint32_t kSoundOffCode = fourCc("SOFF");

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
};
