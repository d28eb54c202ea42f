/*
 * Turns the bytes of a saved puzzle or a scene archive into a QImage. kindOf() tells from the
 * first bytes which of the two readers applies, and fitted() then brings the result to the asked
 * size. Both readers check the dimensions before they touch pixels and end in copyRgb565(), so the
 * image they return does not depend on the buffers they decoded into. Failure travels as a null
 * image, which fitted() passes on, so a caller need test only the last result.
 */
#include "thumbnailer/thumbnail_maker.h"

#include <cstring>
#include <vector>

#include "media/scene_archive.h"
#include "saves/packed_file_stream.h"
#include "saves/saved_puzzle_reader.h"

namespace thumbnail {

namespace {

constexpr uint8_t kBlockHeader[4] = {0x00, 0x00, 0x01, 0x00};  // 65 536, little-endian
constexpr uint8_t kSceneHeader[8] = {'0', 'c', 'r', 'a', 0x20, 0x00, 0x00, 0x00};

// Copies 16-bit 5-6-5 rows, which QImage's RGB16 lays out the same way, into an image of its own.
QImage copyRgb565(const uint8_t* pixels, int width, int height, int pitch) {
  QImage image(width, height, QImage::Format_RGB16);
  if (image.isNull()) return {};
  // Rows are copied one by one because the two pitches can differ: QImage aligns scan lines to
  // four bytes, so a row 5 pixels wide holds 10 bytes of pixels but takes 12.
  for (int y = 0; y < height; ++y)
    std::memcpy(image.scanLine(y), pixels + static_cast<size_t>(y) * pitch, static_cast<size_t>(width) * 2);
  return image;
}

}  // namespace

Kind kindOf(const uint8_t* head, size_t size) {
  if (size >= sizeof kSceneHeader && std::memcmp(head, kSceneHeader, sizeof kSceneHeader) == 0)
    return Kind::Scene;
  if (size >= PackedFileStream::kHeaderSize && std::memcmp(head, kBlockHeader, sizeof kBlockHeader) == 0)
    return Kind::SavedPuzzle;
  return Kind::Unknown;
}

QImage savedPuzzlePicture(ByteSource& packed) {
  SavedPreview preview;
  if (!readSavedPreview(packed, preview)) return {};
  const uint64_t width = preview.thumbnailWidth;
  const uint64_t height = preview.thumbnailHeight;
  const uint64_t pitch = preview.thumbnailPitch;
  // The pitch counts bytes, two to a pixel: a 200 x 150 picture needs a pitch of at least 400 and,
  // at that pitch, 60,000 bytes. Without this check the row copy could read past the end of the
  // stored thumbnail.
  if (width == 0 || height == 0 || pitch < 2 * width || preview.thumbnail.size() < pitch * height) return {};
  return copyRgb565(preview.thumbnail.data(), static_cast<int>(width), static_cast<int>(height),
                    static_cast<int>(pitch));
}

QImage sceneFirstFrame(const uint8_t* data, uint32_t size) {
  SceneArchiveOpening opening;
  // Muted and still: a thumbnail makes no sound and shows the scene as it begins.
  if (!openSceneArchiveBytes(data, size, 1, false, &opening)) return {};
  const uint32_t width = opening.scene ? opening.scene->frameWidth() : opening.width;
  const uint32_t height = opening.scene ? opening.scene->frameHeight() : opening.height;
  // The limit also bounds the buffer below, to 4096 * 4096 * 2 bytes or 32 MiB, and keeps the
  // casts to int32_t in range.
  if (width == 0 || height == 0 || width > kMaxFrameSide || height > kMaxFrameSide) return {};

  // Zero-filled, so pixels that the drawing leaves alone come out black.
  std::vector<uint16_t> pixels(static_cast<size_t>(width) * height, 0);
  PixelBuffer target;
  target.pixels = reinterpret_cast<uint8_t*>(pixels.data());
  target.width = static_cast<int32_t>(width);
  target.height = static_cast<int32_t>(height);
  target.pitch = static_cast<int32_t>(width * 2);
  if (opening.scene) {
    opening.scene->draw(target);
  } else if (opening.picture) {
    opening.picture->drawInto(target);
  } else {
    return {};
  }
  // The target points into the local vector, which ends with this call, so the image must take a
  // copy.
  return copyRgb565(target.pixels, target.width, target.height, target.pitch);
}

QImage fitted(const QImage& picture, int size) {
  // Smaller pictures are enlarged as well: 200 x 150 at size 256 becomes 256 x 192.
  if (picture.isNull() || size <= 0 || size > kMaxSize) return {};
  return picture.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

}  // namespace thumbnail
