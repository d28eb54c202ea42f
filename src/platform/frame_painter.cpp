#include "platform/frame_painter.h"

#include <QPaintEngine>
#include <QPainter>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace {

// Each channel's top bits repeat into its low bits: r8 = r5 * 33 >> 2, g8 = g6 * 65 >> 4.
constexpr uint32_t widenPixel(uint32_t c) {
  const uint32_t r = (c >> 11) & 0x1F;
  const uint32_t g = (c >> 5) & 0x3F;
  const uint32_t b = c & 0x1F;
  return 0xFF000000u | (r * 33 >> 2) << 16 | (g * 65 >> 4) << 8 | (b * 33 >> 2);
}

using WidenRoutine = int (*)(const uint16_t* source, int count, uint32_t* destination);

#if defined(__x86_64__) || defined(__i386__)
// The vector routines widen whole groups and return how many pixels they did. Every channel is
// multiplied where it lies: the high half of (r5 << 11) * 264 is r5 * 33 >> 2, of (g6 << 5) * 8320
// is g6 * 65 >> 4. Green over blue and alpha over red then interleave into 32-bit pixels.
int widenSse2(const uint16_t* source, int count, uint32_t* destination) {
  const __m128i redMask = _mm_set1_epi16(static_cast<short>(0xF800));
  const __m128i greenMask = _mm_set1_epi16(0x07E0);
  const __m128i fiveBits = _mm_set1_epi16(264);
  const __m128i sixBits = _mm_set1_epi16(8320);
  const __m128i alpha = _mm_set1_epi16(static_cast<short>(0xFF00));
  int x = 0;
  for (; x + 8 <= count; x += 8) {
    const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + x));
    const __m128i r = _mm_mulhi_epu16(_mm_and_si128(p, redMask), fiveBits);
    const __m128i g = _mm_mulhi_epu16(_mm_and_si128(p, greenMask), sixBits);
    const __m128i b = _mm_mulhi_epu16(_mm_slli_epi16(p, 11), fiveBits);
    const __m128i low = _mm_or_si128(_mm_slli_epi16(g, 8), b);
    const __m128i high = _mm_or_si128(alpha, r);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + x), _mm_unpacklo_epi16(low, high));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + x + 4), _mm_unpackhi_epi16(low, high));
  }
  return x;
}

__attribute__((target("avx2"))) int widenAvx2(const uint16_t* source, int count, uint32_t* destination) {
  const __m256i redMask = _mm256_set1_epi16(static_cast<short>(0xF800));
  const __m256i greenMask = _mm256_set1_epi16(0x07E0);
  const __m256i fiveBits = _mm256_set1_epi16(264);
  const __m256i sixBits = _mm256_set1_epi16(8320);
  const __m256i alpha = _mm256_set1_epi16(static_cast<short>(0xFF00));
  int x = 0;
  for (; x + 16 <= count; x += 16) {
    const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + x));
    const __m256i r = _mm256_mulhi_epu16(_mm256_and_si256(p, redMask), fiveBits);
    const __m256i g = _mm256_mulhi_epu16(_mm256_and_si256(p, greenMask), sixBits);
    const __m256i b = _mm256_mulhi_epu16(_mm256_slli_epi16(p, 11), fiveBits);
    const __m256i low = _mm256_or_si256(_mm256_slli_epi16(g, 8), b);
    const __m256i high = _mm256_or_si256(alpha, r);
    // Interleaving stays inside 128-bit lanes: first holds pixels 0-3 and 8-11, second 4-7 and 12-15.
    const __m256i first = _mm256_unpacklo_epi16(low, high);
    const __m256i second = _mm256_unpackhi_epi16(low, high);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(destination + x),
                        _mm256_permute2x128_si256(first, second, 0x20));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(destination + x + 8),
                        _mm256_permute2x128_si256(first, second, 0x31));
  }
  return x;
}

WidenRoutine chooseWiden() {
  return __builtin_cpu_supports("avx2") ? widenAvx2 : widenSse2;
}
#else
WidenRoutine chooseWiden() {
  return [](const uint16_t*, int, uint32_t*) { return 0; };
}
#endif

bool isWideRaster(const QImage& image) {
  switch (image.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
      return image.devicePixelRatio() == 1.0;
    default:
      return false;
  }
}

// The surface under the painter when it is a 32-bit image reached by a whole-pixel shift only,
// with that shift; null otherwise.
QImage* wideSurface(QPainter& painter, QPoint* offset) {
  QPaintEngine* engine = painter.paintEngine();
  if (!engine || engine->type() != QPaintEngine::Raster || painter.hasClipping()) return nullptr;
  if (painter.opacity() != 1.0) return nullptr;
  const QPainter::CompositionMode mode = painter.compositionMode();
  if (mode != QPainter::CompositionMode_SourceOver && mode != QPainter::CompositionMode_Source)
    return nullptr;
  QPaintDevice* device = engine->paintDevice();
  if (!device || device->devType() != QInternal::Image) return nullptr;
  auto* image = static_cast<QImage*>(device);
  if (!isWideRaster(*image)) return nullptr;
  const QTransform t = painter.deviceTransform();
  if (t.type() > QTransform::TxTranslate) return nullptr;
  const int dx = static_cast<int>(t.dx());
  const int dy = static_cast<int>(t.dy());
  if (dx != t.dx() || dy != t.dy()) return nullptr;
  *offset = QPoint(dx, dy);
  return image;
}

}  // namespace

void widenRow(const uint16_t* source, int count, uint32_t* destination) {
  static const WidenRoutine widen = chooseWiden();
  int x = widen(source, count, destination);
  for (; x < count; ++x)
    destination[x] = widenPixel(source[x]);
}

void paintFrame(QPainter& painter, const QImage& frame, const QRegion& region) {
  QPoint offset;
  QImage* surface = frame.format() == QImage::Format_RGB16 ? wideSurface(painter, &offset) : nullptr;
  if (!surface) {
    painter.save();
    painter.setClipRegion(region, Qt::IntersectClip);
    painter.drawImage(0, 0, frame);
    painter.restore();
    return;
  }
  // Widget coordinates; the frame sits at (0, 0) and the surface starts at -offset.
  const QRect bounds = frame.rect() & surface->rect().translated(-offset);
  const uchar* from = frame.constBits();
  const qsizetype fromPitch = frame.bytesPerLine();
  // The pixels the raster engine paints into (bits() could detach a shared image from them).
  uchar* to = const_cast<uchar*>(surface->constBits());
  const qsizetype toPitch = surface->bytesPerLine();
  for (const QRect& piece : region) {
    const QRect r = piece & bounds;
    if (r.isEmpty()) continue;
    for (int y = r.top(); y <= r.bottom(); ++y) {
      const auto* row = reinterpret_cast<const uint16_t*>(from + y * fromPitch) + r.left();
      auto* target = reinterpret_cast<uint32_t*>(to + (y + offset.y()) * toPitch) + r.left() + offset.x();
      widenRow(row, r.width(), target);
    }
  }
}
