#pragma once

#include <QImage>

#include <cstddef>
#include <cstdint>

// Plays the records of a Windows metafile (its standard header first) into the image, mapping
// the window `window` (left, top, width, height in logical units) onto the whole image.
// Unknown records are skipped; a record whose size is zero or runs past the data ends the play.
// Answers why the play ended before its end-of-file record (the records before it drawn), or
// null when it reached that record.
const char* playWindowsMetafile(const uint8_t* data, size_t size, QImage* image, const QRectF& window);

// The length of a Windows metafile (its standard header first) up to and with its end-of-file
// record, walking the records' sizes; 0 when the data ends, or a record is broken, before one.
size_t windowsMetafileEnd(const uint8_t* data, size_t size);

// Plays the records of an enhanced metafile (its header first) into the image, its frame
// mapped onto the whole image. Answers as playWindowsMetafile.
const char* playEnhancedMetafile(const uint8_t* data, size_t size, QImage* image);
