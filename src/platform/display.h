#pragma once

#include <QImage>
#include <QRgb>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/game_display.h"
#include "core/pixel.h"
#include "core/pixel_buffer.h"
#include "platform/present_target.h"

class QPainter;

// The display backend of the game: it implements GameDisplay over Qt.
// - The frame buffer and the 16-bit image buffers lent to the picture sources: RGB 5-6-5 in
//   memory of our own, rows padded to a multiple of four pixels.
// - Presentation: a QImage over the frame buffer's memory handed to the PresentTarget (the play
//   area), so nothing is converted in our code on a 15-bit or deeper desktop; on an 8-bit desktop
//   the frame goes through an index buffer with a fixed palette.
// - Borrowed painters: a QPainter on a buffer's QImage view, standing in for a device context.
// The pixel operations themselves are the portable ones of GameDisplay.
class Display final : public GameDisplay {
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
  bool present() override;
  PixelBuffer* frameBuffer() override { return &m_frameBuffer; }
  bool ready() const { return m_ready; }
  int width() const { return m_width; }
  int height() const { return m_height; }

  // A 16-bit buffer with the pitch ((width + 3) / 4) * 8, owned by the display until
  // destroyImage or destruction; null when the size is unusable or memory runs out.
  PixelBuffer* createImage(int width, int height);
  void destroyImage(PixelBuffer* image);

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
};
