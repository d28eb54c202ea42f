/*
 * Unpacks a button animation from the skin archive and draws its frames on a 32-bit canvas. load
 * reads the entry's header, follows each locator to a packed block and has readFrame turn that
 * block into a ButtonFrame that owns its pixels. advance and setFrame then move the current index,
 * which draw passes on to drawFrame. Sizes from the archive are checked in 64 bits before use,
 * because the rectangle, and not the bitmap header, decides how many bytes a frame takes.
 */
#include "ui/button_image.h"

#include <algorithm>
#include <cstring>

#include "archive/archive_fields.h"
#include "archive/skin_archive.h"

namespace {

constexpr size_t kEntryHeaderSize = 24;
constexpr size_t kLocatorSize = 16;
constexpr size_t kRectangleSize = 16;
constexpr size_t kInfoHeaderSize = 40;
constexpr size_t kPaletteSize = 1024;

}  // namespace

// The outputs are written only on success. The count is multiplied in 64 bits: 0x10000000 locators
// of 16 bytes would come to 0 in 32 bits and pass.
bool ButtonImage::readEntryHeader(const uint8_t* data, size_t size, uint32_t* frameCount, int32_t* offsetX,
                                  int32_t* offsetY) {
  if (!data || size < kEntryHeaderSize) return false;
  const uint32_t count = loadU32(data);
  if (uint64_t{count} * kLocatorSize > size - kEntryHeaderSize) return false;
  *frameCount = count;
  *offsetX = loadI32(data + 4);
  *offsetY = loadI32(data + 8);
  return true;
}

bool ButtonImage::readFrame(const uint8_t* block, size_t size, int32_t offsetX, int32_t offsetY,
                            ButtonFrame* frame) {
  if (!block || size < kRectangleSize + kInfoHeaderSize) return false;
  // Widened to 64 bits, since the difference of two 32-bit corners may not fit in 32.
  const int64_t x0 = loadI32(block), y0 = loadI32(block + 4);
  const int64_t x1 = loadI32(block + 8), y1 = loadI32(block + 12);
  // Both corners belong to the frame: x0 = 2 and x1 = 4 make a width of 3.
  const int64_t width = x1 - x0 + 1, height = y1 - y0 + 1;
  if (width <= 0 || height <= 0) return false;
  const uint16_t bits = loadU16(block + kRectangleSize + 14);
  if (bits != 8 && bits != 32) return false;
  // Only 8-bit rows need padding to 4 bytes: a width of 3 takes 4 bytes at 8 bits and 12 at 32
  // bits.
  const int64_t rowBytes = bits == 8 ? (width + 3) & ~int64_t{3} : width * 4;
  const size_t paletteBytes = bits == 8 ? kPaletteSize : 0;
  // An 8-bit block must hold the whole palette of 256 entries, whatever its header says of colours
  // used.
  const size_t rowsAt = kRectangleSize + kInfoHeaderSize + paletteBytes;
  // The rows are checked against the bytes there before anything is made for them.
  if (rowsAt > size || rowBytes > static_cast<int64_t>(size - rowsAt) ||
      height > static_cast<int64_t>(size - rowsAt) / rowBytes) {
    return false;
  }
  // The entry's offsets can push a valid rectangle out of the 32-bit range, so the moved corners
  // are tested before they are narrowed. Up to here the frame is unchanged.
  const int64_t left = x0 + offsetX, top = y0 + offsetY;
  if (left < INT32_MIN || top < INT32_MIN || left + width - 1 > INT32_MAX || top + height - 1 > INT32_MAX) {
    return false;
  }
  frame->x0 = static_cast<int32_t>(left);
  frame->y0 = static_cast<int32_t>(top);
  frame->x1 = static_cast<int32_t>(left + width - 1);
  frame->y1 = static_cast<int32_t>(top + height - 1);
  frame->bitsPerPixel = bits;
  frame->rowBytes = static_cast<int32_t>(rowBytes);
  for (size_t i = 0; i < 256; ++i)
    frame->palette[i] = bits == 8 ? loadU32(block + kRectangleSize + kInfoHeaderSize + 4 * i) : 0;
  // The pixels are copied, so the frame outlives the unpacked block.
  frame->rows.assign(block + rowsAt, block + rowsAt + static_cast<size_t>(rowBytes * height));
  return true;
}

// One bad frame discards the whole animation. An entry with a count of 0 is accepted and gives an
// image that draws nothing.
std::unique_ptr<ButtonImage> ButtonImage::load(SkinArchive& archive, const char* name, bool reversed) {
  if (!name) return nullptr;
  uint32_t size = 0;
  const uint8_t* data = archive.entryByName(name, &size);
  if (!data) return nullptr;
  std::unique_ptr<ButtonImage> image(new ButtonImage());
  // m_name starts as zeros and its last byte is left alone, so a longer name is cut to 15
  // characters and still ends properly.
  std::strncpy(image->m_name, name, sizeof(image->m_name) - 1);
  uint32_t count = 0;
  bool ok = readEntryHeader(data, size, &count, &image->m_offsetX, &image->m_offsetY);
  if (ok) image->m_frames.resize(count);
  for (uint32_t i = 0; ok && i < count; ++i) {
    const uint8_t* locator = data + kEntryHeaderSize + kLocatorSize * i;
    const uint32_t offset = loadU32(locator + 4), unpacked = loadU32(locator + 8),
                   packed = loadU32(locator + 12);
    const auto block = archive.readBlock(offset, unpacked, packed);
    // Of 5 frames, the first one stored goes to slot 4 when reversed. Playback then needs no
    // notion of direction.
    const uint32_t slot = reversed ? count - 1 - i : i;
    ok =
        block && readFrame(block.get(), unpacked, image->m_offsetX, image->m_offsetY, &image->m_frames[slot]);
  }
  // The locators are read through data, so the entry is released only after the loop, on success
  // and failure alike.
  archive.releaseEntry(name);
  if (!ok) return nullptr;
  image->m_frameCount = static_cast<int32_t>(count);
  return image;
}

// A step past an end lands on the opposite end and not on the remainder: with 5 frames and step 2,
// frame 4 goes to 0, not 1. A negative step from frame 0 gives 4 and kWrappedStart. An empty
// animation reports its end at once.
ButtonImage::Result ButtonImage::advance() {
  if (m_frameCount <= 0) return kWrappedEnd;
  m_current += m_step;
  if (m_current >= m_frameCount) {
    m_current = 0;
    return kWrappedEnd;
  }
  if (m_current < 0) {
    m_current = m_frameCount - 1;
    return kWrappedStart;
  }
  return kFrame;
}

ButtonImage::Result ButtonImage::setFrame(int32_t f) {
  // Without frames the upper bound would be -1, below the lower one, which std::clamp does not
  // allow.
  if (m_frameCount <= 0) return kWrappedEnd;
  m_current = std::clamp(f, 0, m_frameCount - 1);
  return kFrame;
}

void ButtonImage::draw(uint32_t* canvas, int32_t width, int32_t height, int32_t dx, int32_t dy) const {
  if (m_current < 0 || m_current >= m_frameCount) return;
  drawFrame(m_frames[static_cast<size_t>(m_current)], canvas, width, height, dx, dy);
}

// The canvas has no separate pitch: its rows are width pixels apart.
void ButtonImage::drawFrame(const ButtonFrame& f, uint32_t* canvas, int32_t width, int32_t height, int32_t dx,
                            int32_t dy) {
  const int64_t left = int64_t{f.x0} + dx, top = int64_t{f.y0} + dy;
  // Clip once; the loops below touch only canvas pixels.
  const int64_t fromX = std::max<int64_t>(0, -left), toX = std::min<int64_t>(f.width(), width - left);
  // fromX to toX and fromY to toY count in the frame's own pixels. A frame 10 wide at left = -3
  // starts at x = 3; at left = 6 on a canvas 12 wide it stops before x = 6.
  const int64_t fromY = std::max<int64_t>(0, -top), toY = std::min<int64_t>(f.height(), height - top);
  if (fromX >= toX || fromY >= toY) return;
  for (int64_t y = fromY; y < toY; ++y) {
    const uint8_t* row = f.rows.data() + y * f.rowBytes;
    // Shifted by left, so that the same x indexes both the frame's row and the canvas.
    uint32_t* out = canvas + (top + y) * width + left;
    if (f.bitsPerPixel == 8) {
      for (int64_t x = fromX; x < toX; ++x) {
        const uint32_t c = f.palette[row[x]];
        // The transparency test is on the looked-up colour, so several palette indices can be
        // transparent.
        if (c) out[x] = c;
      }
    } else {
      for (int64_t x = fromX; x < toX; ++x) {
        const uint32_t c = loadU32(row + 4 * x);
        if (c) out[x] = c;
      }
    }
  }
}
