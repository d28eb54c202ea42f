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
#include <span>

#include "core/byte_reader.h"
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

// The orientation (1 to 8) an EXIF block gives its picture in the first directory; 0 when it
// gives none. The block is laid out as a TIFF file: byte order, the directory's offset, then
// entries of 12 bytes (tag, type, count, value).
int exifOrientation(std::span<const uint8_t> exif) {
  constexpr uint16_t kOrientationTag = 0x0112;
  constexpr uint16_t kShortType = 3;
  ByteReader in(exif);
  const std::span<const uint8_t> order = in.view(2);
  if (order.empty()) return 0;
  if (order[0] == 'M' && order[1] == 'M') {
    in.setOrder(ByteOrder::kBig);
  } else if (order[0] != 'I' || order[1] != 'I') {
    return 0;
  }
  if (in.u16() != 42) return 0;
  in.seek(in.u32());
  const uint32_t entries = in.u16();
  for (uint32_t i = 0; i < entries && !in.failed(); ++i) {
    const uint16_t tag = in.u16();
    const uint16_t type = in.u16();
    in.skip(4);  // the count
    const uint16_t value = in.u16();
    in.skip(2);
    if (in.failed()) return 0;
    if (tag != kOrientationTag) continue;
    if (type != kShortType) return 0;
    return value >= 1 && value <= 8 ? value : 0;
  }
  return 0;
}

// The EXIF orientation of a PNG, from its "eXIf" chunk, which Qt's PNG reader passes over.
int pngExifOrientation(const uint8_t* data, size_t size) {
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  ByteReader in(data, size);
  in.setOrder(ByteOrder::kBig);
  const std::span<const uint8_t> signature = in.view(8);
  if (signature.empty() || std::memcmp(signature.data(), kSignature, 8) != 0) return 0;
  while (in.has(8)) {
    const uint32_t length = in.u32();
    const std::span<const uint8_t> type = in.view(4);
    const std::span<const uint8_t> chunk = in.view(length);
    if (in.failed()) return 0;
    if (std::memcmp(type.data(), "eXIf", 4) == 0) return exifOrientation(chunk);
    if (std::memcmp(type.data(), "IDAT", 4) == 0) return 0;
    in.skip(4);  // the check sum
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

bool StillPicture::refuseTooLarge(const char* reason) {
  m_failure = Failure::kTooLarge;
  return refuse(reason);
}

bool StillPicture::load(const char* path) {
  m_failure = Failure::kNotPicture;
  std::vector<uint8_t> bytes;
  if (!readWholeFile(path, &bytes)) return refuse("unreadable, empty or too large a file");
  return decode(bytes.data(), bytes.size());
}

bool StillPicture::decode(const uint8_t* data, size_t size) {
  m_decoded.clear();
  m_failure = Failure::kNotPicture;
  if (!data || size == 0) return refuse("no bytes");
  if (size > static_cast<size_t>(kMaxFileBytes)) return refuse("larger than any picture file");
  static const bool limitSet = [] {
    QImageReader::setAllocationLimit(kAllocationLimitMegabytes);
    return true;
  }();
  (void)limitSet;
  const QByteArray bytes =
      QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  QBuffer device;
  device.setData(bytes);
  if (!device.open(QIODevice::ReadOnly)) return refuse("the bytes could not be opened");
  QImageReader reader(&device);
  reader.setDecideFormatFromContent(true);
  reader.setAutoTransform(true);
  if (!reader.canRead()) return refuse("no picture format reads it");
  // The size from the header, before anything is decoded; turned by a quarter it swaps its sides.
  const QSize stated = reader.size();
  // A format that does not tell its size before decoding (an MNG stream) could allocate any size:
  // it is not read.
  if (!stated.isValid()) return refuse("no size stated before the pixels");
  // Qt states a GIF's size from its first frame but decodes onto the whole logical screen, whose
  // sides are the little-endian words at bytes 6 and 8: a few bytes could ask for a gigabyte.
  int64_t width = stated.width(), height = stated.height();
  if (size >= 10 && std::memcmp(data, "GIF8", 4) == 0) {
    width = std::max<int64_t>(width, loadU16(data + 6));
    height = std::max<int64_t>(height, loadU16(data + 8));
  }
  if (!pictureSizeAllowed(width, height)) return refuseTooLarge("larger than the game cuts");
  QImage image = reader.read();
  if (image.isNull()) return refuse("the pixels do not decode");
  if (reader.transformation() == QImageIOHandler::TransformationNone) {
    const int orientation = pngExifOrientation(data, size);
    if (orientation > 1) image = upright(image, orientation);
  }
  if (!pictureSizeAllowed(image.width(), image.height()))
    return refuseTooLarge("decodes larger than the game cuts");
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
  if (image.isNull()) return refuse("no memory to convert the pixels");
  m_decoded.allocate(static_cast<uint32_t>(image.width()), static_cast<uint32_t>(image.height()), 0);
  for (uint32_t y = 0; y < m_decoded.height(); ++y) {
    std::memcpy(m_decoded.row(y), image.constScanLine(static_cast<int>(y)),
                static_cast<size_t>(m_decoded.width()) * sizeof(Pixel16));
  }
  m_failure = Failure::kNone;
  m_reason = "";
  return true;
}
