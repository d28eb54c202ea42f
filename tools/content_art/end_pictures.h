#pragma once

#include <QString>

// The pictures of the end archive, as PNG files for the packer: the banner "make.png"
// (381 x 84), the link's two looks "vorel0.png" (at rest) and "vorel1.png" (under the
// pointer), and the frames "salut_NN.png" of a small firework.
bool writeEndPictures(const QString& folder);
