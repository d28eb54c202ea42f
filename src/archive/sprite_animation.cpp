/*
 * Plays a sequence of image records from an archive entry, reading and unpacking a frame the first
 * time it is wanted. Preparing borrows the entry's record and sizes one slot per table row;
 * loadFrame fills a slot, and showFrame points the inherited geometry, palette and pixels into it.
 * Stepping works out the next index from the cycle mode and hands it to setFrame, which does
 * nothing until load has succeeded. Unloading drops the buffers and returns the record.
 */
#include "archive/sprite_animation.h"

#include <algorithm>
#include <new>

#include "archive/archive.h"

namespace {

constexpr uint32_t kAnimationTableOffset = 12;
constexpr uint32_t kFrameTableEntrySize = 12;

}  // namespace

SpriteAnimation::SpriteAnimation(const char* entryName, Archive* archive) : SpriteImage(entryName, archive) {
  if (archive->hasEntry(entryName)) {
    uint32_t size = archive->entrySize(entryName);
    // An estimate from the entry size, replaced by the stored count in readTables: 48 bytes give
    // (48 - 12) / 12 = 3 frames.
    m_frameCount = size >= kAnimationTableOffset ? (size - kAnimationTableOffset) / kFrameTableEntrySize : 0;
  } else {
    m_frameCount = 1;
  }
}

SpriteAnimation::~SpriteAnimation() = default;

uint32_t SpriteAnimation::animationMessage(uint32_t code, int32_t value) {
  switch (code) {
    case sprite_message::kNext:
      stepFrame();
      return 0;
    case sprite_message::kStep:
      // Both sides are widened because mixing int32_t with uint32_t would turn a negative step
      // into a large positive one. With 4 frames, -5 becomes -1.
      if (m_frameCount > 0) m_step = static_cast<int32_t>(int64_t{value} % int64_t{m_frameCount});
      return 0;
    case sprite_message::kFaze:
      setFrame(value);
      return 0;
    case sprite_message::kCycle:
      m_cycleMode = static_cast<uint32_t>(value);
      return 0;
    case sprite_message::kFrameGet:
      return static_cast<uint32_t>(m_currentFrame);
    default:
      return baseMessage(code, value);
  }
}

uint32_t SpriteAnimation::message(uint32_t code, int32_t value) {
  return animationMessage(code, value);
}

bool SpriteAnimation::readTables(const uint8_t* record, uint32_t size) {
  if (size < kAnimationTableOffset) return false;
  uint32_t count = loadU32(record + 8);
  // The product is taken in 64 bits so a huge count cannot wrap and pass; the check above keeps
  // the subtraction from going below zero.
  if (static_cast<uint64_t>(count) * kFrameTableEntrySize > size - kAnimationTableOffset) return false;
  m_frameCount = count;
  m_frameTable = record + kAnimationTableOffset;
  return true;
}

bool SpriteAnimation::prepareRecord() {
  if (m_prepared) return true;
  uint8_t* record = m_archive->entryData(m_entryName, nullptr);
  if (!record) return false;
  if (!readTables(record, m_archive->entrySize(m_entryName))) {
    m_archive->releaseEntryData(m_entryName);
    return false;
  }
  m_record = record;
  // Frame buffers are allocated when a frame is first read, after its size has been checked
  // against the archive.
  m_frames.clear();
  m_frames.resize(m_frameCount);
  m_prepared = true;
  return true;
}

bool SpriteAnimation::prepare() {
  return prepareRecord();
}

int32_t SpriteAnimation::clampFrame(int64_t index) const {
  // With no frames the upper bound would be -1, below the lower one, which std::clamp does not
  // allow.
  if (m_frameCount == 0) return 0;
  return static_cast<int32_t>(std::clamp<int64_t>(index, 0, int64_t{m_frameCount} - 1));
}

bool SpriteAnimation::loadFrame(int32_t index) {
  if (!prepare() || m_frameCount == 0) return false;
  int32_t i = clampFrame(index);
  FrameSlot& slot = m_frames[static_cast<size_t>(i)];
  if (slot.state == kLoadedValue) return true;
  const uint8_t* entry = m_frameTable + static_cast<size_t>(i) * kFrameTableEntrySize;
  uint32_t offset = loadU32(entry);
  uint32_t unpacked = loadU32(entry + 4);
  uint32_t packed = loadU32(entry + 8);
  if (!slot.data) {
    // Checked before allocating, so a damaged table cannot ask for a huge buffer.
    if (!m_archive->blockFits(offset, unpacked, packed)) return false;
    slot.data.reset(new (std::nothrow) uint8_t[unpacked == 0 ? 1 : unpacked]());
    if (!slot.data) return false;
    slot.size = unpacked;
  }
  if (slot.size != unpacked) return false;
  if (m_archive->readBlock(offset, slot.data.get(), unpacked, packed) != unpacked) return false;
  if (!imageRecordFits(slot.data.get(), unpacked)) return false;
  // Set last: a frame that failed to read or validate is tried again on the next call, reusing its
  // buffer.
  slot.state = kLoadedValue;
  return true;
}

bool SpriteAnimation::showFrame(int32_t index) {
  // On failure the previous frame and its index stay in place.
  if (!loadFrame(index)) return false;
  showRecord(m_frames[static_cast<size_t>(index)].data.get());
  m_currentFrame = index;
  return true;
}

void SpriteAnimation::load() {
  if (isLoaded()) return;
  const bool wasPrepared = m_prepared;
  if (!prepare()) return;
  // Preparing may have changed the frame count, so the remembered index is fitted to it again.
  m_currentFrame = clampFrame(m_currentFrame);
  if (!showFrame(m_currentFrame)) {
    // Nothing to show: the record is given back unless someone prepared it before.
    if (!wasPrepared) freeFrames();
    return;
  }
  selectRoutines(sprite_routines::drawTransparent, sprite_routines::hitTransparent);
  m_loaded = kLoadedValue;
}

void SpriteAnimation::setFrame(int32_t index) {
  if (index == m_currentFrame || !isLoaded()) return;
  showFrame(clampFrame(index));
}

void SpriteAnimation::stepFrame() {
  if (!isLoaded()) return;
  const int64_t count = m_frameCount;
  int64_t next = int64_t{m_currentFrame} + m_step;
  switch (m_cycleMode) {
    case 0:  // hold; a next equal to the count is clamped by setFrame
      if (next > count) next = count - 1;
      if (next < 0) next = 0;
      break;
    case 1:  // wrap
      if (next >= count) next -= count;
      if (next < 0) next += count;
      break;
    case 2:  // bounce: the turning frame shows twice at the top, once at the bottom
      if (next >= count) {
        // With 4 frames, going from 3 by 1 gives 4, and 8 - 4 is 4, which setFrame clamps to 3, so
        // frame 3 stays for a second step before 2 follows.
        next = 2 * count - next;
        m_step = -m_step;
      } else if (next < 0) {
        next = -next;
        m_step = -m_step;
      }
      break;
    case 4:  // walk: past the last frame the figure goes on from where that frame stood
      if (next == count) {
        int64_t ax = int64_t{m_geometry.anchorX} + m_geometry.dx;
        int64_t ay = int64_t{m_geometry.anchorY} + m_geometry.dy;
        // Must sit between the two position readings, since showing frame 0 replaces m_geometry.
        // If the last frame stood at 130 and frame 0 stands at 100, the offset grows by 30; the
        // step then ends on frame 1.
        setFrame(0);
        int64_t bx = int64_t{m_geometry.anchorX} + m_geometry.dx;
        int64_t by = int64_t{m_geometry.anchorY} + m_geometry.dy;
        m_offsetX = static_cast<int32_t>(m_offsetX + (ax - bx));
        m_offsetY = static_cast<int32_t>(m_offsetY + (ay - by));
        next = 1;
      }
      break;
    default:  // none: setFrame clamps
      break;
  }
  setFrame(static_cast<int32_t>(std::clamp<int64_t>(next, INT32_MIN, INT32_MAX)));
}

void SpriteAnimation::freeFrames() {
  m_frames.clear();
  m_frames.shrink_to_fit();
  // Tested before the flag is cleared, so the release matches the one entryData call in
  // prepareRecord.
  if (m_prepared) m_archive->releaseEntryData(m_entryName);
  m_prepared = false;
  m_record = nullptr;
  m_frameTable = nullptr;
  m_frameCount = 0;
  forgetTables();
}

void SpriteAnimation::unload() {
  // Runs before the loaded check because an animation can be prepared, and hold frames, without
  // being loaded.
  freeFrames();
  if (!isLoaded()) return;
  m_loaded = 0;
  resetRoutines();
}
