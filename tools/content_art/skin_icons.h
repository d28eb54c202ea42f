#pragma once

#include <QImage>
#include <string>
#include <vector>

// One animation of the toolbar skin: its entry name and its frames, drawn at the button's
// size on a transparent background so that the button colour shows through.
struct SkinAnimation {
  std::string name;
  std::vector<QImage> frames;  // ARGB32 premultiplied, 32 x 32 ("home" 64 x 32)
  bool eightBit = true;        // stored with a palette, or as 32-bit pixels
};

// The whole icon set, in the order the skin archive lists it.
std::vector<SkinAnimation> drawSkinIcons();
