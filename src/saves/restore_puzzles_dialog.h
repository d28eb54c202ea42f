#pragma once

#include <QDialog>
#include <functional>
#include <string>

class FileBrowser;
class QComboBox;
class QLabel;
class QFontMetrics;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class SavesPrompts;

// Dialog 148, "Restore Puzzles": the drives, the saved puzzles and sub-folders of the current
// folder, and a preview of the selected file with its thumbnail, path and grid size. "to
// Puzzle" restores the file while the dialog is still open, then closes it with 1; Escape and
// the close box close it with 0. Every control keeps its id as its object name.
class RestorePuzzlesDialog : public QDialog {
 public:
  using Restore = std::function<void(const std::string& path)>;

  static constexpr int kDialogId = 148;
  static constexpr int kToPuzzle = 1;
  static constexpr int kThumbnail = 1046;
  static constexpr int kFileList = 1045;
  static constexpr int kDriveList = 1044;
  static constexpr int kPath = 1043;
  static constexpr int kGridSize = 1042;

  RestorePuzzlesDialog(FileBrowser& browser, SavesPrompts& prompts, Restore restore,
                       QWidget* owner = nullptr);

  // The control with that id, or null.
  QWidget* control(int id) const;

 private:
  // The highlighted line of the file list, or null.
  QListWidgetItem* highlighted() const;
  void showPreview();
  void onFileLine();
  void onDrive(int index);
  void onToPuzzle();

  FileBrowser& m_browser;
  SavesPrompts& m_prompts;
  Restore m_restore;
  QLabel* m_thumbnail;
  QPushButton* m_toPuzzle;
  QListWidget* m_files;
  QComboBox* m_drives;
  QLabel* m_path;
  QLabel* m_gridSize;
  std::string m_chosenPath;  // the highlighted file, which "to Puzzle" restores
  bool m_filling = false;
};

// The path in at most lines lines of width pixels: broken after a "/" where it does not fit on
// one, and the rest cut in the middle with an ellipsis where it does not fit on all of them.
QString elidedPath(const QString& path, const QFontMetrics& metrics, int width, int lines);
