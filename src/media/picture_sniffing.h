#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// What the first bytes of a file say it is, for a file whose name does not choose its kind.
enum class SniffedKind {
  kUnknown,    // nothing known: FFmpeg's probe and then Qt's readers decide
  kJpeg,       // decoded by the game's own JPEG kind
  kStill,      // a still image for Qt's readers
  kAnimation,  // a GIF or an animated PNG: played as a video, or read as a still if that fails
  kVideo,      // a container FFmpeg demuxes
};

// Reads only `size` bytes from `head`; any bytes will do.
SniffedKind sniffPicture(const uint8_t* head, size_t size);

// The first bytes of a regular file (up to `limit`) into `head`. False for a file that cannot be
// opened or is no regular file (a FIFO is not waited on).
bool readFileHead(const char* path, size_t limit, std::vector<uint8_t>* head);
