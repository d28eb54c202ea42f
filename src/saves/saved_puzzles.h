#pragma once

#include <functional>
#include <string>

#include "saves/file_browser.h"

class Game;
class GameDisplay;
class GameShell;
class QWidget;
class SavesPrompts;

// The game's saved puzzles: "Save puzzle" (toolbar 4011), "Restore puzzle" (toolbar 4010, the
// Restore Puzzles dialog) and the restore the dialog asks for. Keeps the file browser, so each
// drive's folder and last file last as long as this object: one for the whole run.
class SavedPuzzles {
 public:
  // The name the game's current picture was opened with.
  using PicturePath = std::function<std::string()>;

  SavedPuzzles(Game& game, GameShell& shell, GameDisplay& display, SavesPrompts& prompts,
               PicturePath picturePath);

  // Asks for a file and writes the puzzle to it with a thumbnail of the last frame. Selected
  // groups are released first, so that the file holds every piece. A failed save leaves any
  // older file of that name as it was and tells the player the file and the reason.
  void savePuzzle();

  // Replaces the puzzle by the one saved in path, or shows "Restore broking" and changes
  // nothing but the selection, which is released first. True when the puzzle was replaced.
  bool restorePuzzle(const std::string& path);

  // Runs the Restore Puzzles dialog owned by owner and returns its result (1 after "to Puzzle").
  int openRestoreDialog(QWidget* owner);

  FileBrowser& fileBrowser() { return m_browser; }

  // The name of the picture of the last successful restore (empty before): the game's picture
  // from then on, unless it could not be opened.
  const std::string& restoredPicturePath() const { return m_restoredPicture; }

 private:
  Game& m_game;
  GameShell& m_shell;
  GameDisplay& m_display;
  SavesPrompts& m_prompts;
  PicturePath m_picturePath;
  FileBrowser m_browser;
  std::string m_restoredPicture;
};

// Where the picture named in a saved puzzle is looked for: a relative name beside the saved
// file first, then as given.
std::string resolvePicturePath(const std::string& savedFile, const std::string& picturePath);

// The picture name a save stores: as given when it fits the file's 259 characters, else
// relative to the folder of the saved file if that fits; empty when neither does.
std::string storablePicturePath(const std::string& savedFile, const std::string& picturePath);
