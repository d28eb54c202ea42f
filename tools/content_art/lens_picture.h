#pragma once

#include <QImage>

// The magnifier: a round glass on top (pure white, where the game shows the enlarged board),
// a turned brass rim, and a wooden handle below; black around it is transparent.
// 300 x 364, 8 bits per pixel.
QImage drawLensPicture();
