#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class SkinArchive;

// One picture of a button animation: an inclusive rectangle in canvas coordinates and its
// pixels, either 8-bit through a palette or 32-bit 0x00RRGGBB, rows top to bottom. A palette
// entry or a 32-bit pixel of 0 is transparent.
struct ButtonFrame {
  int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  uint16_t bitsPerPixel = 32;
  int32_t rowBytes = 0;
  uint32_t palette[256] = {};
  std::vector<uint8_t> rows;

  int32_t width() const { return x1 - x0 + 1; }
  int32_t height() const { return y1 - y0 + 1; }
};

// A button animation loaded from one "ani1" entry of the skin archive.
class ButtonImage {
 public:
  // What advancing or setting a frame reports.
  enum Result { kFrame, kWrappedEnd, kWrappedStart };

  // The entry's frames, last to first when reversed; null when the entry is missing or any of
  // its frames is damaged.
  static std::unique_ptr<ButtonImage> load(SkinArchive& archive, const char* name, bool reversed);

  // The entry's leading fields: frame count, offsets; false when the data cannot hold the
  // count's locators.
  static bool readEntryHeader(const uint8_t* data, size_t size, uint32_t* frameCount, int32_t* offsetX,
                              int32_t* offsetY);
  // One frame block: rectangle, 40-byte header, palette for 8 bits, rows; the offsets are added
  // to the rectangle. False unless the block holds every byte the header promises.
  static bool readFrame(const uint8_t* block, size_t size, int32_t offsetX, int32_t offsetY,
                        ButtonFrame* frame);

  // current += step, wrapping at both ends.
  Result advance();
  // Clamps f into the frames.
  Result setFrame(int32_t f);

  // Draws the current frame with its transparency at its rectangle moved by (dx, dy), cut at
  // the edges of the 32-bit canvas.
  void draw(uint32_t* canvas, int32_t width, int32_t height, int32_t dx, int32_t dy) const;
  static void drawFrame(const ButtonFrame& frame, uint32_t* canvas, int32_t width, int32_t height, int32_t dx,
                        int32_t dy);

  const char* name() const { return m_name; }
  int32_t frameCount() const { return m_frameCount; }
  int32_t current() const { return m_current; }
  int32_t step() const { return m_step; }
  void setStep(int32_t step) { m_step = step; }
  const ButtonFrame& frame(int32_t i) const { return m_frames[static_cast<size_t>(i)]; }

 private:
  std::vector<ButtonFrame> m_frames;
  int32_t m_offsetX = 0, m_offsetY = 0;
  char m_name[16] = {};
  int32_t m_step = 1;
  int32_t m_frameCount = 0;
  int32_t m_current = 0;
};
