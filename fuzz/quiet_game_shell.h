#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/game_picture.h"
#include "game/game_shell.h"
#include "puzzle/board_geometry.h"

// A shell for the game's fuzz targets: no windows, no dialogs, a clock that moves 40 ms a
// call, a 1280 x 1024 screen, and the board size last applied kept for the display.
class QuietShell : public GameShell {
 public:
  QuietShell() : boardWidth(boardGeometry.boardWidth), boardHeight(boardGeometry.boardHeight) {}
  uint32_t TickCount() override { return m_tick += 40; }
  LocalTime Now() override { return {}; }
  void SetTitle(const std::string&) override {}
  void SetCursor(GameCursor) override {}
  void PostKey(int) override {}
  void PlayClick() override {}
  void EnableButton(int, bool) override {}
  void SetButtonDown(int, bool) override {}
  void SetButtonColour(uint32_t) override {}
  void SetHomeTooltip(const std::string&) override {}
  void PictureOpened(GamePicture*) override {}
  void ApplyBoardSize(int32_t width, int32_t height) override { boardWidth = width, boardHeight = height; }
  ScreenMetrics Metrics() override { return {1280, 1024, 4, 4, 20}; }
  bool LoadBackground(const std::string&) override { return false; }
  const PixelBuffer* Background() override { return nullptr; }
  std::unique_ptr<GamePicture> CreatePicture() override { return makePicture ? makePicture() : nullptr; }
  std::vector<uint8_t> ProgramResource(const char*, int) override { return {}; }
  std::string AskName(GameWindow, const std::string& name) override { return name; }
  void ShowTopTen(GameWindow, RecordsTable&) override {}
  bool OpenDocument(const std::string&, const std::string&) override { return false; }

  int32_t boardWidth, boardHeight;  // as last applied
  std::function<std::unique_ptr<GamePicture>()> makePicture;

 private:
  uint32_t m_tick = 0;
};
