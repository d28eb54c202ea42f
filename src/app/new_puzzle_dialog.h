#pragma once

#include <QDialog>
#include <QImage>
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "app/new_puzzle_choices.h"
#include "game/piece_grid.h"
#include "media/picture_host.h"

class PictureSource;
class SpriteSounds;
class QCheckBox;
class QLabel;
class QPushButton;
class QSlider;
class QTimer;

// The New Puzzle dialog: the player's own picture or video, shown playing with the cut's grid
// over it, the piece count on a slider, turned pieces and the clock, then "Start" or "Cancel".
// The preview is a silent picture source of the dialog's own, closed with the dialog.
class NewPuzzleDialog : public QDialog, public PictureHost {
 public:
  static constexpr const char* kTitle = "New Puzzle";
  // The preview's room, in pixels; the picture is shown in the shape it takes on the board.
  static constexpr int kPreviewWidth = 400;
  static constexpr int kPreviewHeight = 300;
  static constexpr int kPreviewTickMs = 66;
  // Why a file is refused when its source gives no reason of its own.
  static constexpr const char* kNotCuttable = "not a picture or video the game can cut";

  // board is the size of the board the puzzle will be played on.
  // Scenes shown in the preview play their sounds through sceneSounds (silent when null).
  NewPuzzleDialog(const NewPuzzleChoices& choices, PictureSize board, QWidget* owner,
                  SpriteSounds* sceneSounds = nullptr);
  ~NewPuzzleDialog() override;

  // Takes the file as the chosen one, as picking it in the chooser does. False, after a
  // message naming the file and why, when it is nothing the game can cut; the choice before
  // it stays.
  bool choose(const std::string& path);
  // Opens the file chooser in the remembered folder and takes the file picked there.
  void browse();

  const std::string& path() const { return m_path; }
  PieceGrid grid() const;
  // The choices as they stand, the folder of the last file chosen among them.
  NewPuzzleChoices choices() const;

  // Why a file cannot be cut into a puzzle on this board, or empty when it can; the source is
  // open on it afterwards when it can.
  static std::string refusal(PictureSource& source, const std::string& path, PictureSize board);

  // The message that names a file the game cannot cut and says why.
  static void showRefusal(QWidget* owner, const std::string& path, const std::string& why);

  // Every extension the chooser's one filter lists.
  static QString chooserFilter();

 protected:
  void paintEvent(QPaintEvent* event) override;
  // A local file dropped on the dialog is chosen as the chooser would choose it.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

  // The preview's source always plays, and a metafile without a size of its own renders in the
  // shape of the new puzzle's picture area, as the game's source will.
  bool animationOn() const override { return true; }
  int32_t pictureWidth() const override;
  int32_t pictureHeight() const override;

 private:
  void showGrid();
  void tick();
  QRect previewRect() const;

  PictureSize m_board;
  NewPuzzleChoices m_choices;
  SpriteSounds* m_sceneSounds = nullptr;
  std::unique_ptr<PictureSource> m_source;
  std::string m_path;
  std::vector<PieceGrid> m_grids;
  // The frame the source draws into, 5-6-5 at the preview's size.
  QImage m_picture;
  QTimer* m_timer = nullptr;
  QLabel* m_file = nullptr;
  QPushButton* m_browse = nullptr;
  QSlider* m_pieces = nullptr;
  QLabel* m_count = nullptr;
  QCheckBox* m_rotation = nullptr;
  QCheckBox* m_clock = nullptr;
  QPushButton* m_start = nullptr;
};
