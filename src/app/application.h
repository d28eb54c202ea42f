#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/app_shell.h"
#include "app/resource_files.h"
#include "app/system_sprite_sounds.h"
#include "app/system_video_sound.h"
#include "core/message.h"
#include "game/game.h"
#include "platform/display.h"
#include "platform/message_widget.h"
#include "platform/shell.h"
#include "platform/sound_system.h"
#include "platform/termination_signals.h"
#include "ui/background_picture.h"
#include "ui/button_registry.h"
#include "ui/colour_dialog.h"
#include "ui/settings_file.h"
#include "ui/toolbar.h"

class MainWindow;
class MessageWidget;
class PlayArea;
class SavedPuzzles;
class SavesPrompts;
class ToolbarStrip;

// The program: its long-lived objects in the order they are made (and, reversed, destroyed),
// start-up, the window procedure that the three windows share, the commands of the toolbar and
// the order of shutdown.
class Application {
 public:
  static constexpr const char* kWindowClass = "Vorel!Viduvu";
  static constexpr const char* kWindowTitle = "Vorel!Viduvu";
  static constexpr const char* kDisplayFailed = "DirectDraw Init FAILED";
  static constexpr int kMoveSleepMs = 100;
  static constexpr int kPausedPaintSleepMs = 100;
  static constexpr int kHelpSleepMs = 300;
  // How often a request to end looks again for the dialogs it cancelled to have gone.
  static constexpr int kEndRetryMs = 20;

  // The first window is made for a board of the given sizes.
  explicit Application(const BoardGeometry& board = BoardGeometry{});
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // 1 when the game is up and its window shown; 0 when start-up failed (after its messages).
  int InitInstance();
  // Runs the message loop until the quit message; returns its code.
  int Run();

  // Opens a file as dropping it on the window does, once the message loop runs: a saved puzzle
  // is restored as the Restore Puzzles dialog restores it; any other file is offered as the
  // picture of a new puzzle.
  void OpenFileAtStart(const std::string& path);
  // What a file dropped on the window does, at once.
  void OpenFile(const std::string& path);
  // The New Puzzle dialog (toolbar 4026, key N), with the file chosen when one is given; a
  // file that cannot be cut gets its message instead and no dialog. "Start" replaces the
  // puzzle by a new one of that picture; anything else leaves the puzzle as it was.
  void NewPuzzle(const std::string& path);

  Game& game() { return m_game; }
  // The desktop's services: the cursor shown and the opener run.
  Shell& desktop() { return m_desktop; }
  // The main window has lost the focus.
  bool paused() const { return m_paused; }
  Toolbar& toolbarButtons() { return m_toolbarButtons; }
  MainWindow* mainWindow() const { return m_mainWindow.get(); }
  PlayArea* playArea() const { return m_playArea; }
  ToolbarStrip* toolbar() const { return m_toolbar; }
  Look& look() { return m_look; }
  SavedPuzzles* savedPuzzles() const { return m_savedPuzzles.get(); }

 private:
  intptr_t WindowProcedure(MessageWidget& window, const Message& message);
  void StoreCursor(MessageWidget& window, const Message& message);
  void Command(MessageWidget& window, const Message& message);
  void SendKey(int key);
  void Shutdown();
  void EndOnRequest();
  bool isPlayArea(const MessageWidget& window) const;
  bool isMain(const MessageWidget& window) const;

  // The windows are made in it, and it outlives them.
  WindowSystem m_windows;
  // The windows outlive everything below: the display lets go of the play area as it goes.
  std::unique_ptr<MainWindow> m_mainWindow;
  ToolbarStrip* m_toolbar = nullptr;
  PlayArea* m_playArea = nullptr;

  Shell m_desktop;
  Display m_display;
  SoundSystem m_sounds;
  SystemSpriteSounds m_spriteSounds{m_sounds};
  SystemVideoSound m_videoSound{m_sounds};
  ButtonRegistry m_buttonRegistry;
  Toolbar m_toolbarButtons;
  std::unique_ptr<SavesPrompts> m_savesPrompts;
  std::unique_ptr<SavedPuzzles> m_savedPuzzles;
  // The game's background; the colour dialog edits a picture of its own and hands the path
  // over only on "Set", so that Cancel leaves the board as it was.
  BackgroundPicture m_background;
  AppShell m_shell{m_desktop,    m_display,        m_sounds,    m_spriteSounds,
                   m_videoSound, m_toolbarButtons, m_background};
  Game m_game{m_shell, m_display};
  ResourceFiles m_resources;
  Look m_look{m_game, m_background, m_toolbarButtons, {}};
  ColourDialogMemory m_colourMemory;

  bool m_displayReady = false;
  // The main window has lost the focus: the game gets no ticks and no pointer.
  bool m_paused = false;
  int m_savedCursor = 0;
  bool m_shutDown = false;
  bool m_mainPainted = false;
  // A session logging out or a terminal's interrupt ends the game as closing its window does.
  TerminationSignals m_termination{[this] { EndOnRequest(); }};
};

// The random seed of a start: VV_SEED when it holds a number (tests replay a scatter with it),
// otherwise the current time in seconds.
uint32_t startSeed();
