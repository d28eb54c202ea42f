#include "saves/restore_puzzles_dialog.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <algorithm>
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

// The drive box of the fixed layout: a folder too long for it loses its middle, not its end,
// and shows whole as the tooltip.
class ElidingComboBox : public QComboBox {
 public:
  explicit ElidingComboBox(QWidget* parent) : QComboBox(parent) {
    view()->setTextElideMode(Qt::ElideMiddle);
    connect(this, &QComboBox::currentTextChanged, this, [this](const QString& text) { setToolTip(text); });
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    option.currentText = fontMetrics().elidedText(option.currentText, Qt::ElideMiddle, field.width());
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
  }
};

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
  m_path->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  m_gridSize = place(new QLabel(this), kGridSize, dialogUnits(5, 130, 133, 10));
  m_drives = place(new ElidingComboBox(this), kDriveList, dialogUnits(146, 5, 143, 14));
  place(new QLabel("Pussles(*.pzk)", this), 0, dialogUnits(146, 22, 143, 8));
  m_files = place(new QListWidget(this), kFileList, dialogUnits(146, 32, 143, 128));
  m_files->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  m_toPuzzle = place(new QPushButton("to Puzzle", this), kToPuzzle, dialogUnits(40, 155, 60, 16));
  m_toPuzzle->setDefault(true);
  m_toPuzzle->setEnabled(false);

  // The highlight is what the player sees, so the highlighted line is the one followed: a
  // click moves the current line before it highlights one, and a list filled again in between
  // would leave the highlight on whatever line then lies under the pointer.
  connect(m_files, &QListWidget::itemSelectionChanged, this, [this] { onFileLine(); });
  connect(m_files, &QListWidget::itemDoubleClicked, this, [this] { onFileLine(); });
  connect(m_drives, &QComboBox::currentIndexChanged, this, [this](int index) { onDrive(index); });
  connect(m_toPuzzle, &QPushButton::clicked, this, [this] { onToPuzzle(); });

  m_filling = true;
  m_browser.scanDrives();
  m_browser.fillDriveList(*m_drives);
  m_browser.fillFileList(*m_files, static_cast<int>(m_browser.currentDrive), kPattern);
  m_filling = false;
  showPreview();
  // Keys go to the list of files: on the drive box the first arrow key would change the drive.
  m_files->setFocus();
}

QWidget* RestorePuzzlesDialog::control(int id) const {
  return findChild<QWidget*>(QString::number(id), Qt::FindDirectChildrenOnly);
}

QListWidgetItem* RestorePuzzlesDialog::highlighted() const {
  const QList<QListWidgetItem*> selected = m_files->selectedItems();
  return selected.isEmpty() ? nullptr : selected.front();
}

void RestorePuzzlesDialog::onFileLine() {
  if (m_filling) return;
  QListWidgetItem* item = highlighted();
  if (!item) return;
  m_filling = true;
  if (m_files->currentItem() != item) m_files->setCurrentItem(item, QItemSelectionModel::NoUpdate);
  if (FileBrowser::lineKind(*item) != kFileLine) m_browser.onListSelection(*m_files, *m_drives, kPattern);
  m_filling = false;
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
  QListWidgetItem* item = highlighted();
  DriveEntry* drive = m_browser.current();
  if (!item || !drive || FileBrowser::lineKind(*item) != kFileLine) return;
  std::string name = item->text().toStdString();
  drive->lastFile = name;
  std::string path = m_browser.pathInCurrentFolder(name);
  // "to Puzzle" stands for the highlighted file even when its preview fails: restoring it then
  // says "Restore broking" again rather than bring back another file.
  m_chosenPath = path;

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
  const QString fullPath = QString::fromStdString(path);
  const QFontMetrics metrics = m_path->fontMetrics();
  m_path->setText(elidedPath(fullPath, metrics, m_path->contentsRect().width(),
                             std::max(1, m_path->contentsRect().height() / metrics.lineSpacing())));
  m_path->setToolTip(fullPath);
  m_gridSize->setText(QString::asprintf("%d * %d = %d pies", static_cast<int>(preview.columns),
                                        static_cast<int>(preview.rows),
                                        static_cast<int>(preview.columns * preview.rows)));
  m_toPuzzle->setEnabled(true);
}

void RestorePuzzlesDialog::onToPuzzle() {
  if (!m_chosenPath.empty() && m_restore) m_restore(m_chosenPath);
  done(1);
}

QString elidedPath(const QString& path, const QFontMetrics& metrics, int width, int lines) {
  if (lines <= 1 || metrics.horizontalAdvance(path) <= width)
    return metrics.elidedText(path, Qt::ElideMiddle, width);
  // The longest head that ends with a folder's "/" and fits the line.
  qsizetype cut = -1;
  for (qsizetype slash = path.indexOf('/'); slash >= 0; slash = path.indexOf('/', slash + 1)) {
    if (metrics.horizontalAdvance(path.left(slash + 1)) > width) break;
    cut = slash + 1;
  }
  if (cut <= 0 || cut >= path.size()) return metrics.elidedText(path, Qt::ElideMiddle, width);
  return path.left(cut) + '\n' + elidedPath(path.mid(cut), metrics, width, lines - 1);
}
