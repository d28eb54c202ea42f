/*
 * Shows one sprite image from an archive as a still picture. Preparing loads the image and draws
 * it into a 16-bit frame of its own size; drawing renders it there again, then scales the frame
 * onto the target. A null pixel pointer marks an unprepared frame, and drawing then does nothing.
 */
#include "media/archive_picture.h"

#include "archive/archive.h"
#include "archive/sprite_image.h"
#include "media/picture_scaling.h"

namespace {
constexpr int32_t kMaxSide = 4096;
}

ArchivePicture::ArchivePicture(std::unique_ptr<Archive> archive, SpriteImage* image)
    : m_archive(std::move(archive)), m_image(image) {}

ArchivePicture::~ArchivePicture() {
  release();
  // The image goes back while its archive still exists, so this precedes the reset.
  if (m_image && m_archive) m_archive->releaseObject(m_image);
  m_image = nullptr;
  m_archive.reset();
}

bool ArchivePicture::prepare() {
  if (!m_image) return false;
  if (!m_image->isLoaded()) {
    m_image->load();
    if (!m_image->isLoaded()) return false;
    const SpriteGeometry& g = m_image->geometry();
    if (g.width <= 0 || g.height <= 0 || g.width > kMaxSide || g.height > kMaxSide) {
      m_image->unload();
      return false;
    }
    m_width = static_cast<uint32_t>(g.width);
    m_height = static_cast<uint32_t>(g.height);
    // Pads rows to 4 bytes: width 3 needs 6 bytes and gets 8, four pixels.
    const uint32_t pitch = (m_width * 2 + 3) / 4 * 4;
    m_framePixels.assign(static_cast<size_t>(pitch / 2) * m_height, kBlack);
    m_frame.pixels = reinterpret_cast<uint8_t*>(m_framePixels.data());
    m_frame.width = static_cast<int32_t>(m_width);
    m_frame.height = static_cast<int32_t>(m_height);
    m_frame.pitch = static_cast<int32_t>(pitch);
    // The frame holds the picture from the start, so a preview before the first tick shows it.
    m_image->draw(m_frame);
  }
  return true;
}

void ArchivePicture::release() {
  if (m_image && m_image->isLoaded()) {
    m_image->unload();
    m_framePixels.clear();
    m_framePixels.shrink_to_fit();
    // Clears the pointer into the storage just given up, which the drawing methods test.
    m_frame = PixelBuffer{};
  }
}

void ArchivePicture::drawInto(const PixelBuffer& target) {
  if (!m_frame.pixels || !m_image) return;
  m_image->draw(m_frame);
  pixels::scale(target, m_frame, m_scaleColumns);
}

void ArchivePicture::drawPreview(uint8_t* dib) const {
  if (m_frame.pixels) drawPreviewBitmap(dib, m_frame);
}
