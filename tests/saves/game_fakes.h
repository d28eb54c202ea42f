/*
 * Lets the game run without a window or a real picture by implementing its three outward
 * interfaces in memory. Most methods do nothing or return an empty value; the others record their
 * arguments in public members for a test to read, or take their answer from public members that a
 * test sets first. The shell creates the pictures and gives their ownership to the caller.
 */
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/game.h"

// The game's shell, display and picture as the saves tests need them: a picture that records
// how it is opened and controlled, a shell that records cursors and buttons, and a frame buffer
// in memory.
class FakePicture : public GamePicture {
 public:
  explicit FakePicture(bool opens) : m_opens(opens) {}
  ~FakePicture() override { ++destroyed; }
  // Shared by all fake pictures of the process and not reset here, so a test should compare it
  // with the value it had at the start.
  static inline int destroyed = 0;
  bool open(const std::string& path, uint32_t) override {
    // Recorded before the result is known, so a refused open leaves its path here too.
    opened = path;
    return m_opens;
  }
  void draw(PixelBuffer&) override {}
  void control(uint32_t code, uint32_t parameter) override { controls.push_back({code, parameter}); }
  int32_t naturalWidth() const override { return 640; }
  int32_t naturalHeight() const override { return 480; }
  std::string opened;
  std::vector<std::pair<uint32_t, uint32_t>> controls;

 private:
  bool m_opens;
};

class FakeShell : public GameShell {
 public:
  // Time stands still at 5000 until a test changes tick.
  uint32_t TickCount() override { return tick; }
  LocalTime Now() override { return {}; }
  void SetTitle(const std::string&) override {}
  void SetCursor(GameCursor c) override { cursors.push_back(c); }
  void PostKey(int) override {}
  void PlayClick() override {}
  void EnableButton(int id, bool enabled) override { buttonEnabled[id] = enabled; }
  void SetButtonDown(int, bool) override {}
  void SetButtonColour(uint32_t) override {}
  void SetHomeTooltip(const std::string&) override {}
  void PictureOpened(GamePicture* p) override { announced = p; }
  void ApplyBoardSize(int32_t, int32_t) override {}
  bool LoadBackground(const std::string&) override { return false; }
  const PixelBuffer* Background() override { return nullptr; }
  std::unique_ptr<GamePicture> CreatePicture() override {
    if (makePicture) return makePicture();
    auto made = std::make_unique<FakePicture>(picturesOpen);
    // Not an owner: the pointer is valid only while the receiver of the unique_ptr keeps the
    // picture, and it is not set when makePicture supplies one.
    lastPicture = made.get();
    return made;
  }
  std::vector<uint8_t> ProgramResource(const char*, int) override { return {}; }
  std::string AskName(GameWindow, const std::string& name) override { return name; }
  void ShowTopTen(GameWindow, RecordsTable&) override {}
  bool OpenDocument(const std::string&, const std::string&) override { return true; }

  std::function<std::unique_ptr<GamePicture>()> makePicture;  // instead of a FakePicture
  uint32_t tick = 5000;
  bool picturesOpen = true;
  FakePicture* lastPicture = nullptr;
  GamePicture* announced = nullptr;
  std::vector<GameCursor> cursors;
  std::map<int, bool> buttonEnabled;
};

// A frame buffer of plain memory whose scaling is the nearest-neighbour rule of the display.
class FakeDisplay : public GameDisplay {
 public:
  FakeDisplay() : storage(800 * 600, 0) {
    // The frame points into storage, so storage must keep its size. The pitch is in bytes: 800
    // pixels of 2 bytes make 1600.
    frame.pixels = reinterpret_cast<uint8_t*>(storage.data());
    frame.width = 800;
    frame.height = 600;
    frame.pitch = 1600;
  }
  PixelBuffer* frameBuffer() override { return &frame; }
  bool present() override { return true; }
  void fillImage(PixelBuffer&, Pixel16) override {}
  void copyImage(PixelBuffer&, int, int, const PixelBuffer&) override {}
  void darkenRect(int, int, int, int) override {}
  void tileImage(PixelBuffer&, const PixelBuffer&) override {}
  void scaleImage(PixelBuffer& to, const PixelBuffer& from) override {
    // Multiplying before dividing keeps the index inside the source: from 640 to 800 columns, x =
    // 799 reads 799 * 640 / 800 = 639.
    for (int y = 0; y < to.height; ++y)
      for (int x = 0; x < to.width; ++x)
        to.row16(y)[x] = from.row16(y * from.height / to.height)[x * from.width / to.width];
  }
  std::vector<uint16_t> storage;
  PixelBuffer frame;
};
