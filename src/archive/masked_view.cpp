/*
 * Draws a rectangle of another image through a one-bit mask and answers hit tests against that
 * mask. load checks the view's record, finds and loads the image it names, and only then selects
 * drawMasked and hitMask, which rely on the image and mask being set. The image object is kept
 * across unload and a later load, and is given back to the archive in the destructor. The record's
 * data has to stay held while the view is loaded, because the mask is read straight from it.
 */
#include "archive/masked_view.h"

#include <algorithm>

#include "archive/archive.h"
#include "archive/archive_tags.h"
#include "archive/sprite_blit.h"

namespace {

constexpr uint32_t kViewGeometryOffset = 8;
constexpr uint32_t kViewRowBytesOffset = 32;
constexpr uint32_t kViewImageNameOffset = 36;
constexpr uint32_t kViewMaskOffset = 52;

// The part of the view's rectangle (unshifted) that the shown image covers; the image's
// pixels exist only there.
struct ViewArea {
  int64_t left, top, right, bottom;  // right and bottom exclusive
};

// Intersects the view's rectangle with the image's, both before the view shift. The sums are
// 64-bit so that large stored coordinates cannot overflow. A view spanning 10 to 50 over an image
// spanning 30 to 90 gives 30 to 50; without overlap, left is not less than right.
ViewArea coveredArea(const MaskedView& view, const SpriteGeometry& g) {
  const SpriteImage& image = *view.image();
  const SpriteGeometry& ig = image.geometry();
  int64_t imageLeft = int64_t{ig.anchorX} + ig.dx + image.offsetX();
  int64_t imageTop = int64_t{ig.anchorY} + ig.dy + image.offsetY();
  int64_t left = int64_t{g.anchorX} + g.dx;
  int64_t top = int64_t{g.anchorY} + g.dy;
  return ViewArea{std::max(left, imageLeft), std::max(top, imageTop),
                  std::min(left + g.width, imageLeft + ig.width),
                  std::min(top + g.height, imageTop + ig.height)};
}

void drawMasked(const SpriteImage& sprite, const PixelBuffer& target, const SpriteGeometry& g) {
  const auto& view = static_cast<const MaskedView&>(sprite);
  const SpriteImage& image = *view.image();
  if (!image.isLoaded()) return;
  ViewArea area = coveredArea(view, g);
  ClippedRect r;
  if (area.left >= area.right || area.top >= area.bottom) return;
  // The view position is added only here, so moving the view changes where it lands on the target,
  // not which part of the image or mask it shows.
  if (!clipToTarget(target, area.left + view.viewX(), area.top + view.viewY(), area.right - area.left,
                    area.bottom - area.top, &r)) {
    return;
  }
  const SpriteGeometry& ig = image.geometry();
  // The covered area's corner is turned into an offset within the image and, below, another within
  // the mask, since the two rectangles may start at different points.
  int64_t imageX = area.left - (int64_t{ig.anchorX} + ig.dx + image.offsetX());
  int64_t imageY = area.top - (int64_t{ig.anchorY} + ig.dy + image.offsetY());
  const uint8_t* pixels = image.pixels() + imageY * ig.width + imageX;
  int32_t maskX = static_cast<int32_t>(area.left - (int64_t{g.anchorX} + g.dx));
  int32_t maskY = static_cast<int32_t>(area.top - (int64_t{g.anchorY} + g.dy));
  blitMasked(target, r, pixels, ig.width, image.palette(), view.mask(), view.maskRowBytes(), maskX, maskY);
}

// A hit where the mask bit is 1, inside the view's unshifted rectangle.
bool hitMask(const SpriteImage& sprite, const SpriteGeometry& g, int32_t x, int32_t y) {
  const auto& view = static_cast<const MaskedView&>(sprite);
  int64_t px = int64_t{x} - (int64_t{g.anchorX} + g.dx);
  int64_t py = int64_t{y} - (int64_t{g.anchorY} + g.dy);
  if (px < 0 || py < 0 || px >= g.width || py >= g.height) return false;
  // Eight pixels share a byte, the leftmost in the highest bit: px 10 reads byte 1 of the row and
  // shifts it right by 5.
  uint8_t byte = view.mask()[py * view.maskRowBytes() + (px >> 3)];
  return (byte >> (7 - (px & 7))) & 1;
}

}  // namespace

MaskedView::MaskedView(const char* entryName, Archive* archive) : SpriteImage(entryName, archive) {}

MaskedView::~MaskedView() {
  if (m_image) m_archive->releaseObject(m_image);
}

void MaskedView::setPosition(int32_t x, int32_t y) {
  m_viewX = x;
  m_viewY = y;
}

void MaskedView::moveBy(int32_t dx, int32_t dy) {
  m_viewX += dx;
  m_viewY += dy;
}

void MaskedView::load() {
  if (isLoaded()) return;
  uint8_t* record = m_archive->entryData(m_entryName, nullptr);
  if (!record) return;
  uint32_t size = m_archive->entrySize(m_entryName);
  // Tested before any field is read; it also keeps size - kViewMaskOffset below from wrapping.
  bool fits = size >= kViewMaskOffset;
  SpriteGeometry g;
  uint32_t rowBytes = 0;
  if (fits) {
    g = readGeometry(record + kViewGeometryOffset);
    rowBytes = loadU32(record + kViewRowBytesOffset);
    // Negative sizes go first, as the casts would make them huge. A width of 20 needs at least 3
    // bytes a row, and with a height of 10 the mask takes 30 bytes, so the entry must have at
    // least 82.
    fits = g.width >= 0 && g.height >= 0 && uint64_t{rowBytes} * 8 >= static_cast<uint64_t>(g.width) &&
           uint64_t{rowBytes} * static_cast<uint64_t>(g.height) <= size - kViewMaskOffset;
  }
  if (fits && !m_image) {
    // Only a plain image can be shown; anything else (another view, itself) is refused.
    char imageName[16];
    copyNameField(imageName, record + kViewImageNameOffset);
    uint32_t tag = m_archive->entryTag(imageName);
    if (tag == kTagImage || tag == kTagBackground || tag == kTagStill)
      m_image = m_archive->objectByName(imageName);
  }
  // From here each early return must give back the data reference taken by entryData above.
  // m_image is kept even if its own load fails, and the next load tries it again without a new
  // lookup.
  if (!fits || !m_image) {
    m_archive->releaseEntryData(m_entryName);
    return;
  }
  m_image->load();
  if (!m_image->isLoaded()) {
    m_archive->releaseEntryData(m_entryName);
    return;
  }
  m_record = record;
  m_geometry = g;
  m_maskRowBytes = rowBytes;
  m_mask = record + kViewMaskOffset;
  selectRoutines(drawMasked, hitMask);
  m_loaded = kLoadedValue;
}

void MaskedView::unload() {
  // The guard keeps a view that is not loaded from unloading an image it did not load; m_image may
  // also still be null then.
  if (!isLoaded()) return;
  m_image->unload();
  SpriteImage::unload();
}
