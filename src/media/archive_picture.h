#pragma once

#include "media/picture_scaling.h"

#include <cstdint>
#include <memory>
#include <vector>

#include "core/pixel.h"
#include "core/pixel_buffer.h"

class Archive;
class SpriteImage;

// The still picture of a scene archive that holds no scene: its first "fons" image.
class ArchivePicture {
 public:
  ArchivePicture(std::unique_ptr<Archive> archive, SpriteImage* image);
  virtual ~ArchivePicture();
  ArchivePicture(const ArchivePicture&) = delete;
  ArchivePicture& operator=(const ArchivePicture&) = delete;

  // Loads the image and makes the frame of its size; false when it cannot be loaded.
  virtual bool prepare();
  virtual void release();
  virtual void drawInto(const PixelBuffer& target);
  void drawPreview(uint8_t* dib) const;

  uint32_t width() const { return m_width; }
  uint32_t height() const { return m_height; }
  // The image object; messages it receives are the sprite's (which ignores the picture codes).
  SpriteImage* image() const { return m_image; }

 private:
  // The column table that stretches the picture onto the target.
  pixels::ScaleColumns m_scaleColumns;
  std::unique_ptr<Archive> m_archive;
  PixelBuffer m_frame;
  std::vector<Pixel16> m_framePixels;
  uint32_t m_width = 0;
  uint32_t m_height = 0;
  SpriteImage* m_image;
};
