#pragma once

#include <QImage>
#include <QRegion>
#include <cstdint>

class QPainter;

// Paints a 16-bit frame at (0, 0) of a painter's widget. On a raster surface of 32 bits per pixel
// (every true-colour desktop and the offscreen platform) the frame's rows are widened straight into
// the surface, inside the region being painted; anywhere else (a 16-bit surface, a transformed or
// scaled painter, a printer) the painter draws the image itself.
void paintFrame(QPainter& painter, const QImage& frame, const QRegion& region);

// Widens count 5-6-5 pixels to 0xFFRRGGBB, each channel's top bits repeated into its low bits
// (pure white stays pure white), as Qt converts them.
void widenRow(const uint16_t* source, int count, uint32_t* destination);
