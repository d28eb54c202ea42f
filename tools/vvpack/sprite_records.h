#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "archive_writer.h"
#include "core/pixel.h"

// A decoded source picture: width x height pixels 0xAARRGGBB, rows from the top.
struct RgbaImage {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint32_t> pixels;
};

// Where an image record is placed: its anchor and its top-left relative to the anchor.
struct Placement {
  int32_t anchorX = 0;
  int32_t anchorY = 0;
  int32_t dx = 0;
  int32_t dy = 0;
};

// A pixel with alpha below this is transparent where the record kind draws with transparency.
constexpr uint32_t kOpaqueAlpha = 128;

// An image record ("gla0", "fon0", "fons" or the frame tag "kdr0") with the picture quantised
// to a 256-entry Pixel16 palette. With transparency, index 0 is the transparent value 0 and an
// opaque pixel that would be 0 becomes 0x0020, the darkest green.
std::vector<uint8_t> imageRecord(uint32_t tag, const RgbaImage& image, const Placement& placement,
                                 bool transparent);

// "ani0": the frame table of blocks already in the archive.
std::vector<uint8_t> animationRecord(const std::vector<BlockRef>& frames);

struct FrameSound {
  uint32_t frame = 0;
  std::string name;
};
// "aniW": the sound table, then the frame table.
std::vector<uint8_t> soundAnimationRecord(const std::vector<BlockRef>& frames,
                                          const std::vector<FrameSound>& sounds);

// "bitm": a view of the named image through a mask made from maskImage: an opaque pixel whose
// brightness is at least half shows the image (bit 0), every other pixel leaves the target
// alone (bit 1). The view's size is the mask picture's.
std::vector<uint8_t> maskedViewRecord(const RgbaImage& maskImage, const Placement& placement,
                                      const std::string& imageName);

// A button frame of an "ani1" set: its top-left in the button and its picture.
struct ButtonFrame {
  int32_t x = 0;
  int32_t y = 0;
  RgbaImage image;
};
// The frame block of a button frame, 8 bits with a 256-entry 0x00RRGGBB palette or 32 bits;
// transparent pixels are 0 (palette index 0), opaque black becomes 0x000001.
std::vector<uint8_t> buttonFrameBlock(const ButtonFrame& frame, int bitsPerPixel);
// The "ani1" entry: frame count, offset, and one 16-byte locator per frame block.
std::vector<uint8_t> buttonImagesRecord(int32_t offsetX, int32_t offsetY,
                                        const std::vector<BlockRef>& frames);

// A sound entry's two parts from a RIFF WAVE file: the 18-byte wave format (PCM only) and the
// samples, which go into their own block. False (with a reason) when the file is not PCM WAVE.
bool splitWave(const std::vector<uint8_t>& file, std::vector<uint8_t>* format, std::vector<uint8_t>* samples,
               std::string* error);
// The sound entry: the wave format followed by the samples block's place.
std::vector<uint8_t> soundEntry(const std::vector<uint8_t>& format, const BlockRef& samples);

// A text entry: every line of the text, each ending in a NUL ("\r\n" and "\n" end lines).
std::vector<uint8_t> textEntry(const std::string& text);

// Quantises colours (0x00RRGGBB with their pixel counts) to at most `capacity` palette colours
// by median cut; deterministic.
std::vector<uint32_t> medianCut(std::vector<std::pair<uint32_t, uint64_t>> colours, size_t capacity);
