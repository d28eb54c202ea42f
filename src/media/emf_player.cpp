#include "media/emf_records.h"
#include "media/metafile_canvas.h"
#include "media/metafile_headers.h"
#include "media/metafile_players.h"

namespace {

QRectF box(const int32_t (&sides)[4]) {
  return QRectF(QPointF(sides[0], sides[1]), QPointF(sides[2], sides[3]));
}

// The mapping of the picture frame, given in hundredths of a millimetre and turned into pixels
// of the reference device, onto the whole image; the bounds stand in for a frame of no area.
QTransform frameToImage(const EnhancedMetafileHeader& header, const QImage& image) {
  const QRectF bounds = box(header.bounds);
  QRectF frame = box(header.frame);
  const double devX = header.devicePixels[0], devY = header.devicePixels[1];
  const double mmX = header.deviceMillimetres[0], mmY = header.deviceMillimetres[1];
  if (devX > 0 && devY > 0 && mmX > 0 && mmY > 0) {
    const double sx = devX / (mmX * 100.0);
    const double sy = devY / (mmY * 100.0);
    frame = QRectF(QPointF(frame.left() * sx, frame.top() * sy),
                   QPointF(frame.right() * sx, frame.bottom() * sy));
  } else {
    frame = bounds;
  }
  if (frame.width() <= 0 || frame.height() <= 0) frame = bounds;
  QTransform toImage;
  if (frame.width() > 0 && frame.height() > 0) {
    toImage = QTransform::fromTranslate(-frame.left(), -frame.top()) *
              QTransform::fromScale(image.width() / frame.width(), image.height() / frame.height());
  }
  return toImage;
}

}  // namespace

const char* playEnhancedMetafile(const uint8_t* data, size_t size, QImage* image) {
  if (!image || image->isNull()) return "no image to play onto";
  EnhancedMetafileHeader header;
  if (!data || !readEnhancedMetafileHeader(data, size, &header)) return "shorter than the header record";
  if (!header.plausible()) return "no enhanced metafile header";
  const uint32_t headerSize = header.headerBytes;
  if (headerSize < EnhancedMetafileHeader::kMinimumSize || headerSize > size || headerSize % 4)
    return "header size out of range";
  MetafileCanvas canvas(image, frameToImage(header, *image), header.objectCount);
  size_t at = headerSize;
  while (at + 8 <= size) {
    const emf::Record r{data + at, size - at};
    const uint32_t type = r.u(0);
    const uint32_t length = r.u(4);
    // A record too short to hold itself, of a size that is no multiple of four, or running past
    // the data ends the play.
    if (length < 8) return "a record shorter than its own type and size";
    if (length % 4) return "a record size that is no multiple of four";
    if (length > size - at) return "a record runs past the data";
    if (type == emf::kEof) return nullptr;
    if (!canvas.spendRecord()) return "the drawing budget is spent";
    emf::playRecord(canvas, type, emf::Record{data + at, length});
    at += length;
  }
  return "the data ends before the end-of-file record";
}
