/*
 * Shows a palette image straight from its archive entry, without copying the pixels. Loading
 * checks the record, points geometry, palette and pixels into it, and picks a draw and a hit
 * routine by the record's tag. Drawing and hit testing then go through those two pointers, and
 * both add the sprite's offset to the anchor and edge. Unloading gives the record back and
 * restores the routines that do nothing.
 */
#include "archive/sprite_image.h"

#include <cstdio>

#include "archive/archive.h"
#include "archive/archive_tags.h"
#include "archive/sprite_blit.h"

namespace sprite_routines {

void drawNothing(const SpriteImage&, const PixelBuffer&, const SpriteGeometry&) {}

bool hitNothing(const SpriteImage&, const SpriteGeometry&, int32_t, int32_t) {
  return false;
}

namespace {

using Blit = void (*)(const PixelBuffer&, const ClippedRect&, const uint8_t*, int32_t, const Pixel16*);

// Places the sprite's rectangle at its anchor and offset, clips it to the target and blits what
// is left.
template <Blit blit>
void drawClipped(const SpriteImage& sprite, const PixelBuffer& target, const SpriteGeometry& g) {
  ClippedRect r;
  if (!clipToTarget(target, int64_t{g.anchorX} + g.dx + sprite.offsetX(),
                    int64_t{g.anchorY} + g.dy + sprite.offsetY(), g.width, g.height, &r)) {
    return;
  }
  // Rows are packed without padding, so the width is also the row length. Pixels come from the
  // sprite but the size from g, so g must keep the loaded record's width and height.
  blit(target, r, sprite.pixels(), g.width, sprite.palette());
}

}  // namespace

void drawOpaque(const SpriteImage& sprite, const PixelBuffer& target, const SpriteGeometry& g) {
  drawClipped<blitOpaque>(sprite, target, g);
}

void drawTransparent(const SpriteImage& sprite, const PixelBuffer& target, const SpriteGeometry& g) {
  drawClipped<blitTransparent>(sprite, target, g);
}

namespace {

// The pixel index under (x, y), or -1 outside the image's rectangle.
int64_t pixelIndexAt(const SpriteImage& sprite, const SpriteGeometry& g, int32_t x, int32_t y) {
  // The same sum as in drawClipped, so a hit matches what is on screen; widened so that extreme
  // archive values cannot overflow.
  int64_t px = int64_t{x} - (int64_t{g.anchorX} + g.dx + sprite.offsetX());
  int64_t py = int64_t{y} - (int64_t{g.anchorY} + g.dy + sprite.offsetY());
  if (px < 0 || py < 0 || px >= g.width || py >= g.height) return -1;
  return py * g.width + px;
}

}  // namespace

bool hitRectangle(const SpriteImage& sprite, const SpriteGeometry& g, int32_t x, int32_t y) {
  return pixelIndexAt(sprite, g, x, y) >= 0;
}

bool hitTransparent(const SpriteImage& sprite, const SpriteGeometry& g, int32_t x, int32_t y) {
  int64_t i = pixelIndexAt(sprite, g, x, y);
  // Uses the same zero test as blitTransparent: a point on a see-through pixel misses.
  return i >= 0 && sprite.palette()[sprite.pixels()[i]] != 0;
}

}  // namespace sprite_routines

SpriteImage::SpriteImage(const char* entryName, Archive* archive)
    : m_archive(archive),
      m_drawRoutine(sprite_routines::drawNothing),
      m_hitRoutine(sprite_routines::hitNothing) {
  // Names longer than 15 characters are cut to fit, and the terminator is always written.
  std::snprintf(m_archiveName, sizeof m_archiveName, "%s", archive->name());
  std::snprintf(m_entryName, sizeof m_entryName, "%s", entryName);
}

SpriteImage::~SpriteImage() = default;

uint32_t SpriteImage::baseMessage(uint32_t code, int32_t value) {
  switch (code) {
    case sprite_message::kShow:
      // A virtual call, so a derived sprite's own load runs.
      load();
      return 0;
    case sprite_message::kHide:
      unload();
      return 0;
    case sprite_message::kSetZPlace:
      m_zPlace = static_cast<uint32_t>(value);
      return 0;
    case sprite_message::kGetZPlace:
      return m_zPlace;
    default:
      return 0;
  }
}

uint32_t SpriteImage::message(uint32_t code, int32_t value) {
  return baseMessage(code, value);
}

void SpriteImage::drawAt(const PixelBuffer& target, int32_t x, int32_t y) {
  if (!isLoaded()) return;
  SpriteGeometry g = m_geometry;
  // Takes dx out in advance because the draw routine adds it back: x 50 with dx -8 gives anchor
  // 58, and 58 - 8 is 50. Only the copy changes, so draw still uses the record's own place.
  g.anchorX = static_cast<int32_t>(int64_t{x} - g.dx);
  g.anchorY = static_cast<int32_t>(int64_t{y} - g.dy);
  m_drawRoutine(*this, target, g);
}

void SpriteImage::draw(const PixelBuffer& target) {
  if (isLoaded()) m_drawRoutine(*this, target, m_geometry);
}

SpriteImage* SpriteImage::hitTest(int32_t x, int32_t y) {
  if (!isLoaded()) return nullptr;
  return m_hitRoutine(*this, m_geometry, x, y) ? this : nullptr;
}

void SpriteImage::setPosition(int32_t x, int32_t y) {
  m_offsetX = x;
  m_offsetY = y;
}

void SpriteImage::moveBy(int32_t dx, int32_t dy) {
  m_offsetX += dx;
  m_offsetY += dy;
}

void SpriteImage::selectRoutines(SpriteDrawRoutine drawRoutine, SpriteHitRoutine hitRoutine) {
  m_drawRoutine = drawRoutine;
  m_hitRoutine = hitRoutine;
}

void SpriteImage::resetRoutines() {
  selectRoutines(sprite_routines::drawNothing, sprite_routines::hitNothing);
}

void SpriteImage::showRecord(const uint8_t* record) {
  // Nothing is copied but the geometry: the record must stay in memory for as long as the sprite
  // is loaded.
  m_geometry = readGeometry(record + kImageGeometryOffset);
  m_palette = reinterpret_cast<const Pixel16*>(record + kImagePaletteOffset);
  m_pixels = record + kImagePixelsOffset;
}

void SpriteImage::load() {
  if (isLoaded()) return;
  uint8_t* record = m_archive->entryData(m_entryName, nullptr);
  if (!record) return;
  // A record too short for the pixels its geometry promises is refused: it stays unloaded.
  if (!imageRecordFits(record, m_archive->entrySize(m_entryName))) {
    // Balances the entryData call above, since unload does nothing for a sprite that never became
    // loaded.
    m_archive->releaseEntryData(m_entryName);
    return;
  }
  m_record = record;
  showRecord(record);
  uint32_t tag = loadU32(record);
  if (tag == kTagImage) {
    selectRoutines(sprite_routines::drawTransparent, sprite_routines::hitTransparent);
  } else if (tag == kTagBackground || tag == kTagStill) {
    selectRoutines(sprite_routines::drawOpaque, sprite_routines::hitRectangle);
  } else {
    // An unknown tag still counts as loaded, but it draws nothing and is never hit.
    resetRoutines();
  }
  m_loaded = kLoadedValue;
}

void SpriteImage::unload() {
  if (!isLoaded()) return;
  m_archive->releaseEntryData(m_entryName);
  m_record = nullptr;
  m_loaded = 0;
  // Palette and pixels keep their old addresses after this, so they may be used only while
  // isLoaded is true.
  resetRoutines();
}
