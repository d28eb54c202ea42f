/*
 * Tells a file's kind from signatures in its first bytes, and reads those bytes from disk. The
 * tests run in a fixed order and the first match decides; PNG, BMP and transport streams need more
 * than a fixed string, so they have tests of their own. Each test checks the size before it reads,
 * so a short head simply fails to match.
 */
#include "media/picture_sniffing.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "core/byte_reader.h"
#include "core/safe_file.h"

namespace {

// The length is passed because some signatures contain zero bytes, where a string length would
// stop early.
bool startsWith(const uint8_t* head, size_t size, size_t at, const char* magic, size_t length) {
  return size >= at + length && std::memcmp(head + at, magic, length) == 0;
}

// A PNG is animated when an animation control chunk comes before the first image data.
SniffedKind sniffPng(const uint8_t* head, size_t size) {
  // The first chunk follows the eight signature bytes.
  size_t at = 8;
  while (at + 8 <= size) {
    const uint32_t length = loadU32BigEndian(head + at);
    const uint8_t* type = head + at + 4;
    if (std::memcmp(type, "acTL", 4) == 0) return SniffedKind::kAnimation;
    if (std::memcmp(type, "IDAT", 4) == 0) return SniffedKind::kStill;
    // Length, type, data and checksum.
    if (length > size - at - 8) break;
    // The 12 covers length, type and checksum, four bytes each: a first chunk with 13 data bytes
    // leads from 8 to 33.
    at += size_t{length} + 12;
  }
  // A head that ends before either chunk is met also counts as a still.
  return SniffedKind::kStill;
}

bool isBmp(const uint8_t* head, size_t size) {
  // Two letters alone would match too much, so the info header's size at byte 14 must be a known
  // one too; 18 bytes are needed to read it.
  if (!startsWith(head, size, 0, "BM", 2) || size < 18) return false;
  const uint32_t infoSize = loadU32(head + 14);
  for (uint32_t known : {12u, 40u, 52u, 56u, 64u, 108u, 124u}) {
    if (infoSize == known) return true;
  }
  return false;
}

// An MPEG transport stream: sync bytes every 188 bytes.
bool isTransportStream(const uint8_t* head, size_t size) {
  constexpr size_t kPacket = 188;
  if (size < kPacket * 3) return false;
  // Three sync bytes, at 0, 188 and 376, are asked for, as a single 0x47 is just the letter G.
  for (size_t at = 0; at < kPacket * 3; at += kPacket) {
    if (head[at] != 0x47) return false;
  }
  return true;
}

}  // namespace

SniffedKind sniffPicture(const uint8_t* head, size_t size) {
  if (!head) return SniffedKind::kUnknown;
  if (size >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF) return SniffedKind::kJpeg;
  if (startsWith(head, size, 0, "\x89PNG\r\n\x1A\n", 8)) return sniffPng(head, size);
  if (startsWith(head, size, 0, "GIF87a", 6) || startsWith(head, size, 0, "GIF89a", 6))
    return SniffedKind::kAnimation;
  // RIFF is only a wrapper; the four letters at byte 8 name the content.
  if (startsWith(head, size, 0, "RIFF", 4)) {
    // FFmpeg reads no animated WebP: every WebP goes to Qt, which reads its first picture.
    if (startsWith(head, size, 8, "WEBP", 4)) return SniffedKind::kStill;
    if (startsWith(head, size, 8, "AVI ", 4)) return SniffedKind::kVideo;
    return SniffedKind::kUnknown;
  }
  if (isBmp(head, size)) return SniffedKind::kStill;
  if (startsWith(head, size, 0, "II*\0", 4) || startsWith(head, size, 0, "MM\0*", 4))
    return SniffedKind::kStill;
  if (startsWith(head, size, 0, "\x1A\x45\xDF\xA3", 4)) return SniffedKind::kVideo;  // Matroska, WebM
  // The box's length takes the first four bytes, so its type starts at byte 4.
  if (startsWith(head, size, 4, "ftyp", 4)) return SniffedKind::kVideo;              // MP4, MOV
  if (startsWith(head, size, 0, "OggS", 4)) return SniffedKind::kVideo;
  if (startsWith(head, size, 0, "FLV\x01", 4)) return SniffedKind::kVideo;
  if (startsWith(head, size, 0, "\0\0\x01\xBA", 4)) return SniffedKind::kVideo;  // MPEG program stream
  if (isTransportStream(head, size)) return SniffedKind::kVideo;
  return SniffedKind::kUnknown;
}

bool readFileHead(const char* path, size_t limit, std::vector<uint8_t>* head) {
  head->clear();
  safe_file::Reader file;
  if (!file.open(path)) return false;
  head->resize(static_cast<size_t>(std::min<uint64_t>(limit, file.size())));
  if (file.readAt(0, head->data(), head->size())) return true;
  // A failed read leaves the head empty, never partly filled.
  head->clear();
  return false;
}
