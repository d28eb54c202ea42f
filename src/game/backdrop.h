#pragma once

#include <cstdint>

// How the board is painted under the pieces: a colour (a Pixel16 in a u32), or the background
// picture tiled or stretched.
struct Backdrop {
  uint32_t colour = 0;
  uint32_t solid = 1;
  uint32_t tile = 1;
};

// Whoever keeps the backdrop the board is painted with: the game, for the colour dialog and the
// settings file, which read it and set it whole.
class BackdropHolder {
 public:
  virtual const Backdrop& backdrop() const = 0;
  virtual void SetBackdrop(const Backdrop& backdrop) = 0;

 protected:
  ~BackdropHolder() = default;
};
