#pragma once

#include <QByteArray>
#include <QImage>

// Writes an uncompressed colour-mapped TGA (type 1): an 18-byte header, a 256-entry map of
// blue, green, red bytes and one index byte per pixel. The rows are stored top row first and
// the descriptor says so (bit 5), so readers that honour it and readers that ignore it agree.
QByteArray tgaFromIndexed(const QImage& indexed);
