#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/message.h"
#include "game/game.h"
#include "puzzle/board_geometry.h"
#include "puzzle/piece_groups.h"

// A picture that records how it is opened and controlled.
class FakePicture : public GamePicture {
 public:
  bool open(const std::string& path, uint32_t mute) override {
    opened.push_back(path);
    openMute = mute;
    return true;
  }
  void draw(PixelBuffer&) override { ++draws; }
  void control(uint32_t code, uint32_t) override { codes.push_back(code); }
  int32_t naturalWidth() const override { return 320; }
  int32_t naturalHeight() const override { return 240; }
  bool moving() const override { return !still; }
  bool still = false;
  std::vector<std::string> opened;
  uint32_t openMute = 99;
  std::vector<uint32_t> codes;
  int draws = 0;
};

// Records what the game asks of its shell; time stands still unless a test moves it.
class FakeShell : public GameShell {
 public:
  uint32_t TickCount() override { return tick; }
  LocalTime Now() override { return {18, 12, 2026, 9, 5, 7}; }
  void SetTitle(const std::string& text) override { title = text; }
  void SetCursor(GameCursor c) override { cursor = c; }
  void PostKey(int key) override { posted.push_back(key); }
  void PlayClick() override { ++clicks; }
  void EnableButton(int id, bool enabled) override { buttonEnabled[id] = enabled; }
  void SetButtonDown(int id, bool down) override { buttonDown[id] = down; }
  void SetButtonColour(uint32_t) override {}
  void SetHomeTooltip(const std::string& text) override { tooltip = text; }
  void PictureOpened(GamePicture* p) override { announced = p; }
  void ApplyBoardSize(int32_t w, int32_t h) override { boardSizes.emplace_back(w, h); }
  ScreenMetrics Metrics() override { return metrics; }
  void OpenPopupMenu(GameWindow owner, int32_t x, int32_t y, const std::vector<MenuItem>& items) override {
    menus.push_back({owner, x, y, items});
  }
  bool LoadBackground(const std::string&) override { return false; }
  const PixelBuffer* Background() override { return background.pixels ? &background : nullptr; }
  std::unique_ptr<GamePicture> CreatePicture() override {
    if (!withPicture) return nullptr;
    auto made = std::make_unique<FakePicture>();
    picture = made.get();
    return made;
  }
  std::vector<uint8_t> ProgramResource(const char* type, int id) override {
    const std::string name = std::string(type) + " " + std::to_string(id);
    resourcesAsked.push_back(name);
    const auto named = resources.find(name);
    return named != resources.end() ? named->second : resource;
  }
  std::string AskName(GameWindow, const std::string& name) override {
    offeredNames.push_back(name);
    return typedName;
  }
  void ShowTopTen(GameWindow, RecordsTable& table) override { topTenShown.push_back(table.Lines()); }
  bool OpenDocument(const std::string& target, const std::string&) override {
    opened.push_back(target);
    return true;
  }

  uint32_t tick = 0;
  PixelBuffer background;  // no pixels: no bitmap loaded
  bool withPicture = false;
  std::vector<uint8_t> resource;                          // any resource not named below
  std::map<std::string, std::vector<uint8_t>> resources;  // by "TYPE id"
  // A 1280 x 1024 screen, frames of 4 pixels and a caption of 20: the board can grow to
  // 1272 x 944.
  ScreenMetrics metrics{1280, 1024, 4, 4, 20};
  std::vector<std::pair<int32_t, int32_t>> boardSizes;
  struct Menu {
    GameWindow owner;
    int32_t x, y;
    std::vector<MenuItem> items;
  };
  std::vector<Menu> menus;
  std::vector<std::string> resourcesAsked;
  FakePicture* picture = nullptr;
  GamePicture* announced = nullptr;
  std::string title;
  GameCursor cursor = GameCursor::kArrow;
  std::deque<int> posted;
  int clicks = 0;
  std::map<int, bool> buttonEnabled;
  std::map<int, bool> buttonDown;
  std::string tooltip;
  std::string typedName = "Anna";
  std::vector<std::string> offeredNames;
  std::vector<std::vector<std::string>> topTenShown;
  std::vector<std::string> opened;
};

// A frame buffer in plain memory with straightforward pixel operations.
class FakeDisplay : public GameDisplay {
 public:
  FakeDisplay() { resize(800, 600); }
  void resize(int w, int h) {
    storage.assign(static_cast<size_t>(w) * h, 0);
    frame.pixels = reinterpret_cast<uint8_t*>(storage.data());
    frame.width = w;
    frame.height = h;
    frame.pitch = 2 * w;
  }
  PixelBuffer* frameBuffer() override { return &frame; }
  bool present() override {
    ++presents;
    return true;
  }
  void fillImage(PixelBuffer& image, Pixel16 value) override {
    for (int y = 0; y < image.height; ++y)
      std::fill_n(image.row16(y), image.width, value);
  }
  void copyImage(PixelBuffer& d, int x, int y, const PixelBuffer& s) override {
    for (int r = 0; r < s.height; ++r)
      std::copy_n(s.row16(r), s.width, d.row16(y + r) + x);
  }
  void darkenRect(int x1, int y1, int x2, int y2) override {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    for (int y = std::max(y1, 0); y <= std::min(y2, frame.height - 1); ++y) {
      for (int x = std::max(x1, 0); x <= std::min(x2, frame.width - 1); ++x) {
        frame.row16(y)[x] = darkenPixel(frame.row16(y)[x]);
      }
    }
  }
  void tileImage(PixelBuffer&, const PixelBuffer&) override { ++tiles; }
  void scaleImage(PixelBuffer&, const PixelBuffer&) override { ++scales; }
  Pixel16 at(int x, int y) const { return frame.row16(y)[x]; }

  std::vector<uint16_t> storage;
  PixelBuffer frame;
  int presents = 0;
  int tiles = 0, scales = 0;
};

// A fresh game on the default 800 x 600 board with its records in a temporary folder.
class GameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    directory = std::filesystem::temp_directory_path() /
                ("vv_game_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(directory);
    std::filesystem::create_directories(directory);
    freshGame();
  }
  // A game as the window makes it, answering the play-area's messages.
  void freshGame() {
    game.reset();
    game = std::make_unique<Game>(shell, display);
    game->SetProgramDirectory(directory.string() + "/");
    game->ResetInput();
  }
  // The board painted in this colour, solid and tile as they were.
  void setBackdropColour(uint32_t colour) {
    Backdrop backdrop = game->backdrop();
    backdrop.colour = colour;
    game->SetBackdrop(backdrop);
  }
  void TearDown() override {
    game.reset();
    std::filesystem::remove_all(directory);
  }

  // A columns x rows grid of rectangular cell x cell pieces, each a single group at its home
  // position plus (offsetX, offsetY), slot i holding piece i.
  static RestoredBoard gridBoard(int columns, int rows, int cell, int offsetX = 0, int offsetY = 0) {
    RestoredBoard board;
    board.columns = columns;
    board.rows = rows;
    board.clockShown = true;
    const int n = columns * rows;
    for (int i = 0; i < n; ++i) {
      const int c = i % columns, r = i / columns;
      auto* record = new PieceRecord;
      record->index = i;
      record->homeX = c * cell;
      record->homeY = r * cell;
      record->x = record->homeX + offsetX;
      record->y = record->homeY + offsetY;
      record->width = record->height = cell;
      record->mask = new uint8_t[cell * cell];
      for (int y = 0; y < cell; ++y) {
        for (int x = 0; x < cell; ++x) {
          const bool edge = x == 0 || y == 0 || x == cell - 1 || y == cell - 1;
          record->mask[y * cell + x] = edge ? kOutline : kInside;
        }
      }
      record->edges[kTop].neighbour = r > 0 ? i - columns : i;
      record->edges[kRight].neighbour = c < columns - 1 ? i + 1 : i;
      record->edges[kBottom].neighbour = r < rows - 1 ? i + columns : i;
      record->edges[kLeft].neighbour = c > 0 ? i - 1 : i;
      auto piece = std::make_unique<Piece>();
      piece->geometry = record;
      piece->groupCount = 1;
      piece->RecomputeGroupBox();
      board.groups.pushBottom(std::move(piece));
    }
    return board;
  }

  // A gridBoard whose pieces are all joined in the one group, as a finished puzzle holds them.
  static RestoredBoard joinedBoard(int columns, int rows, int cell, int offsetX = 0, int offsetY = 0) {
    RestoredBoard board = gridBoard(columns, rows, cell, offsetX, offsetY);
    Piece* head = board.groups[0];
    Piece* tail = head;
    while (board.groups.size() > 1) {
      tail->next = board.groups.take(1).release();
      tail = tail->next;
    }
    head->groupCount = columns * rows;
    head->RecomputeGroupBox();
    return board;
  }

  // Plays a gridBoard in place of the puzzle, drawn from a picture of the grid's size in
  // pictureStorage, the clock shown.
  void makeGrid(int columns, int rows, int cell, int offsetX = 0, int offsetY = 0) {
    adopt(gridBoard(columns, rows, cell, offsetX, offsetY), cell);
  }
  void adopt(RestoredBoard board, int cell) {
    const int columns = board.columns, rows = board.rows;
    ASSERT_TRUE(game->AdoptBoard(std::move(board), nullptr));
    pictureStorage.assign(static_cast<size_t>(columns * cell) * rows * cell, 0x1234);
    PixelBuffer picture;
    picture.pixels = reinterpret_cast<uint8_t*>(pictureStorage.data());
    picture.width = columns * cell;
    picture.height = rows * cell;
    picture.pitch = 2 * columns * cell;
    game->UsePictureBuffer(picture);
  }

  Piece* slotOf(int index) const {
    for (int k = 0; k < game->groupCount(); ++k) {
      for (Piece* p = game->groups()[k]; p; p = p->next) {
        if (p->geometry->index == index) return game->groups()[k];
      }
    }
    return nullptr;
  }
  int slotNumber(int index) const {
    for (int k = 0; k < game->groupCount(); ++k) {
      if (game->groups()[k]->geometry->index == index) return k;
    }
    return -1;
  }

  void send(uint32_t message, uintptr_t first = 0) { game->HandleMessage(message, first, 0); }
  void mouse(uint32_t message, int x, int y) {
    game->SetCursorPosition(x, y);
    send(message);
  }
  // Draws a rubber band from (x0, y0) to (x1, y1) with the right button; (x0, y0) must hit
  // no group.
  void rubberBand(int x0, int y0, int x1, int y1) {
    mouse(kMsgRightButtonDown, x0, y0);
    mouse(kMsgRightButtonUp, x1, y1);
  }
  void key(int k) { send(kMsgKeyDown, static_cast<uintptr_t>(k)); }
  // One timer tick, then the keys it posted, as the message loop delivers them.
  void tick() {
    send(kMsgTimer);
    while (!shell.posted.empty()) {
      const int k = shell.posted.front();
      shell.posted.pop_front();
      key(k);
    }
  }
  uint64_t penaltySeconds() const { return game->elapsedMs() / 1000; }

  FakeShell shell;
  FakeDisplay display;
  std::unique_ptr<Game> game;
  std::filesystem::path directory;
  std::vector<uint16_t> pictureStorage;
};
