#include "media/yuv_conversion.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace {

// Every channel is worked out in sixteenths of an 8-bit step: a 16-bit lane holds luma or
// chroma shifted up by 7, and each term is the high half of its product with a coefficient
// scaled by 2^13 (16 x 2^16 / 2^7), as the vector multiply gives it.
struct Coefficients {
  int16_t lumaOffset;
  int16_t luma;
  int16_t redFromCr;
  int16_t greenFromCb;  // subtracted
  int16_t greenFromCr;  // subtracted
  int16_t blueFromCb;
};

constexpr Coefficients kStudio = {16, 9539, 13075, 3209, 6660, 16525};
constexpr Coefficients kFull = {0, 8192, 11485, 2819, 5850, 14516};

// A 2 x 2 ordered dither, with half a step added so that the truncation rounds: a flat colour
// comes out as a pattern whose mean is the colour. Indexed by (y & 1) * 2 + (x & 1), in
// sixteenths of an 8-bit step; five-bit channels step by 128, the six-bit green by 64.
constexpr int16_t kDither5[4] = {16, 80, 112, 48};
constexpr int16_t kDither6[4] = {8, 40, 56, 24};

constexpr int highHalf(int a, int b) {
  return (a * b) >> 16;
}

constexpr int clampTo(int v, int top) {
  return v < 0 ? 0 : v > top ? top : v;
}

struct ChromaTerms {
  int red, green, blue;
};

inline ChromaTerms chromaTerms(const Coefficients& k, int cb, int cr) {
  const int b = (cb - 128) << 7;
  const int r = (cr - 128) << 7;
  return {highHalf(r, k.redFromCr), -highHalf(b, k.greenFromCb) - highHalf(r, k.greenFromCr),
          highHalf(b, k.blueFromCb)};
}

inline Pixel16 convertPixel(const Coefficients& k, int luma, const ChromaTerms& c, int dither) {
  const int y = highHalf((luma - k.lumaOffset) << 7, k.luma);
  const int r = clampTo((y + c.red + kDither5[dither]) >> 7, 31);
  const int g = clampTo((y + c.green + kDither6[dither]) >> 6, 63);
  const int b = clampTo((y + c.blue + kDither5[dither]) >> 7, 31);
  return static_cast<Pixel16>(r << 11 | g << 5 | b);
}

// Pixels from..width of one row.
void convertRowPortable(const Coefficients& k, const YuvPlanes& f, int row, int from, int width,
                        Pixel16* out) {
  const uint8_t* luma = f.luma + static_cast<intptr_t>(row) * f.lumaPitch;
  const uint8_t* cb = f.blue + static_cast<intptr_t>(row / 2) * f.bluePitch;
  const uint8_t* cr = f.red + static_cast<intptr_t>(row / 2) * f.redPitch;
  const int ditherRow = (row & 1) * 2;
  int x = from;
  if (x & 1) {
    out[x] = convertPixel(k, luma[x], chromaTerms(k, cb[x / 2], cr[x / 2]), ditherRow + 1);
    ++x;
  }
  // Two pixels share each chroma sample.
  for (; x + 1 < width; x += 2) {
    const ChromaTerms c = chromaTerms(k, cb[x / 2], cr[x / 2]);
    out[x] = convertPixel(k, luma[x], c, ditherRow);
    out[x + 1] = convertPixel(k, luma[x + 1], c, ditherRow + 1);
  }
  if (x < width) out[x] = convertPixel(k, luma[x], chromaTerms(k, cb[x / 2], cr[x / 2]), ditherRow);
}

using ConvertRows = int (*)(const Coefficients& k, const YuvPlanes& f, int row, int width, Pixel16* top,
                            Pixel16* bottom);

#if defined(__x86_64__) || defined(__i386__)
#define VV_AVX2 __attribute__((target("avx2"), always_inline)) inline

// The vector code keeps the terms in the 16-bit lanes of the portable code, which the sums never
// leave: the largest, luma and blue at their tops, is 4452 + 4099.
struct Avx2Terms {
  __m256i red, green, blue;
};

// Eight chroma samples, each for two neighbouring pixels.
VV_AVX2 __m256i chromaAvx2(const uint8_t* p, __m256i middle) {
  const __m128i eight = _mm_cvtepu8_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
  const __m256i doubled =
      _mm256_set_m128i(_mm_unpackhi_epi16(eight, eight), _mm_unpacklo_epi16(eight, eight));
  return _mm256_slli_epi16(_mm256_sub_epi16(doubled, middle), 7);
}

// The constants of one row pair, set up before its loop: the stores into the rows may alias
// anything 16 bits wide, so nothing is read from memory inside it.
struct Avx2Constants {
  __m256i lumaOffset, luma, chromaMiddle, redFromCr, greenFromCb, greenFromCr, blueFromCb;
  __m256i top5, top6;
  __m256i dither5[2], dither6[2];  // top row, bottom row
};

// The dither of one row, alternating along it: even lanes are even pixels.
VV_AVX2 __m256i ditherAvx2(const int16_t* table, int row) {
  const int i = (row & 1) * 2;
  return _mm256_set1_epi32(
      static_cast<int>(static_cast<uint32_t>(table[i + 1]) << 16 | static_cast<uint16_t>(table[i])));
}

VV_AVX2 __m256i channelAvx2(__m256i y, __m256i term, __m256i dither, int shift, __m256i top) {
  const __m256i v = _mm256_srai_epi16(_mm256_add_epi16(_mm256_add_epi16(y, term), dither), shift);
  return _mm256_min_epi16(_mm256_max_epi16(v, _mm256_setzero_si256()), top);
}

VV_AVX2 void storePixelsAvx2(Pixel16* out, const uint8_t* luma, const Avx2Terms& terms,
                             const Avx2Constants& c, int half) {
  const __m256i raw = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(luma)));
  const __m256i y = _mm256_mulhi_epi16(_mm256_slli_epi16(_mm256_sub_epi16(raw, c.lumaOffset), 7), c.luma);
  const __m256i r = channelAvx2(y, terms.red, c.dither5[half], 7, c.top5);
  const __m256i g = channelAvx2(y, terms.green, c.dither6[half], 6, c.top6);
  const __m256i b = channelAvx2(y, terms.blue, c.dither5[half], 7, c.top5);
  const __m256i packed =
      _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi16(r, 11), _mm256_slli_epi16(g, 5)), b);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), packed);
}

// Rows row and row + 1 (when bottom is not null), which share their chroma, sixteen pixels at
// a time; returns how many pixels of each it did.
__attribute__((target("avx2"))) int convertRowPairAvx2(const Coefficients& k, const YuvPlanes& f, int row,
                                                       int width, Pixel16* top, Pixel16* bottom) {
  const uint8_t* lumaTop = f.luma + static_cast<intptr_t>(row) * f.lumaPitch;
  const uint8_t* lumaBottom = lumaTop + f.lumaPitch;
  const uint8_t* cb = f.blue + static_cast<intptr_t>(row / 2) * f.bluePitch;
  const uint8_t* cr = f.red + static_cast<intptr_t>(row / 2) * f.redPitch;
  const Avx2Constants c{_mm256_set1_epi16(k.lumaOffset),
                        _mm256_set1_epi16(k.luma),
                        _mm256_set1_epi16(128),
                        _mm256_set1_epi16(k.redFromCr),
                        _mm256_set1_epi16(k.greenFromCb),
                        _mm256_set1_epi16(k.greenFromCr),
                        _mm256_set1_epi16(k.blueFromCb),
                        _mm256_set1_epi16(31),
                        _mm256_set1_epi16(63),
                        {ditherAvx2(kDither5, 0), ditherAvx2(kDither5, 1)},
                        {ditherAvx2(kDither6, 0), ditherAvx2(kDither6, 1)}};
  int x = 0;
  for (; x + 16 <= width; x += 16) {
    const __m256i b = chromaAvx2(cb + x / 2, c.chromaMiddle);
    const __m256i r = chromaAvx2(cr + x / 2, c.chromaMiddle);
    const Avx2Terms terms{
        _mm256_mulhi_epi16(r, c.redFromCr),
        _mm256_sub_epi16(_mm256_sub_epi16(_mm256_setzero_si256(), _mm256_mulhi_epi16(b, c.greenFromCb)),
                         _mm256_mulhi_epi16(r, c.greenFromCr)),
        _mm256_mulhi_epi16(b, c.blueFromCb)};
    storePixelsAvx2(top + x, lumaTop + x, terms, c, 0);
    if (bottom) storePixelsAvx2(bottom + x, lumaBottom + x, terms, c, 1);
  }
  return x;
}

ConvertRows chooseRows() {
  if (__builtin_cpu_supports("avx2")) return convertRowPairAvx2;
  return nullptr;
}
#else
ConvertRows chooseRows() {
  return nullptr;
}
#endif

ConvertRows bestRows() {
  static const ConvertRows rows = chooseRows();
  return rows;
}

}  // namespace

bool yuv420HasVectorKernel() {
  return bestRows() != nullptr;
}

void convertYuv420(const YuvPlanes& frame, YuvRange range, const PixelBuffer& destination, YuvKernel kernel) {
  const ConvertRows rows = kernel == YuvKernel::kBest ? bestRows() : nullptr;
  const Coefficients& k = range == YuvRange::kFull ? kFull : kStudio;
  const int width = destination.width;
  const int height = destination.height;
  if (!destination.pixels || width <= 0 || height <= 0) return;
  for (int y = 0; y < height; y += 2) {
    Pixel16* top = destination.row16(y);
    Pixel16* bottom = y + 1 < height ? destination.row16(y + 1) : nullptr;
    const int done = rows ? rows(k, frame, y, width, top, bottom) : 0;
    convertRowPortable(k, frame, y, done, width, top);
    if (bottom) convertRowPortable(k, frame, y + 1, done, width, bottom);
  }
}
