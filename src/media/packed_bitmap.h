#pragma once

#include <QImage>

#include <cstddef>
#include <cstdint>

// A packed device-independent bitmap of a metafile record (its header and colour table in
// `info`, its rows in `bits`) as an image; null when its sizes do not fit the bytes given, or
// its kind (run-length or JPEG compression) is not drawn.
QImage decodePackedBitmap(const uint8_t* info, size_t infoSize, const uint8_t* bits, size_t bitsSize);
