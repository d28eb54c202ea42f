#include "game/magnifier.h"

#include <algorithm>
#include <cstring>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "game/lens_picture.h"

namespace {

using StretchRoutine = void (*)(const uint16_t* source, int32_t count, uint16_t* line);

// One source row with every pixel repeated Zoom times, written as whole words of copies.
template <int Zoom>
void stretchRow(const uint16_t* source, int32_t count, uint16_t* line) {
  for (int32_t i = 0; i < count; ++i) {
    const uint64_t copies = source[i] * 0x0001000100010001ull;
    uint16_t* out = line + i * Zoom;
    if constexpr (Zoom >= 4) {
      std::memcpy(out, &copies, 8);
      if constexpr (Zoom == 5) out[4] = source[i];
    } else {
      std::memcpy(out, &copies, 4);
      if constexpr (Zoom == 3) out[2] = source[i];
    }
  }
}

// Zoom 2, the most pixels: eight source pixels at a time where the vector unit allows it,
// else four, each pair of them one doubled word.
void stretchRowBy2(const uint16_t* source, int32_t count, uint16_t* line) {
  int32_t i = 0;
#if defined(__SSE2__)
  for (; i + 8 <= count; i += 8) {
    const __m128i eight = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(line + 2 * i), _mm_unpacklo_epi16(eight, eight));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(line + 2 * i + 8), _mm_unpackhi_epi16(eight, eight));
  }
#endif
  for (; i + 4 <= count; i += 4) {
    uint64_t four;
    std::memcpy(&four, source + i, 8);
    const uint64_t low = ((four & 0xFFFF) | ((four & 0xFFFF0000) << 16)) * 0x10001;
    const uint64_t high = (((four >> 32) & 0xFFFF) | ((four >> 48) << 32)) * 0x10001;
    std::memcpy(line + 2 * i, &low, 8);
    std::memcpy(line + 2 * i + 4, &high, 8);
  }
  stretchRow<2>(source + i, count - i, line + 2 * i);
}

constexpr StretchRoutine kStretchRoutines[] = {stretchRowBy2, stretchRow<3>, stretchRow<4>, stretchRow<5>};

}  // namespace

Magnifier::Magnifier(GameShell& shell) : m_shell(shell) {
  for (int z = kMinZoom; z <= kMaxZoom; ++z)
    zoomMenu.push_back(MenuItem{kFirstZoomItem + z - kMinZoom, "x&" + std::to_string(z), false});
}

bool Magnifier::LoadLens(const std::vector<uint8_t>& image, int32_t x, int32_t y) {
  posX = x;
  posY = y;
  zoom = kMinZoom;
  shown = 0;
  dragging = 0;
  LensPicture lens;
  const bool read = lens.read(image.data(), image.size());
  lensWidth = lens.width;
  lensHeight = lens.height;
  lensPixels = std::move(lens.indices);
  std::copy(std::begin(lens.palette), std::end(lens.palette), std::begin(palette));
  const size_t count = static_cast<size_t>(lensWidth) * lensHeight;
  zoomBuffer.assign(count, 0);
  m_colours.resize(count);
  for (size_t i = 0; i < count; ++i)
    m_colours[i] = palette[lensPixels[i]];
  // The stretches of every row are found once, so that a frame copies them without looking at
  // a pixel's colour.
  m_runs.clear();
  m_rowRuns.assign(static_cast<size_t>(lensHeight) + 1, 0);
  for (int32_t row = 0; row < lensHeight; ++row) {
    const uint16_t* colours = m_colours.data() + static_cast<size_t>(row) * lensWidth;
    int32_t x0 = 0;
    while (x0 < lensWidth) {
      if (colours[x0] == 0) {
        ++x0;
        continue;
      }
      const bool glass = colours[x0] == kGlass;
      int32_t x1 = x0 + 1;
      while (x1 < lensWidth && colours[x1] != 0 && (colours[x1] == kGlass) == glass)
        ++x1;
      m_runs.push_back(Run{x0, x1 - x0, glass});
      x0 = x1;
    }
    m_rowRuns[row + 1] = static_cast<int32_t>(m_runs.size());
  }
  return read;
}

uint16_t Magnifier::LensHit(int32_t x, int32_t y) const {
  if (!shown) return 0;
  const int64_t lx = static_cast<int64_t>(x) - posX;
  const int64_t ly = static_cast<int64_t>(y) - posY;
  if (lx < 0 || ly < 0 || lx >= lensWidth || ly >= lensHeight) return 0;
  return palette[lensPixels[static_cast<size_t>(ly) * lensWidth + lx]];
}

void Magnifier::StartDrag(int32_t x, int32_t y) {
  anchorX = x;
  anchorY = y;
  dragging = 1;
}

void Magnifier::DragTo(int32_t x, int32_t y) {
  if (!shown || !dragging) return;
  posX += x - anchorX;
  posY += y - anchorY;
  anchorX = x;
  anchorY = y;
}

bool Magnifier::ZoomCommand(int id) {
  if (id < kFirstZoomItem || id > kFirstZoomItem + kMaxZoom - kMinZoom) return false;
  zoom = kMinZoom + id - kFirstZoomItem;
  return true;
}

void Magnifier::OpenZoomMenu(int32_t x, int32_t y) {
  for (MenuItem& item : zoomMenu)
    item.checked = item.id == kFirstZoomItem + zoom - kMinZoom;
  // The point is taken as one of the main window's client area, as the click gives it.
  m_shell.OpenPopupMenu(GameWindow::kMain, x, y, zoomMenu);
}

void Magnifier::Enlarge(const PixelBuffer& frame, int32_t sx, int32_t sy, int32_t side) {
  const StretchRoutine stretch = kStretchRoutines[zoom - kMinZoom];
  const size_t rowPixels = static_cast<size_t>(lensWidth);
  const int32_t filled = side * zoom;
  // A picture less high than wide has fewer rows than the square's enlargement; the rows
  // below it would never be shown, and there is no room for them.
  const int32_t lastRow = std::min(lensWidth, lensHeight);
  for (int32_t r = 0; r < side && r * zoom < lastRow; ++r) {
    uint16_t* line = zoomBuffer.data() + static_cast<size_t>(r) * zoom * rowPixels;
    stretch(frame.row16(sy + r) + sx, side, line);
    // A width that the zoom does not divide leaves a few pixels at the right; they stay dark
    // rather than keep what an earlier zoom left there.
    std::fill(line + filled, line + rowPixels, uint16_t{0});
  }
  for (int32_t row = filled; row < lastRow; row += zoom)
    std::fill_n(zoomBuffer.begin() + static_cast<size_t>(row) * rowPixels, rowPixels, uint16_t{0});
}

void Magnifier::DrawLens(PixelBuffer& frame) {
  if (!shown || lensWidth <= 0 || lensHeight <= 0 || !frame.pixels) return;
  const int64_t bw = frame.width;
  const int64_t bh = frame.height;
  if (posX >= bw || posY >= bh || static_cast<int64_t>(posX) + lensWidth <= 0 ||
      static_cast<int64_t>(posY) + lensHeight <= 0) {
    return;
  }
  // The source square is centred on the round glass at the top of the picture and kept inside
  // the frame, so that the glass shows what is under or near it.
  const int32_t side = lensWidth / zoom;
  if (side <= 0 || side > bw || side > bh) return;
  int64_t sx = static_cast<int64_t>(posX) + (lensWidth - side) / 2;
  int64_t sy = static_cast<int64_t>(posY) + (lensWidth - side) / 2;
  sx = std::clamp<int64_t>(sx, 0, bw - side);
  sy = std::clamp<int64_t>(sy, 0, bh - side);
  Enlarge(frame, static_cast<int32_t>(sx), static_cast<int32_t>(sy), side);

  const int32_t row0 = static_cast<int32_t>(std::max<int64_t>(0, -static_cast<int64_t>(posY)));
  const int32_t row1 = static_cast<int32_t>(std::min<int64_t>(lensHeight, bh - posY));
  const int32_t col0 = static_cast<int32_t>(std::max<int64_t>(0, -static_cast<int64_t>(posX)));
  const int32_t col1 = static_cast<int32_t>(std::min<int64_t>(lensWidth, bw - posX));
  for (int32_t row = row0; row < row1; ++row) {
    uint16_t* out = frame.row16(posY + row);
    const size_t rowStart = static_cast<size_t>(row) * lensWidth;
    // The glass shows the enlargement in the picture's top lensWidth rows, each enlarged row
    // kept once at the first of the zoom rows it covers; below them (the handle) white is
    // drawn as a colour.
    const uint16_t* glass = row < lensWidth
                                ? zoomBuffer.data() + static_cast<size_t>(row - row % zoom) * lensWidth
                                : m_colours.data() + rowStart;
    const uint16_t* colours = m_colours.data() + rowStart;
    for (int32_t k = m_rowRuns[row]; k < m_rowRuns[row + 1]; ++k) {
      const Run& run = m_runs[k];
      const int32_t a = std::max(run.start, col0);
      const int32_t b = std::min(run.start + run.length, col1);
      if (a >= b) continue;
      const uint16_t* source = (run.glass ? glass : colours) + a;
      std::memcpy(out + static_cast<int64_t>(posX) + a, source,
                  static_cast<size_t>(b - a) * sizeof(uint16_t));
    }
  }
}
