#pragma once

#include <QImage>

#include <cstddef>
#include <cstdint>

// Plays the records of a Windows metafile (its standard header first) into the image, mapping
// the window `window` (left, top, width, height in logical units) onto the whole image.
// Unknown records are skipped; a record whose size is zero or runs past the data ends the play.
void playWindowsMetafile(const uint8_t* data, size_t size, QImage* image, const QRectF& window);

// Plays the records of an enhanced metafile (its header first) into the image, its frame
// mapped onto the whole image.
void playEnhancedMetafile(const uint8_t* data, size_t size, QImage* image);
