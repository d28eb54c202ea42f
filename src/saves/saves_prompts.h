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
};

class QtSavesPrompts : public SavesPrompts {
 public:
  // owner: the play window the save chooser belongs to.
  explicit QtSavesPrompts(QWidget* owner) : m_owner(owner) {}
  std::string chooseSavePath() override;
  void restoreBroking() override;

 private:
  QWidget* m_owner;
};

constexpr const char kRestoreBroking[] = "Restore broking";
constexpr const char kGameTitle[] = "Vorel! Viduvu";
