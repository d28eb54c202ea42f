#include "saves/restore_puzzles_dialog.h"

#include <QComboBox>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <cstring>

#include "saves/file_browser.h"
#include "saves/packed_file_stream.h"
#include "saves/saved_puzzle_reader.h"
#include "saves/saves_prompts.h"

namespace {

constexpr char kPattern[] = "*.pzk";

// The template is laid out in dialog units of its 8-point font: a unit is a quarter of the
// font's average character width across and an eighth of its height down.
QRect dialogUnits(int x, int y, int width, int height) {
  auto across = [](int units) { return units * 3 / 2; };
  auto down = [](int units) { return units * 13 / 8; };
  return QRect(across(x), down(y), across(width), down(height));
}

template <typename Widget>
Widget* place(Widget* widget, int id, QRect rect) {
  if (id != 0) widget->setObjectName(QString::number(id));
  widget->setGeometry(rect);
  return widget;
}

}  // namespace

RestorePuzzlesDialog::RestorePuzzlesDialog(FileBrowser& browser, SavesPrompts& prompts, Restore restore,
                                           QWidget* owner)
    : QDialog(owner), m_browser(browser), m_prompts(prompts), m_restore(std::move(restore)) {
  setWindowTitle("Restore Puzzles");
  setFixedSize(dialogUnits(0, 0, 294, 183).size());

  auto* frame = place(new QFrame(this), 0, dialogUnits(3, 32, 137, 112));
  frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
  m_thumbnail = place(new QLabel(this), kThumbnail, dialogUnits(5, 35, 133, 92));
  m_thumbnail->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  m_path = place(new QLabel(this), kPath, dialogUnits(5, 5, 135, 24));
  m_path->setWordWrap(true);
  m_path->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  m_gridSize = place(new QLabel(this), kGridSize, dialogUnits(5, 130, 133, 10));
  m_drives = place(new QComboBox(this), kDriveList, dialogUnits(146, 5, 143, 14));
  place(new QLabel("Pussles(*.pzk)", this), 0, dialogUnits(146, 22, 143, 8));
  m_files = place(new QListWidget(this), kFileList, dialogUnits(146, 32, 143, 128));
  m_files->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  m_toPuzzle = place(new QPushButton("to Puzzle", this), kToPuzzle, dialogUnits(40, 155, 60, 16));
  m_toPuzzle->setDefault(true);
  m_toPuzzle->setEnabled(false);

  connect(m_files, &QListWidget::currentRowChanged, this, [this] { onFileLine(); });
  connect(m_files, &QListWidget::itemDoubleClicked, this, [this] { onFileLine(); });
  connect(m_drives, &QComboBox::currentIndexChanged, this, [this](int index) { onDrive(index); });
  connect(m_toPuzzle, &QPushButton::clicked, this, [this] { onToPuzzle(); });

  m_filling = true;
  m_browser.scanDrives();
  m_browser.fillDriveList(*m_drives);
  m_browser.fillFileList(*m_files, static_cast<int>(m_browser.currentDrive), kPattern);
  m_filling = false;
  showPreview();
}

QWidget* RestorePuzzlesDialog::control(int id) const {
  return findChild<QWidget*>(QString::number(id), Qt::FindDirectChildrenOnly);
}

void RestorePuzzlesDialog::onFileLine() {
  if (m_filling) return;
  QListWidgetItem* item = m_files->currentItem();
  if (item && FileBrowser::lineKind(*item) != kFileLine) {
    m_filling = true;
    m_browser.onListSelection(*m_files, *m_drives, kPattern);
    m_filling = false;
  }
  showPreview();
}

void RestorePuzzlesDialog::onDrive(int index) {
  if (m_filling || index < 0) return;
  m_filling = true;
  m_browser.fillFileList(*m_files, index, kPattern);
  m_filling = false;
  showPreview();
}

void RestorePuzzlesDialog::showPreview() {
  QListWidgetItem* item = m_files->currentItem();
  DriveEntry* drive = m_browser.current();
  if (!item || !drive || FileBrowser::lineKind(*item) != kFileLine) return;
  std::string name = item->text().toStdString();
  drive->lastFile = name;
  std::string path = m_browser.pathInCurrentFolder(name);

  SavedPreview preview;
  {
    PackedFileStream stream(path, false);
    if (!readSavedPreview(stream, preview)) {
      // The previous preview, path and grid size stay, and so does the state of "to Puzzle".
      m_prompts.restoreBroking();
      return;
    }
  }
  // Row by row into an image of Qt's own, whatever pitch the file gave its rows.
  const int width = static_cast<int>(preview.thumbnailWidth);
  const int height = static_cast<int>(preview.thumbnailHeight);
  QImage pixels(width, height, QImage::Format_RGB16);
  for (int y = 0; y < height && !pixels.isNull(); ++y)
    std::memcpy(pixels.scanLine(y),
                preview.thumbnail.data() + static_cast<size_t>(y) * preview.thumbnailPitch,
                static_cast<size_t>(width) * 2);
  m_thumbnail->setPixmap(QPixmap::fromImage(pixels));
  m_path->setText(QString::fromStdString(path));
  m_gridSize->setText(QString::asprintf("%d * %d = %d pies", static_cast<int>(preview.columns),
                                        static_cast<int>(preview.rows),
                                        static_cast<int>(preview.columns * preview.rows)));
  m_toPuzzle->setEnabled(true);
}

void RestorePuzzlesDialog::onToPuzzle() {
  std::string path = m_path->text().toStdString();
  if (!path.empty() && m_restore) m_restore(path);
  done(1);
}
