#include "media/still_picture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageIOHandler>
#include <QImageReader>
#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <cstring>

#include "core/safe_file.h"
#include "media/picture_limits.h"

namespace {

// A compressed image larger than this is refused unread; the largest picture allowed compresses
// to far less.
constexpr int64_t kMaxFileBytes = int64_t{1} << 30;
// Qt refuses by default to allocate more than 256 MB for one image, which a picture within the
// game's limits exceeds at 32 bits a pixel.
constexpr int kAllocationLimitMegabytes = static_cast<int>(kMaxPicturePixels * 4 / (1024 * 1024)) + 64;

bool readWholeFile(const char* path, std::vector<uint8_t>* bytes) {
  safe_file::ReadResult file = safe_file::readWhole(path, kMaxFileBytes);
  if (!file.ok || file.bytes.empty()) return false;
  *bytes = std::move(file.bytes);
  return true;
}

uint32_t readU32(const uint8_t* p, bool bigEndian) {
  return bigEndian ? (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3]
                   : (uint32_t{p[3]} << 24) | (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
}

uint16_t readU16(const uint8_t* p, bool bigEndian) {
  return static_cast<uint16_t>(bigEndian ? (p[0] << 8) | p[1] : (p[1] << 8) | p[0]);
}

// The orientation (1 to 8) an EXIF block gives its picture in the first directory; 0 when it
// gives none. The block is laid out as a TIFF file: byte order, the directory's offset, then
// entries of 12 bytes (tag, type, count, value).
int exifOrientation(const uint8_t* exif, size_t size) {
  constexpr uint16_t kOrientationTag = 0x0112;
  constexpr uint16_t kShortType = 3;
  if (size < 8) return 0;
  const bool bigEndian = exif[0] == 'M' && exif[1] == 'M';
  if (!bigEndian && !(exif[0] == 'I' && exif[1] == 'I')) return 0;
  if (readU16(exif + 2, bigEndian) != 42) return 0;
  const uint32_t directory = readU32(exif + 4, bigEndian);
  if (directory > size - 2) return 0;
  const uint32_t entries = readU16(exif + directory, bigEndian);
  for (uint32_t i = 0; i < entries; ++i) {
    const size_t at = directory + 2 + static_cast<size_t>(i) * 12;
    if (at + 12 > size) return 0;
    if (readU16(exif + at, bigEndian) != kOrientationTag) continue;
    if (readU16(exif + at + 2, bigEndian) != kShortType) return 0;
    const int value = readU16(exif + at + 8, bigEndian);
    return value >= 1 && value <= 8 ? value : 0;
  }
  return 0;
}

// The EXIF orientation of a PNG, from its "eXIf" chunk, which Qt's PNG reader passes over.
int pngExifOrientation(const uint8_t* data, size_t size) {
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (size < 8 || std::memcmp(data, kSignature, 8) != 0) return 0;
  size_t at = 8;
  while (at + 8 <= size) {
    const uint32_t length = readU32(data + at, true);
    const uint8_t* type = data + at + 4;
    if (length > size - at - 8) return 0;
    if (std::memcmp(type, "eXIf", 4) == 0) return exifOrientation(data + at + 8, length);
    if (std::memcmp(type, "IDAT", 4) == 0) return 0;
    at += size_t{length} + 12;
  }
  return 0;
}

// Turns the picture upright as EXIF orientation `value` says: mirrored or flipped first, then
// turned a quarter clockwise, as Qt's own readers apply it.
QImage upright(const QImage& image, int value) {
  static const QImageIOHandler::Transformations kTransforms[9] = {
      QImageIOHandler::TransformationNone,     QImageIOHandler::TransformationNone,
      QImageIOHandler::TransformationMirror,   QImageIOHandler::TransformationRotate180,
      QImageIOHandler::TransformationFlip,     QImageIOHandler::TransformationFlipAndRotate90,
      QImageIOHandler::TransformationRotate90, QImageIOHandler::TransformationMirrorAndRotate90,
      QImageIOHandler::TransformationRotate270};
  const QImageIOHandler::Transformations t = kTransforms[value];
  if (t == QImageIOHandler::TransformationNone) return image;
  if (t == QImageIOHandler::TransformationRotate270) return image.transformed(QTransform().rotate(270));
  QImage turned = image.mirrored(t.testFlag(QImageIOHandler::TransformationMirror),
                                 t.testFlag(QImageIOHandler::TransformationFlip));
  if (t.testFlag(QImageIOHandler::TransformationRotate90))
    turned = turned.transformed(QTransform().rotate(90));
  return turned;
}

}  // namespace

void StillPicture::clear() {
  m_decoded.clear();
}

bool StillPicture::load(const char* path) {
  clear();
  m_failure = Failure::kNotPicture;
  std::vector<uint8_t> bytes;
  if (!readWholeFile(path, &bytes)) return false;
  return decode(bytes.data(), bytes.size());
}

bool StillPicture::decode(const uint8_t* data, size_t size) {
  clear();
  m_failure = Failure::kNotPicture;
  if (!data || size == 0 || size > static_cast<size_t>(kMaxFileBytes)) return false;
  static const bool limitSet = [] {
    QImageReader::setAllocationLimit(kAllocationLimitMegabytes);
    return true;
  }();
  (void)limitSet;
  const QByteArray bytes =
      QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  QBuffer device;
  device.setData(bytes);
  if (!device.open(QIODevice::ReadOnly)) return false;
  QImageReader reader(&device);
  reader.setDecideFormatFromContent(true);
  reader.setAutoTransform(true);
  if (!reader.canRead()) return false;
  // The size from the header, before anything is decoded; turned by a quarter it swaps its sides.
  const QSize stated = reader.size();
  // A format that does not tell its size before decoding (an MNG stream) could allocate any size:
  // it is not read.
  if (!stated.isValid()) return false;
  // Qt states a GIF's size from its first frame but decodes onto the whole logical screen, whose
  // sides are the little-endian words at bytes 6 and 8: a few bytes could ask for a gigabyte.
  int64_t width = stated.width(), height = stated.height();
  if (size >= 10 && std::memcmp(data, "GIF8", 4) == 0) {
    width = std::max<int64_t>(width, readU16(data + 6, false));
    height = std::max<int64_t>(height, readU16(data + 8, false));
  }
  if (!pictureSizeAllowed(width, height)) {
    m_failure = Failure::kTooLarge;
    return false;
  }
  QImage image = reader.read();
  if (image.isNull()) return false;
  if (reader.transformation() == QImageIOHandler::TransformationNone) {
    const int orientation = pngExifOrientation(data, size);
    if (orientation > 1) image = upright(image, orientation);
  }
  if (!pictureSizeAllowed(image.width(), image.height())) {
    m_failure = Failure::kTooLarge;
    return false;
  }
  if (image.hasAlphaChannel()) {
    QImage onWhite(image.size(), QImage::Format_RGB16);
    onWhite.fill(Qt::white);
    QPainter painter(&onWhite);
    painter.drawImage(0, 0, image);
    painter.end();
    image = std::move(onWhite);
  } else if (image.format() != QImage::Format_RGB16) {
    image = image.convertToFormat(QImage::Format_RGB16);
  }
  if (image.isNull()) return false;
  m_decoded.allocate(static_cast<uint32_t>(image.width()), static_cast<uint32_t>(image.height()), 0);
  for (uint32_t y = 0; y < m_decoded.height(); ++y) {
    std::memcpy(m_decoded.row(y), image.constScanLine(static_cast<int>(y)),
                static_cast<size_t>(m_decoded.width()) * sizeof(Pixel16));
  }
  m_failure = Failure::kNone;
  return true;
}
