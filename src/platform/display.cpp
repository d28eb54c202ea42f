/*
 * Keeps a 5-6-5 frame in memory and shows it in a window, directly or, on an 8-bit screen, through
 * a second surface of palette indices. init and resize drop the old surfaces, choose the present
 * path from the screen depth and then allocate the frame; present refuses until that has
 * succeeded. Images from createImage use the same kind of surface and belong to the display until
 * destroyed.
 */
#include "platform/display.h"

#include <QPainter>
#include <algorithm>
#include <cstring>
#include <new>

namespace {

constexpr int kMaxSide = 32767;
// Far beyond any board or picture; keeps a size read from a file from asking for gigabytes.
constexpr int64_t kMaxSurfaceBytes = int64_t{1} << 28;

constexpr std::array<uint8_t, 4> kRedLevels{0, 85, 170, 255};
constexpr std::array<uint8_t, 8> kLevels{0, 36, 73, 109, 146, 182, 219, 255};

}  // namespace

// The member order matters: destruction runs in reverse, so the painter ends before the view it
// draws on, and the view goes before the storage. Both view and buffer point into storage without
// owning it.
struct Display::Surface {
  std::unique_ptr<uint8_t[]> storage;
  QImage view;
  std::unique_ptr<QPainter> painter;
  PixelBuffer buffer;
};

Display::Display() {
  // The channel table and the half-brightness mask of the 5-6-5 format are constants of the
  // pixel layer; only the palette of 8-bit desktops is built here.
  for (int r = 0; r < 4; ++r) {
    for (int g = 0; g < 8; ++g) {
      for (int b = 0; b < 8; ++b) {
        // Red takes bits 7-6 of the index, green 5-3 and blue 2-0, as in indexPixels: levels 3, 5
        // and 1 give 192 + 40 + 1 = 233.
        m_paletteEntries[r * 64 + g * 8 + b] = qRgb(kRedLevels[r], kLevels[g], kLevels[b]);
      }
    }
  }
}

Display::~Display() {
  releaseScreen();
  releaseFrameBuffer();
  m_images.clear();
  m_ready = false;
}

std::unique_ptr<Display::Surface> Display::makeSurface(int width, int height, int bitsPerPixel) {
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return nullptr;
  // Rows are padded to a multiple of four pixels: a width of 5 gives a pitch of 16 bytes at 16
  // bits, or 8 bytes at 8 bits.
  const int pitch = (width + 3) / 4 * (bitsPerPixel == 16 ? 8 : 4);
  const int64_t bytes = int64_t{pitch} * height;
  if (bytes > kMaxSurfaceBytes) return nullptr;
  auto surface = std::make_unique<Surface>();
  surface->storage.reset(new (std::nothrow) uint8_t[static_cast<size_t>(bytes)]);
  if (!surface->storage) return nullptr;
  std::memset(surface->storage.get(), 0, static_cast<size_t>(bytes));
  PixelBuffer& b = surface->buffer;
  // This link lets borrowPainter and returnPainter get from a buffer back to its surface.
  b.surface = surface.get();
  b.pixels = surface->storage.get();
  b.width = width;
  b.height = height;
  b.pitch = pitch;
  b.bitsPerPixel = bitsPerPixel;
  surface->view = QImage(b.pixels, width, height, pitch,
                         bitsPerPixel == 16 ? QImage::Format_RGB16 : QImage::Format_Indexed8);
  return surface;
}

bool Display::init(PresentTarget* window, int width, int height) {
  releaseScreen();
  releaseFrameBuffer();
  m_ready = false;
  m_width = width;
  m_height = height;
  if (!window || !prepareScreen(window)) return false;
  if (!createFrameBuffer()) {
    releaseScreen();
    return false;
  }
  m_ready = true;
  return true;
}

void Display::resize(PresentTarget* window, int width, int height) {
  if (width == m_width && height == m_height) return;
  m_width = width;
  m_height = height;
  m_ready = false;
  // The old window must be picked up here, because releaseScreen clears m_window.
  if (!window) window = m_window;
  releaseScreen();
  releaseFrameBuffer();
  if (!window || !prepareScreen(window)) return;
  if (!createFrameBuffer()) {
    releaseScreen();
    return;
  }
  m_ready = true;
}

bool Display::prepareScreen(PresentTarget* window) {
  m_window = window;
  if (window->screenDepth() == 8) {
    m_indexBuffer = makeSurface(m_width, m_height, 8);
    if (!m_indexBuffer) {
      m_window = nullptr;
      return false;
    }
    m_indexBuffer->view.setColorTable(QList<QRgb>(m_paletteEntries.begin(), m_paletteEntries.end()));
    m_present = &Display::presentIndexed;
  } else {
    m_present = &Display::presentDirect;
  }
  return true;
}

void Display::releaseScreen() {
  // Frames are shown as views over storage the display frees, so the window is told to forget them
  // first; it must therefore outlive its use here.
  if (m_window) m_window->forgetFrame();
  if (m_indexBuffer) {
    m_indexBuffer->painter.reset();
    m_indexBuffer.reset();
  }
  m_window = nullptr;
}

bool Display::createFrameBuffer() {
  m_frame = makeSurface(m_width, m_height, 16);
  if (!m_frame) return false;
  // The copy shares the frame's pixels, so releaseFrameBuffer has to blank it when they are freed.
  m_frameBuffer = m_frame->buffer;
  return true;
}

void Display::releaseFrameBuffer() {
  if (m_window) m_window->forgetFrame();
  if (m_frame) m_frame->painter.reset();
  m_frame.reset();
  m_frameBuffer = PixelBuffer{};
}

bool Display::present() {
  if (!m_ready) return false;
  (this->*m_present)();
  return true;
}

void Display::presentDirect() {
  m_window->showFrame(m_frame->view);
}

void Display::presentIndexed() {
  const PixelBuffer& source = m_frame->buffer;
  const PixelBuffer& target = m_indexBuffer->buffer;
  for (int y = 0; y < m_height; ++y)
    indexRow(source.row16(y), target.row8(y), m_width);
  m_window->showFrame(m_indexBuffer->view);
}

namespace {

using U16x16 = uint16_t __attribute__((vector_size(32)));
using U8x16 = uint8_t __attribute__((vector_size(16)));

// Sixteen pixels at a time: each field's top bits shifted straight to their place in the index,
// and the 16-bit results, all below 256, narrowed to bytes. The same bits paletteIndex takes.
// On x86-64 a second copy is built for AVX2, a whole vector to an instruction, and the loader
// picks it on a processor that has it.
#if defined(__x86_64__)
__attribute__((target_clones("avx2", "default")))
#endif
void indexPixels(const Pixel16* from, uint8_t* to, int count) {
  int x = 0;
  for (; x + 16 <= count; x += 16) {
    U16x16 p;
    // Copying through memcpy lets the rows start at addresses not aligned for the vector type.
    std::memcpy(&p, from + x, sizeof p);
    // Pure green, 0x07E0, gives 0 | 0x38 | 0 = 56; white, 0xFFFF, gives 0xC0 | 0x38 | 0x07 = 255.
    const U16x16 index = ((p >> 8) & 0xC0) | ((p >> 5) & 0x38) | ((p >> 2) & 0x07);
    const U8x16 bytes = __builtin_convertvector(index, U8x16);
    std::memcpy(to + x, &bytes, sizeof bytes);
  }
  for (; x < count; ++x)
    to[x] = Display::paletteIndex(from[x]);
}

}  // namespace

void Display::indexRow(const Pixel16* from, uint8_t* to, int count) {
  indexPixels(from, to, count);
}

PixelBuffer* Display::createImage(int width, int height) {
  auto surface = makeSurface(width, height, 16);
  if (!surface) return nullptr;
  // The pointer stays good when the list grows, since only the owning pointers move and not the
  // surface.
  PixelBuffer* buffer = &surface->buffer;
  m_images.push_back(std::move(surface));
  return buffer;
}

void Display::destroyImage(PixelBuffer* image) {
  // The match is by address, so null, a copied descriptor or the frame buffer finds nothing and is
  // ignored.
  auto it = std::find_if(m_images.begin(), m_images.end(),
                         [image](const std::unique_ptr<Surface>& s) { return &s->buffer == image; });
  if (it == m_images.end()) return;
  (*it)->painter.reset();
  m_images.erase(it);
}

QPainter* Display::borrowPainter(PixelBuffer* image) {
  if (!image || !image->surface) return nullptr;
  auto* surface = static_cast<Surface*>(image->surface);
  // A surface has at most one painter: borrowing again before returnPainter gives the same one,
  // with the state it was left in.
  if (!surface->painter) surface->painter = std::make_unique<QPainter>(&surface->view);
  image->deviceContext = surface->painter.get();
  return surface->painter.get();
}

void Display::returnPainter(PixelBuffer* image) {
  if (!image || !image->surface) return;
  // Pointers from borrowPainter are dead after this.
  static_cast<Surface*>(image->surface)->painter.reset();
  image->deviceContext = nullptr;
}

QImage Display::imageView(const PixelBuffer& buffer) {
  if (!buffer.pixels || buffer.bitsPerPixel != 16 || buffer.width <= 0 || buffer.height <= 0) return {};
  // The image refers to the buffer's pixels without copying, so it must not be used after they are
  // freed.
  return QImage(buffer.pixels, buffer.width, buffer.height, buffer.pitch, QImage::Format_RGB16);
}
