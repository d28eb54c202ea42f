#pragma once

#include <cstdint>

// What a picture source asks of the game: its animation switch and the picture size a metafile
// without one of its own renders at.
class PictureHost {
 public:
  virtual ~PictureHost() = default;
  virtual bool animationOn() const = 0;
  virtual int32_t pictureWidth() const = 0;
  virtual int32_t pictureHeight() const = 0;
};

// The toolbar's animation button as the picture source sets it after every command.
class AnimationButton {
 public:
  static constexpr uint32_t kLatched = 4006;   // shown down: animation on
  static constexpr uint32_t kReleased = 4007;  // shown up: animation off

  virtual ~AnimationButton() = default;
  virtual void setAnimationButton(uint32_t notification) = 0;
};
