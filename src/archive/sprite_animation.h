#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "archive/sprite_image.h"

// How stepFrame continues past either end of an animation.
enum class CycleMode : uint32_t { Hold = 0, Wrap = 1, Bounce = 2, None = 3, Walk = 4 };

// An animation ("ani0"): a table of frames, each an image record in an unnamed block of the
// archive's data area, read when first shown and kept until the animation is unloaded. Frames
// draw with transparency.
class SpriteAnimation : public SpriteImage {
 public:
  SpriteAnimation(const char* entryName, Archive* archive);
  ~SpriteAnimation() override;

  uint32_t message(uint32_t code, int32_t value) override;
  void unload() override;
  void load() override;
  virtual bool prepare();
  virtual bool loadFrame(int32_t index);
  virtual void setFrame(int32_t index);
  virtual void stepFrame();

  int32_t currentFrame() const { return m_currentFrame; }
  uint32_t frameCount() const { return m_frameCount; }
  int32_t step() const { return m_step; }
  uint32_t cycleMode() const { return m_cycleMode; }

 protected:
  struct FrameSlot {
    std::unique_ptr<uint8_t[]> data;
    uint32_t size = 0;
    uint32_t state = 0;  // kLoadedValue once read
  };

  uint32_t animationMessage(uint32_t code, int32_t value);
  // Reads the frame table from the loaded record; false when the record cannot hold it.
  virtual bool readTables(const uint8_t* record, uint32_t size);
  // Told when the record the tables point into is given back.
  virtual void forgetTables() {}
  bool prepareRecord();
  void freeFrames();
  int32_t clampFrame(int64_t index) const;
  // Switches to frame index (already clamped) when it can be read; true when it is shown.
  bool showFrame(int32_t index);

  std::vector<FrameSlot> m_frames;
  bool m_prepared = false;
  int32_t m_step = 1;
  uint32_t m_cycleMode = 0;
  const uint8_t* m_frameTable = nullptr;
  int32_t m_currentFrame = 0;
  uint32_t m_frameCount = 0;
};
