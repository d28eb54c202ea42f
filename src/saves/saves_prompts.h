#pragma once

#include <string>

class QWidget;

// What saving and restoring ask of the player: the file to save to and the one failure a
// restore reports. The Qt prompts serve the game; tests answer with their own.
class SavesPrompts {
 public:
  virtual ~SavesPrompts() = default;
  // The save-file chooser; empty when the player cancels.
  virtual std::string chooseSavePath() = 0;
  // "Restore broking", titled "Vorel! Viduvu", without an owner, with one OK button.
  virtual void restoreBroking() = 0;
  // Tells the player that the puzzle was not saved to path, and why.
  virtual void saveFailed(const std::string& path, const std::string& reason) = 0;
};

class QtSavesPrompts : public SavesPrompts {
 public:
  // owner: the play window the save chooser belongs to.
  explicit QtSavesPrompts(QWidget* owner) : m_owner(owner) {}
  std::string chooseSavePath() override;
  void restoreBroking() override;
  void saveFailed(const std::string& path, const std::string& reason) override;

 private:
  QWidget* m_owner;
};

constexpr const char kRestoreBroking[] = "Restore broking";
constexpr const char kGameTitle[] = "Vorel! Viduvu";
// Why a save fails when the picture's name fits the file neither whole nor beside it.
constexpr const char kPictureNameTooLong[] = "the picture's name is too long to be kept in the file";

// The text of the save-failure message.
std::string saveFailedText(const std::string& path, const std::string& reason);
