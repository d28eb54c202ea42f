#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "core/pixel.h"
#include "core/pixel_buffer.h"
#include "media/picture_scaling.h"
#include "media/scene_item.h"

class Archive;

// The animated picture of a scene archive: reads the script once, keeps one item per object
// line, and on every tick lets the items draw themselves into the scene's frame, stepping the
// animations that play, before stretching the frame into the picture buffer.
class ScenePlayer {
 public:
  ScenePlayer(const char* scriptName, std::unique_ptr<Archive> archive, int32_t initialMute);
  ~ScenePlayer();
  ScenePlayer(const ScenePlayer&) = delete;
  ScenePlayer& operator=(const ScenePlayer&) = delete;

  uint32_t frameWidth() const { return m_frameWidth; }
  uint32_t frameHeight() const { return m_frameHeight; }
  uint32_t control(uint32_t code, uint32_t value);
  void draw(const PixelBuffer& target);
  void drawPreview(uint8_t* dib) const;

  // The items from the last object line of the script to the first.
  const std::list<SceneItem>& items() const { return m_items; }
  const PixelBuffer& frame() const { return m_frame; }
  Archive* archive() const { return m_archive.get(); }

 private:
  // The column table that stretches the picture onto the target.
  pixels::ScaleColumns m_scaleColumns;
  void readScript(const char* scriptName);
  void addItem(const std::string& keyword, const std::string& name, int64_t count, const char* valueLine);
  void start(SceneItem& item);

  std::unique_ptr<Archive> m_archive;
  PixelBuffer m_frame;
  std::vector<Pixel16> m_framePixels;
  uint32_t m_frameWidth = 0;
  uint32_t m_frameHeight = 0;
  int32_t m_silence = 0;
  std::list<SceneItem> m_items;
};
