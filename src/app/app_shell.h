#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/game_shell.h"
#include "media/picture_host.h"

class BackgroundPicture;
class Display;
class Game;
class MainWindow;
class MessageWidget;
class PlayArea;
class QWidget;
class Shell;
class SoundSystem;
class SpriteSounds;
class Toolbar;
class ToolbarStrip;
class VideoSoundOutput;
struct PixelBuffer;

// The windows of the game, once start-up has made them.
struct AppWindows {
  MainWindow* main = nullptr;
  ToolbarStrip* toolbar = nullptr;
  PlayArea* playArea = nullptr;
};

// What the game asks of the system, answered with the game's windows, the toolbar's buttons,
// the display, the sound system and Qt's dialogs. It also stands for the toolbar's animation
// button toward the picture source.
class AppShell final : public GameShell, public AnimationButton {
 public:
  AppShell(Shell& desktop, Display& display, SoundSystem& sounds, SpriteSounds& spriteSounds,
           VideoSoundOutput& videoSound, Toolbar& toolbar, BackgroundPicture& background);

  void setWindows(const AppWindows& windows) { m_windows = windows; }
  void setGame(Game* game) { m_game = game; }
  QWidget* window(GameWindow owner) const;

  uint32_t TickCount() override;
  LocalTime Now() override;
  void SetTitle(const std::string& title) override;
  void SetCursor(GameCursor cursor) override;
  void PostKey(int key) override;
  void PlayClick() override;
  void EnableButton(int id, bool enabled) override;
  void SetButtonDown(int id, bool down) override;
  void SetButtonColour(uint32_t colour) override;
  void SetHomeTooltip(const std::string& text) override;
  void PictureOpened(GamePicture* picture) override;
  void ApplyBoardSize(int32_t width, int32_t height) override;
  ScreenMetrics Metrics() override;
  void OpenPopupMenu(GameWindow owner, int32_t x, int32_t y, const std::vector<MenuItem>& items) override;
  bool LoadBackground(const std::string& path) override;
  const PixelBuffer* Background() override;
  std::unique_ptr<GamePicture> CreatePicture() override;
  std::vector<uint8_t> ProgramResource(const char* type, int id) override;
  SpriteSounds* ArchiveSounds() override { return &m_spriteSounds; }
  std::string AskName(GameWindow owner, const std::string& name) override;
  void ShowTopTen(GameWindow owner, RecordsTable& table) override;
  bool OpenDocument(const std::string& target, const std::string& directory) override;

  void setAnimationButton(uint32_t notification) override;

  // Shows a toolbar button up, as the shell does after a latching button's dialog closes.
  void releaseButton(int id) { SetButtonDown(id, false); }

 private:
  Shell& m_desktop;
  Display& m_display;
  SoundSystem& m_sounds;
  SpriteSounds& m_spriteSounds;
  VideoSoundOutput& m_videoSound;
  Toolbar& m_toolbar;
  BackgroundPicture& m_background;
  AppWindows m_windows;
  Game* m_game = nullptr;
};
