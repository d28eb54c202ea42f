#pragma once

#include <cstdint>

#include "archive/sprite_geometry.h"
#include "core/pixel.h"
#include "core/pixel_buffer.h"

class Archive;
class SpriteImage;

// Message codes understood by sprites (four-character codes, first character most significant).
namespace sprite_message {
constexpr uint32_t kShow = 0x53686F77;
constexpr uint32_t kHide = 0x48696465;
constexpr uint32_t kSetZPlace = 0x537A506C;  // SzPl
constexpr uint32_t kGetZPlace = 0x477A506C;  // GzPl
constexpr uint32_t kNext = 0x4E657874;
constexpr uint32_t kStep = 0x53746570;
constexpr uint32_t kFaze = 0x46617A65;
constexpr uint32_t kCycle = 0x4369636C;     // Cicl
constexpr uint32_t kFrameGet = 0x46476574;  // FGet
constexpr uint32_t kSoundOn = 0x534F4F4E;   // SOON
constexpr uint32_t kPlayOn = 0x00504F4E;    // PON
constexpr uint32_t kSoundOff = 0x534F4646;  // SOFF
constexpr uint32_t kPlayOff = 0x506C4646;   // PlFF
constexpr uint32_t kSoundSet = 0x53534554;  // SSET
}  // namespace sprite_message

// Chosen once when a sprite loads, so the pixel loops never ask what kind they draw.
using SpriteDrawRoutine = void (*)(const SpriteImage& sprite, const PixelBuffer& target,
                                   const SpriteGeometry& g);
using SpriteHitRoutine = bool (*)(const SpriteImage& sprite, const SpriteGeometry& g, int32_t x, int32_t y);

// An 8-bit palette image from an archive entry ("gla0" with transparency, "fon0" and "fons"
// opaque), and the base of the other sprite kinds. Created unloaded by its archive's object
// cache; its pixels stay in the archive's shared entry data while it is loaded.
class SpriteImage {
 public:
  SpriteImage(const char* entryName, Archive* archive);
  virtual ~SpriteImage();
  SpriteImage(const SpriteImage&) = delete;
  SpriteImage& operator=(const SpriteImage&) = delete;

  virtual uint32_t message(uint32_t code, int32_t value);
  // Draws with the image's top-left at (x + offsetX, y + offsetY).
  virtual void drawAt(const PixelBuffer& target, int32_t x, int32_t y);
  virtual void draw(const PixelBuffer& target);
  virtual void unload();
  // This object when (x, y) hits it, else null.
  virtual SpriteImage* hitTest(int32_t x, int32_t y);
  virtual void setPosition(int32_t x, int32_t y);
  virtual void moveBy(int32_t dx, int32_t dy);
  virtual void load();

  bool isLoaded() const { return m_loaded == kLoadedValue; }
  const char* entryName() const { return m_entryName; }
  const char* archiveName() const { return m_archiveName; }
  Archive* archive() const { return m_archive; }
  int32_t offsetX() const { return m_offsetX; }
  int32_t offsetY() const { return m_offsetY; }
  uint32_t zPlace() const { return m_zPlace; }
  const SpriteGeometry& geometry() const { return m_geometry; }
  const Pixel16* palette() const { return m_palette; }
  const uint8_t* pixels() const { return m_pixels; }

 protected:
  static constexpr uint32_t kLoadedValue = 0x5F4F4B5F;  // the bytes "_KO_"

  uint32_t baseMessage(uint32_t code, int32_t value);
  void selectRoutines(SpriteDrawRoutine drawRoutine, SpriteHitRoutine hitRoutine);
  void resetRoutines();
  // Points geometry, palette and pixels at an image record (validated by the caller).
  void showRecord(const uint8_t* record);

  Archive* m_archive;
  uint8_t* m_record = nullptr;
  SpriteDrawRoutine m_drawRoutine;
  SpriteHitRoutine m_hitRoutine;
  int32_t m_offsetX = 0;
  int32_t m_offsetY = 0;
  uint32_t m_zPlace = 0;
  SpriteGeometry m_geometry;
  const Pixel16* m_palette = nullptr;
  const uint8_t* m_pixels = nullptr;
  uint32_t m_loaded = 0;
  char m_archiveName[16] = {};
  char m_entryName[16] = {};
};

// The routines an image chooses from; animations draw their frames with the transparent pair.
namespace sprite_routines {
void drawNothing(const SpriteImage& sprite, const PixelBuffer& target, const SpriteGeometry& g);
bool hitNothing(const SpriteImage& sprite, const SpriteGeometry& g, int32_t x, int32_t y);
void drawOpaque(const SpriteImage& sprite, const PixelBuffer& target, const SpriteGeometry& g);
void drawTransparent(const SpriteImage& sprite, const PixelBuffer& target, const SpriteGeometry& g);
bool hitRectangle(const SpriteImage& sprite, const SpriteGeometry& g, int32_t x, int32_t y);
bool hitTransparent(const SpriteImage& sprite, const SpriteGeometry& g, int32_t x, int32_t y);
}  // namespace sprite_routines
