#pragma once

#include <QImage>
#include <QString>

// Writing drawn pictures in the form the archive packer (vvpack) reads: PNG files beside a
// manifest that names them.

// Saves `image` as DIR/FILE.png; false when it cannot be written.
bool savePicture(const QImage& image, const QString& folder, const QString& file);

// The part of a button frame that draws anything (alpha at least one half); a 1 x 1 corner
// when it draws nothing, since a frame block cannot be empty.
QRect drawnArea(const QImage& argb);

// The toolbar skin: every animation's frames cropped to what they draw, and "kx73.manifest",
// a format B archive of "ani1" button image sets.
bool writeSkinSources(const QString& folder);
