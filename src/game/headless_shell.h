#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/game_picture.h"
#include "game/game_shell.h"

// The game's shell where there is no desktop: no windows, buttons, dialogs or sound, a clock
// that moves by a fixed step on every reading, and the last board size applied kept for
// whoever sizes a display after it. It serves the programs that run the game without a
// window: the example-puzzle maker, benchmarks and fuzz targets.
class HeadlessShell : public GameShell {
 public:
  explicit HeadlessShell(uint32_t tickStep = 0, uint32_t firstTick = 0)
      : m_tick(firstTick), m_step(tickStep) {}

  uint32_t TickCount() override { return m_tick += m_step; }
  LocalTime Now() override { return {}; }
  void SetTitle(const std::string& text) override { title = text; }
  void SetCursor(GameCursor) override {}
  void PostKey(int) override {}
  void PlayClick() override {}
  void EnableButton(int, bool) override {}
  void SetButtonDown(int, bool) override {}
  void SetButtonColour(uint32_t) override {}
  void SetHomeTooltip(const std::string&) override {}
  void PictureOpened(GamePicture*) override {}
  void ApplyBoardSize(int32_t width, int32_t height) override {
    boardWidth = width;
    boardHeight = height;
  }
  ScreenMetrics Metrics() override { return metrics; }
  bool LoadBackground(const std::string&) override { return false; }
  const PixelBuffer* Background() override { return nullptr; }
  std::unique_ptr<GamePicture> CreatePicture() override { return makePicture ? makePicture() : nullptr; }
  std::vector<uint8_t> ProgramResource(const char*, int) override { return {}; }
  std::string AskName(GameWindow, const std::string& name) override { return name; }
  void ShowTopTen(GameWindow, RecordsTable&) override {}
  bool OpenDocument(const std::string&, const std::string&) override { return false; }

  std::string title;       // the last title set
  int32_t boardWidth = 0;  // as last applied
  int32_t boardHeight = 0;
  ScreenMetrics metrics;  // all zero: no screen, the board never grows
  std::function<std::unique_ptr<GamePicture>()> makePicture;

 private:
  uint32_t m_tick;
  uint32_t m_step;
};
