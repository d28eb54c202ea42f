#pragma once

#include <QImage>
#include <QRgb>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/present_target.h"
#include "puzzle/pixel.h"
#include "puzzle/pixel_buffer.h"

class QPainter;

// The frame buffer of the board, the 16-bit image buffers lent to the picture sources, and the
// pixel operations they share. Every buffer is RGB 5-6-5 in memory of our own, with rows padded
// to a multiple of four pixels; a QImage over the same memory serves for presentation and for
// borrowed painters, so nothing is converted in our code on a 15-bit or deeper desktop.
class Display {
 public:
  Display();
  ~Display();
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;

  // Creates the frame buffer and prepares presentation to the window; false on failure.
  bool init(PresentTarget* window, int width, int height);
  // Re-creates the frame buffer when the size changes; on failure nothing is presented.
  void resize(PresentTarget* window, int width, int height);
  // Shows the frame buffer in the window; false before a successful init.
  bool present();
  PixelBuffer* frameBuffer() { return &m_frameBuffer; }
  bool ready() const { return m_ready; }
  int width() const { return m_width; }
  int height() const { return m_height; }

  // A 16-bit buffer with the pitch ((width + 3) / 4) * 8, owned by the display until
  // destroyImage or destruction; null when the size is unusable or memory runs out.
  PixelBuffer* createImage(int width, int height);
  void destroyImage(PixelBuffer* image);

  void fillImage(PixelBuffer* image, Pixel16 value);
  // Places the whole source with its top-left corner at (x, y), cut at the destination's edges.
  void copyImage(PixelBuffer* destination, int x, int y, const PixelBuffer* source);
  // Halves the brightness of the inclusive rectangle of the frame buffer; corners in any order.
  void darkenRect(int x1, int y1, int x2, int y2);
  void tileImage(PixelBuffer* destination, const PixelBuffer* source);
  // Nearest-neighbour resize of the whole source onto the whole destination, of any size.
  void scaleImage(PixelBuffer* destination, const PixelBuffer* source);

  // The device context of a buffer made here: a painter on its QImage view, kept until returned.
  QPainter* borrowPainter(PixelBuffer* image);
  void returnPainter(PixelBuffer* image);

  // A QImage (Format_RGB16) over any 16-bit PixelBuffer's pixels, rows stepped by its pitch.
  static QImage imageView(const PixelBuffer& buffer);
  // The palette index of a pixel on an 8-bit desktop: the top 2 bits of red, 3 of green and
  // 3 of blue.
  static constexpr uint8_t paletteIndex(Pixel16 p) {
    return static_cast<uint8_t>(((p >> 14) & 3) * 64 + ((p >> 8) & 7) * 8 + ((p >> 2) & 7));
  }
  const std::array<QRgb, 256>& paletteEntries() const { return m_paletteEntries; }
  // True while frames go through the 8-bit index buffer.
  bool presentsIndexed() const { return m_present == &Display::presentIndexed; }

 private:
  struct Surface;

  static std::unique_ptr<Surface> makeSurface(int width, int height, int bitsPerPixel);
  bool prepareScreen(PresentTarget* window);
  void releaseScreen();
  bool createFrameBuffer();
  void releaseFrameBuffer();
  void presentDirect();
  void presentIndexed();
  // The palette indices of count pixels.
  static void indexRow(const Pixel16* from, uint8_t* to, int count);

  std::vector<std::unique_ptr<Surface>> m_images;
  PresentTarget* m_window = nullptr;
  std::unique_ptr<Surface> m_frame;
  PixelBuffer m_frameBuffer;
  std::unique_ptr<Surface> m_indexBuffer;
  std::array<QRgb, 256> m_paletteEntries{};
  void (Display::*m_present)() = &Display::presentDirect;
  int m_width = 0;
  int m_height = 0;
  bool m_ready = false;
  std::vector<uint32_t> m_columnTable;
};
