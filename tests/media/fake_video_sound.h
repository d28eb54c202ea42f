/*
 * Stands in for the sound system, so a test can run a video's sound without a device or real time.
 * The code under test owns the buffer it gets from createBuffer, while the test reaches the same
 * buffer through a plain pointer to move the cursor and look at the bytes.
 */
#pragma once

#include <cstring>
#include <memory>
#include <vector>

#include "media/video_sound.h"

// A sound buffer whose play cursor the test moves by hand: the clock of the video's sound.
struct FakeSoundBuffer : VideoSoundBuffer {
  std::vector<uint8_t> bytes;
  uint32_t cursor = 0;
  bool playing = false;
  int starts = 0;

  explicit FakeSoundBuffer(uint32_t size) : bytes(size, 0xEE) {}
  uint32_t size() const override { return static_cast<uint32_t>(bytes.size()); }
  bool lock(uint32_t offset, uint32_t count, void** first, uint32_t* firstBytes, void** second,
            uint32_t* secondBytes) override {
    if (offset >= bytes.size() || count > bytes.size()) return false;
    // The range wraps as in a ring: with 100 bytes, offset 80 and count 50 give 20 bytes at 80 and
    // 30 from the start.
    const uint32_t head = std::min<uint32_t>(count, size() - offset);
    *first = bytes.data() + offset;
    *firstBytes = head;
    *second = head < count ? bytes.data() : nullptr;
    *secondBytes = count - head;
    return true;
  }
  void unlock(void*, uint32_t, void*, uint32_t) override {}
  void playLooping() override {
    playing = true;
    ++starts;
  }
  void stop() override { playing = false; }
  bool playPosition(uint32_t* position) override {
    *position = cursor;
    return true;
  }
  void setPlayPosition(uint32_t position) override { cursor = position; }
  // Moves the cursor on by `count` bytes while playing, wrapping at the end.
  void play(uint32_t count) {
    if (playing) cursor = static_cast<uint32_t>((cursor + count) % bytes.size());
  }
};

struct FakeSoundOutput : VideoSoundOutput {
  // Not owned: valid only while the receiver of the buffer keeps it.
  FakeSoundBuffer* last = nullptr;
  WaveFormat format;
  std::unique_ptr<VideoSoundBuffer> createBuffer(const WaveFormat& wave, uint32_t bytes) override {
    format = wave;
    auto buffer = std::make_unique<FakeSoundBuffer>(bytes);
    last = buffer.get();
    return buffer;
  }
};
