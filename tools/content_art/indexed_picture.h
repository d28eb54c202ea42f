#pragma once

#include <QImage>

// Turns a drawn 32-bit picture into an 8-bit one for the game's palette formats.
// Index 0 is black and stands for every pixel whose alpha is below one half; when
// `keepWhite` is set, index 1 is pure white and takes the pixels that are white in the
// game's 5-6-5 format. The other colours get indices from `first` on and are kept clear of
// both reserved values after conversion, so a rim or an icon never turns transparent or
// into glass by accident.
QImage indexedPicture(const QImage& argb, bool keepWhite);
