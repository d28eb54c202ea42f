#include "media/metafile_picture.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "core/safe_file.h"
#include "media/metafile_headers.h"
#include "media/metafile_players.h"
#include "media/picture_scaling.h"

namespace {

// An enhanced metafile shorter than this is refused, whatever its header says.
constexpr size_t kEmfHeaderRead = 100;
// Larger renderings are refused, as a display refuses surfaces it cannot make.
constexpr int64_t kMaxSide = 4096;
// A metafile's records draw into a picture of at most kMaxSide squared; even one that carries
// that whole picture as a 24-bit bitmap record holds under 64 MiB. Larger files (or endless ones
// such as /dev/zero) are refused before they are read.
constexpr uint64_t kMaxFileBytes = 64ull * 1024 * 1024;

bool refuse(std::string* reason, const char* why) {
  if (reason) *reason = why;
  return false;
}

std::vector<uint8_t> readWholeFile(const char* path, bool* ok, std::string* reason) {
  safe_file::ReadResult file = safe_file::readWhole(path, kMaxFileBytes);
  *ok = file.ok;
  if (!file.ok && reason) *reason = file.reason.empty() ? "the file cannot be read" : file.reason;
  return std::move(file.bytes);
}

// The rendering size of a picture whose header asks for width x height pixels: that size when
// it is within the limit, else the largest size within it of the same proportions. False for a
// size of no pixels.
bool renderingSize(double width, double height, int64_t* outWidth, int64_t* outHeight) {
  if (!(width >= 1 && height >= 1)) return false;
  const double scale = std::min(1.0, static_cast<double>(kMaxSide) / std::max(width, height));
  *outWidth = std::clamp<int64_t>(static_cast<int64_t>(width * scale + (scale < 1 ? 0.5 : 0.0)), 1, kMaxSide);
  *outHeight =
      std::clamp<int64_t>(static_cast<int64_t>(height * scale + (scale < 1 ? 0.5 : 0.0)), 1, kMaxSide);
  return true;
}

void toPixels(const QImage& rendered, const PixelBuffer& out) {
  for (int y = 0; y < out.height; ++y) {
    const auto* in = reinterpret_cast<const QRgb*>(rendered.constScanLine(y));
    Pixel16* row = out.row16(y);
    for (int x = 0; x < out.width; ++x)
      row[x] = pixelFromChannels(qRed(in[x]), qGreen(in[x]), qBlue(in[x]));
  }
}

}  // namespace

void MetafilePicture::release() {
  m_pixels.clear();
  m_pixels.shrink_to_fit();
  m_image = PixelBuffer{};
  m_width = 0;
  m_height = 0;
  m_playStop = nullptr;
}

bool MetafilePicture::allocate(int64_t width, int64_t height) {
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return false;
  m_width = static_cast<uint32_t>(width);
  m_height = static_cast<uint32_t>(height);
  m_pixels.assign(static_cast<size_t>(width * height), kWhite);
  m_image.pixels = reinterpret_cast<uint8_t*>(m_pixels.data());
  m_image.width = static_cast<int32_t>(width);
  m_image.height = static_cast<int32_t>(height);
  m_image.pitch = static_cast<int32_t>(width * 2);
  return true;
}

template <typename Play>
bool MetafilePicture::render(double width, double height, std::string* reason, Play play) {
  int64_t renderWidth = 0;
  int64_t renderHeight = 0;
  if (!renderingSize(width, height, &renderWidth, &renderHeight))
    return refuse(reason, "a picture of no pixels");
  if (!allocate(renderWidth, renderHeight)) return refuse(reason, "a rendering size out of range");
  QImage rendered(m_image.width, m_image.height, QImage::Format_RGB32);
  if (rendered.isNull()) {
    release();
    return refuse(reason, "no memory for the rendering");
  }
  rendered.fill(Qt::white);
  m_playStop = play(&rendered);
  toPixels(rendered, m_image);
  return true;
}

bool MetafilePicture::loadWmf(const char* path, int32_t defaultWidth, int32_t defaultHeight,
                              std::string* reason) {
  release();
  bool ok = false;
  const std::vector<uint8_t> bytes = readWholeFile(path, &ok, reason);
  return ok && loadWmfBytes(bytes.data(), bytes.size(), defaultWidth, defaultHeight, reason);
}

bool MetafilePicture::loadWmfBytes(const uint8_t* data, size_t size, int32_t defaultWidth,
                                   int32_t defaultHeight, std::string* reason) {
  release();
  if (!data || size < PlaceableHeader::kSize) return refuse(reason, "shorter than a metafile header");
  size_t start = 0;
  double width = defaultWidth;
  double height = defaultHeight;
  QRectF window(0, 0, defaultWidth, defaultHeight);
  PlaceableHeader placeable;
  if (readPlaceableHeader(data, size, &placeable) && placeable.magic == PlaceableHeader::kMagic) {
    const int16_t left = placeable.left, top = placeable.top, right = placeable.right,
                  bottom = placeable.bottom;
    const uint16_t inch = placeable.unitsPerInch == 0 ? 96 : placeable.unitsPerInch;
    width = std::trunc((right - left) * 96.0 / inch + 0.5);
    height = std::trunc((bottom - top) * 96.0 / inch + 0.5);
    window = QRectF(left, top, right - left, bottom - top);
    start = PlaceableHeader::kSize;
  }
  const uint8_t* header = data + start;
  WindowsMetafileHeader standard;
  if (!readWindowsMetafileHeader(header, size - start, &standard))
    return refuse(reason, "no standard header after the placeable one");
  if (!standard.plausible()) return refuse(reason, "no Windows metafile header");
  // The standard header counts the whole metafile in 16-bit words. Some writers count the
  // placeable header in as well, so the count runs past the file: records that reach their
  // end-of-file record within the file are whole all the same; without one it is a short read.
  uint64_t bytes = static_cast<uint64_t>(standard.totalWords) * 2;
  if (bytes < WindowsMetafileHeader::kSize || bytes > size - start)
    bytes = windowsMetafileEnd(header, size - start);
  if (bytes == 0) return refuse(reason, "the records run past the file before an end-of-file record");
  return render(width, height, reason, [&](QImage* rendered) {
    return playWindowsMetafile(header, static_cast<size_t>(bytes), rendered, window);
  });
}

bool MetafilePicture::loadEmf(const char* path, std::string* reason) {
  release();
  bool ok = false;
  const std::vector<uint8_t> bytes = readWholeFile(path, &ok, reason);
  return ok && loadEmfBytes(bytes.data(), bytes.size(), reason);
}

bool MetafilePicture::loadEmfBytes(const uint8_t* data, size_t size, std::string* reason) {
  release();
  EnhancedMetafileHeader header;
  if (!data || size < kEmfHeaderRead || !readEnhancedMetafileHeader(data, size, &header))
    return refuse(reason, "shorter than an enhanced metafile header");
  double width = static_cast<double>(header.bounds[2]) - header.bounds[0];
  double height = static_cast<double>(header.bounds[3]) - header.bounds[1];
  const uint32_t total = header.totalBytes;
  if (total < kEmfHeaderRead || total > size) return refuse(reason, "a file size in the header out of range");
  if (!header.plausible()) return refuse(reason, "no enhanced metafile header");
  if (width > kMaxSide || height > kMaxSide) {
    // The bounds count pixels of the device the picture was made for, which for some writers
    // is a printer of 1200 dots an inch: past the limit, the frame (hundredths of a millimetre)
    // at the 96 pixels an inch of a screen gives the size it was drawn at.
    const double frameWidth = static_cast<double>(header.frame[2]) - header.frame[0];
    const double frameHeight = static_cast<double>(header.frame[3]) - header.frame[1];
    if (frameWidth > 0 && frameHeight > 0) {
      width = std::trunc(frameWidth * 96.0 / 2540.0 + 0.5);
      height = std::trunc(frameHeight * 96.0 / 2540.0 + 0.5);
    }
  }
  return render(width, height, reason,
                [&](QImage* rendered) { return playEnhancedMetafile(data, total, rendered); });
}

void MetafilePicture::drawInto(const PixelBuffer& target) const {
  if (!m_pixels.empty()) pixels::scale(target, m_image, m_scaleColumns);
}

void MetafilePicture::drawPreview(uint8_t* dib) const {
  if (!m_pixels.empty()) drawPreviewBitmap(dib, m_image);
}
