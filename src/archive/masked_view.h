#pragma once

#include <cstdint>

#include "archive/sprite_image.h"

// A masked view ("bitm"): a rectangle of another image of the same archive, shown through a
// one-bit mask (a 0 bit shows the image pixel, a 1 bit leaves the target alone) and shifted by
// the view position.
class MaskedView : public SpriteImage {
 public:
  MaskedView(const char* entryName, Archive* archive);
  ~MaskedView() override;

  void unload() override;
  void setPosition(int32_t x, int32_t y) override;
  void moveBy(int32_t dx, int32_t dy) override;
  void load() override;

  int32_t viewX() const { return m_viewX; }
  int32_t viewY() const { return m_viewY; }
  const SpriteImage* image() const { return m_image; }
  const uint8_t* mask() const { return m_mask; }
  uint32_t maskRowBytes() const { return m_maskRowBytes; }

 private:
  SpriteImage* m_image = nullptr;
  int32_t m_viewX = 0;
  int32_t m_viewY = 0;
  uint32_t m_maskRowBytes = 0;
  const uint8_t* m_mask = nullptr;
};
