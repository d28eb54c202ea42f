#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/pixel_buffer.h"

class GamePicture;
class RecordsTable;
class SpriteSounds;

// The toolbar buttons the game enables, disables or shows pressed, by their command ids.
enum GameButton : int {
  kRestoreButton = 4010,
  kSaveButton = 4011,
  kSoundButton = 4012,
  kAnimationButton = 4013,
  kPictureButton = 4014,
  kMagnifierButton = 4015,
  kColourButton = 4016,
  kCompassButton = 4017,
  kJoinButton = 4018,
  kAssembleButton = 4019,
  kGrowPictureButton = 4020,
  kShrinkPictureButton = 4021,
  kGrowBoardButton = 4022,
  kShrinkBoardButton = 4023,
  kNewPuzzleButton = 4026,
  kHomeButton = 4027,
};

enum class GameCursor { kArrow, kHourglass, kMove };

// The window a dialog is owned by.
enum class GameWindow { kMain, kPlayArea };

// The sizes of the screen and of the main window's frame, in pixels: the fixed frame's width
// and height on each side and the caption's height. All zero while the shell knows no screen,
// and then the board never grows.
struct ScreenMetrics {
  int32_t screenWidth = 0, screenHeight = 0;
  int32_t frameWidth = 0, frameHeight = 0;
  int32_t captionHeight = 0;
};

// One item of a popup menu: its command id, its text (an "&" marks the mnemonic) and its
// check mark.
struct MenuItem {
  int id = 0;
  std::string text;
  bool checked = false;
};

struct LocalTime {
  int day = 1, month = 1, year = 1970;
  int hour = 0, minute = 0, second = 0;
};

// Everything the game asks of the windows, the toolbar, the dialogs and the system above it.
// The application implements it; tests implement it with a recorder.
class GameShell {
 public:
  virtual ~GameShell() = default;

  // The system's millisecond tick count; it wraps at 2^32.
  virtual uint32_t TickCount() = 0;
  virtual LocalTime Now() = 0;

  virtual void SetTitle(const std::string& title) = 0;
  virtual void SetCursor(GameCursor cursor) = 0;
  // Queues a key-down message for the play area, delivered after the current message.
  virtual void PostKey(int key) = 0;
  virtual void PlayClick() = 0;

  virtual void EnableButton(int id, bool enabled) = 0;
  // Shows a button pressed (down) or released.
  virtual void SetButtonDown(int id, bool down) = 0;
  virtual void SetButtonColour(uint32_t colour) = 0;
  virtual void SetHomeTooltip(const std::string& text) = 0;
  // The game has opened a new picture; the animation button follows it.
  virtual void PictureOpened(GamePicture* picture) = 0;

  // Moves and sizes the windows and the display for a new board size; the game has already
  // taken the size into its geometry. The main window stays centred where it was (its corner
  // not above or left of the screen's), the pointer keeps its place in the window, the home
  // button moves to the toolbar's right end and the display takes the new size.
  virtual void ApplyBoardSize(int32_t width, int32_t height) = 0;
  // The screen and the main window's frame, which limit how far the board grows.
  virtual ScreenMetrics Metrics() { return {}; }

  // Opens a popup menu owned by the window at a point of its client area; the item chosen
  // reaches that window as a command with the item's id (the zoom menu's 137 .. 140).
  virtual void OpenPopupMenu(GameWindow /*owner*/, int32_t /*x*/, int32_t /*y*/,
                             const std::vector<MenuItem>& /*items*/) {}

  // The background bitmap: loads it from a file; null while none is loaded.
  virtual bool LoadBackground(const std::string& path) = 0;
  virtual const PixelBuffer* Background() = 0;

  // Creates the picture source the game keeps for the whole run.
  virtual std::unique_ptr<GamePicture> CreatePicture() = 0;
  // The program's built-in resource of a type and id ("FINITA" 196, "LUPA" 180); empty when
  // there is none.
  virtual std::vector<uint8_t> ProgramResource(const char* type, int id) = 0;
  // The sound system the sprites of the game's own archives play through; null for silence.
  virtual SpriteSounds* ArchiveSounds() { return nullptr; }

  // The name dialog (176): shows the given name selected for editing and returns the text
  // the player leaves in it, whether he closes it with OK or Cancel.
  virtual std::string AskName(GameWindow owner, const std::string& name) = 0;
  // The Top 10 dialog (177), modal: lists table.Lines() and calls table.Clear() on "Clear".
  virtual void ShowTopTen(GameWindow owner, RecordsTable& table) = 0;

  // Asks for a document or web address to be opened with its default action and returns at once;
  // false when it could not even be asked (no such file).
  virtual bool OpenDocument(const std::string& target, const std::string& directory) = 0;
};
