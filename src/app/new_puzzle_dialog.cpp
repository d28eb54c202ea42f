/*
 * Lets the player pick a picture or video, see it cut, and set the piece count. A file from the
 * chooser or a drop goes through choose, which tests it in a separate source and then replaces the
 * source, the list of grids and the preview image. From then on a timer has the source draw into
 * that image, and painting lays the selected grid over it. The slider's value is an index into the
 * list of grids, so the two must change together.
 */
#include "app/new_puzzle_dialog.h"

#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>
#include <filesystem>

#include "core/pixel_buffer.h"
#include "media/picture_codes.h"
#include "media/picture_source.h"
#include "platform/file_chooser.h"
#include "platform/main_window.h"

namespace {

// What the chooser lists: the kinds the game has always cut, the containers FFmpeg reads and
// the still images Qt reads.
constexpr const char* kExtensions[] = {"avi",  "mp4", "m4v",  "mkv", "webm", "mov",  "ogv", "mpg",
                                       "mpeg", "wmv", "flv",  "gif", "jpg",  "jpeg", "png", "bmp",
                                       "webp", "tif", "tiff", "wmf", "emf",  "kvf"};

QString displayName(const std::string& path) {
  return QFile::decodeName(path.c_str());
}

// The largest size of the picture's shape within the preview's room.
QSize previewSize(PictureSize picture) {
  QSize size(picture.width, picture.height);
  size.scale(NewPuzzleDialog::kPreviewWidth, NewPuzzleDialog::kPreviewHeight, Qt::KeepAspectRatio);
  // Rounding down can leave a side at 0: a 4000 x 4 picture scales to 400 x 0, and is kept at 400
  // x 1 so that the image made from it is not null.
  return size.expandedTo(QSize(1, 1));
}

}  // namespace

NewPuzzleDialog::NewPuzzleDialog(const NewPuzzleChoices& choices, PictureSize board, QWidget* owner,
                                 SpriteSounds* sceneSounds)
    : QDialog(owner), m_board(board), m_choices(choices), m_sceneSounds(sceneSounds) {
  setWindowTitle(QString::fromLatin1(kTitle));
  m_source = std::make_unique<PictureSource>(this, nullptr, nullptr, m_sceneSounds);

  m_file = new QLabel(QStringLiteral("No picture chosen"), this);
  // A fixed width, so that a long name is shortened to fit in choose rather than widening the
  // dialog.
  m_file->setMinimumWidth(kPreviewWidth - 110);
  m_file->setMaximumWidth(kPreviewWidth - 110);
  m_browse = new QPushButton(QStringLiteral("&Choose..."), this);
  // Without this the button would become the default while it has the focus, and Enter would open
  // the chooser instead of pressing Start.
  m_browse->setAutoDefault(false);
  m_pieces = new QSlider(Qt::Horizontal, this);
  // Stays off until choose has a list of grids for the slider to index.
  m_pieces->setEnabled(false);
  m_pieces->setPageStep(4);
  m_count = new QLabel(this);
  // Room for a long count, so that the slider does not change its length as the numbers change.
  m_count->setMinimumWidth(
      m_count->fontMetrics().horizontalAdvance(QStringLiteral("000 x 000 = 00000 pieces")));
  m_rotation = new QCheckBox(QStringLiteral("Pieces may be &turned"), this);
  m_rotation->setChecked(choices.rotation);
  m_clock = new QCheckBox(QStringLiteral("The c&lock runs (for the Top 10)"), this);
  m_clock->setChecked(choices.clock);
  m_start = new QPushButton(QStringLiteral("&Start"), this);
  m_start->setDefault(true);
  m_start->setEnabled(false);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setAutoDefault(false);

  auto* fileRow = new QHBoxLayout;
  fileRow->addWidget(m_file, 1);
  fileRow->addWidget(m_browse);
  auto* piecesRow = new QHBoxLayout;
  piecesRow->addWidget(new QLabel(QStringLiteral("Pieces:"), this));
  piecesRow->addWidget(m_pieces, 1);
  piecesRow->addWidget(m_count);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(m_start);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  // The preview is painted into the room this spacing leaves at the top.
  layout->addSpacing(kPreviewHeight + 8);
  layout->addLayout(fileRow);
  layout->addLayout(piecesRow);
  layout->addWidget(m_rotation);
  layout->addWidget(m_clock);
  layout->addLayout(buttons);
  setMinimumWidth(kPreviewWidth + 2 * layout->contentsMargins().left());

  connect(m_browse, &QPushButton::clicked, this, [this] { browse(); });
  connect(m_pieces, &QSlider::valueChanged, this, [this] { showGrid(); });
  connect(m_start, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  setAcceptDrops(true);
  m_timer = new QTimer(this);
  m_timer->setTimerType(Qt::PreciseTimer);
  connect(m_timer, &QTimer::timeout, this, [this] { tick(); });
  m_browse->setFocus();
}

// Defined here, where PictureSource is a complete type; the header only declares it, and
// unique_ptr could not delete it there.
NewPuzzleDialog::~NewPuzzleDialog() = default;

// Asked by the source through PictureHost. Before the first file there is no image, so the answer
// is the new puzzle's picture area scaled to the preview's room.
int32_t NewPuzzleDialog::pictureWidth() const {
  return m_picture.isNull() ? previewSize(newPuzzleArea(m_board)).width() : m_picture.width();
}

int32_t NewPuzzleDialog::pictureHeight() const {
  return m_picture.isNull() ? previewSize(newPuzzleArea(m_board)).height() : m_picture.height();
}

QString NewPuzzleDialog::chooserFilter() {
  QStringList patterns;
  for (const char* extension : kExtensions)
    patterns << QStringLiteral("*.") + QLatin1String(extension);
  return QStringLiteral("Pictures and videos (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

// The checks run from cheap to costly, and the source is opened only for something that exists and
// is not a folder. An empty result also promises choose at least one grid for the fitted size,
// which its slider range and nearest grid depend on.
std::string NewPuzzleDialog::refusal(PictureSource& source, const std::string& path, PictureSize board) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  if (!std::filesystem::exists(status)) return "there is no such file";
  if (std::filesystem::is_directory(status)) return "a folder, not a picture or video";
  if (!source.open(path.c_str(), 1)) {
    return source.lastError().empty() ? std::string(kNotCuttable) : source.lastError();
  }
  const PictureSize natural{static_cast<int32_t>(source.naturalWidth()),
                            static_cast<int32_t>(source.naturalHeight())};
  if (natural.width <= 0 || natural.height <= 0) return "the video has no picture";
  const PictureSize fitted = fitPictureSize(newPuzzleArea(board), natural, board);
  if (pieceGrids(fitted, kMaxPuzzlePieces).empty()) return "too narrow to be cut into pieces";
  return {};
}

void NewPuzzleDialog::showRefusal(QWidget* owner, const std::string& path, const std::string& why) {
  QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Vorel! Viduvu"),
                  displayName(path) + QStringLiteral(": ") + QString::fromStdString(why), QMessageBox::Ok,
                  owner);
  // A file's name is shown as it is, even when it looks like markup.
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

bool NewPuzzleDialog::choose(const std::string& path) {
  // The file is tried in a source of its own, so that a refusal leaves the preview as it was.
  auto candidate = std::make_unique<PictureSource>(this, nullptr, nullptr, m_sceneSounds);
  const std::string why = refusal(*candidate, path, m_board);
  if (!why.empty()) {
    // choose may be called before the dialog is shown; the message then belongs to the dialog's
    // parent.
    showRefusal(isVisible() ? this : parentWidget(), path, why);
    return false;
  }
  // Read before the grids are replaced, since grid() looks the slider's value up in the old list.
  // A second file thus starts near the count now selected, the first near the remembered one.
  const int32_t wanted = m_grids.empty() ? m_choices.pieces : grid().count();
  m_source = std::move(candidate);
  m_path = path;
  m_choices.folder = QFile::encodeName(QFileInfo(displayName(path)).absolutePath()).toStdString();
  const PictureSize natural{static_cast<int32_t>(m_source->naturalWidth()),
                            static_cast<int32_t>(m_source->naturalHeight())};
  const PictureSize fitted = fitPictureSize(newPuzzleArea(m_board), natural, m_board);
  m_grids = pieceGrids(fitted, kMaxPuzzlePieces);
  const QSize shown = previewSize(fitted);
  // The new image must be in place before a metafile is opened again below, because pictureWidth
  // and pictureHeight answer from it.
  m_picture = QImage(shown, QImage::Format_RGB16);
  m_picture.fill(Qt::black);
  // A metafile takes its size from the host when it is opened: again, now the size is known.
  if (m_source->kind() == kKindMetafile) m_source->open(path.c_str(), 1);
  m_source->control(kPlayOn, 1);

  const PieceGrid nearest = nearestGrid(m_grids, wanted);
  // Changing the range can move the value and would call showGrid before the nearest grid is
  // selected; it is called once below instead.
  m_pieces->blockSignals(true);
  m_pieces->setRange(0, static_cast<int>(m_grids.size()) - 1);
  for (size_t i = 0; i < m_grids.size(); ++i) {
    if (m_grids[i] == nearest) m_pieces->setValue(static_cast<int>(i));
  }
  m_pieces->blockSignals(false);
  m_pieces->setEnabled(true);
  m_start->setEnabled(true);
  m_file->setText(
      m_file->fontMetrics().elidedText(displayName(path), Qt::ElideMiddle, m_file->maximumWidth()));
  m_file->setToolTip(displayName(path));
  showGrid();
  // Draws the first frame now rather than one timer interval later.
  tick();
  m_timer->start(kPreviewTickMs);
  m_pieces->setFocus();
  return true;
}

void NewPuzzleDialog::browse() {
  const QString picked = chooseFileToOpen(this, QStringLiteral("Choose a picture or video"),
                                          QFile::decodeName(m_choices.folder.c_str()), chooserFilter());
  // An empty name means that nothing was picked, and the earlier choice stays.
  if (!picked.isEmpty()) choose(QFile::encodeName(picked).toStdString());
}

PieceGrid NewPuzzleDialog::grid() const {
  if (m_grids.empty()) return {};
  // The clamp keeps the index inside the list whatever the slider holds.
  const size_t index =
      static_cast<size_t>(std::clamp(m_pieces->value(), 0, static_cast<int>(m_grids.size()) - 1));
  return m_grids[index];
}

// The slider and boxes are not written back to m_choices as they change, so their state is merged
// in here. With no file chosen the remembered piece count is passed on unchanged.
NewPuzzleChoices NewPuzzleDialog::choices() const {
  NewPuzzleChoices out = m_choices;
  if (!m_grids.empty()) out.pieces = grid().count();
  out.rotation = m_rotation->isChecked();
  out.clock = m_clock->isChecked();
  return out;
}

void NewPuzzleDialog::showGrid() {
  const PieceGrid g = grid();
  m_count->setText(QStringLiteral("%1 x %2 = %3 pieces").arg(g.columns).arg(g.rows).arg(g.count()));
  update(previewRect());
}

// The source draws straight into the image's own memory, so size, pitch and depth must describe
// that image exactly. The pitch is taken from the image because its rows are padded to four bytes:
// 225 pixels of 16 bits take 450 bytes, but the next row starts at 452.
void NewPuzzleDialog::tick() {
  if (m_picture.isNull() || !m_source || !m_source->isOpen()) return;
  PixelBuffer target;
  target.pixels = m_picture.bits();
  target.width = m_picture.width();
  target.height = m_picture.height();
  target.pitch = static_cast<int32_t>(m_picture.bytesPerLine());
  target.bitsPerPixel = 16;
  m_source->draw(target);
  update(previewRect());
}

// Centres the picture in the room the layout leaves above the file's row. A 400 x 225 picture
// starts (300 - 225) / 2 = 37 pixels below the top margin.
QRect NewPuzzleDialog::previewRect() const {
  const QSize size = m_picture.isNull() ? QSize(kPreviewWidth, kPreviewHeight) : m_picture.size();
  const int left = (width() - size.width()) / 2;
  const int top = layout() ? layout()->contentsMargins().top() + (kPreviewHeight - size.height()) / 2 : 0;
  return QRect(QPoint(left, top), size);
}

void NewPuzzleDialog::paintEvent(QPaintEvent* event) {
  QDialog::paintEvent(event);
  QPainter painter(this);
  const QRect area = previewRect();
  if (m_picture.isNull()) {
    painter.fillRect(area, QColor(128, 128, 128));
    painter.drawText(area, Qt::AlignCenter, QStringLiteral("Choose a picture or video"));
    return;
  }
  painter.drawImage(area.topLeft(), m_picture);
  // The cut's grid: a dark line under a light one shows on pictures light and dark.
  const PieceGrid g = grid();
  if (g.columns < 1 || g.rows < 1) return;
  for (const QColor& colour : {QColor(0, 0, 0, 140), QColor(255, 255, 255, 200)}) {
    // The dark pass comes first and lies one pixel right of or below the light one, so the light
    // line does not cover it.
    const int shift = colour.red() == 0 ? 1 : 0;
    painter.setPen(QPen(colour, 1));
    for (int c = 1; c < g.columns; ++c) {
      // Multiplying before dividing keeps rounding from adding up: with 7 columns over 300 pixels
      // the sixth line falls at 257, where six steps of 42 would reach only 252.
      const int x = area.left() + c * area.width() / g.columns + shift;
      painter.drawLine(x, area.top(), x, area.bottom());
    }
    for (int r = 1; r < g.rows; ++r) {
      const int y = area.top() + r * area.height() / g.rows + shift;
      painter.drawLine(area.left(), y, area.right(), y);
    }
  }
  painter.setPen(QPen(QColor(0, 0, 0), 1));
  // A one-pixel pen draws a rectangle's right and bottom edges just outside its size, so it is
  // made one smaller to stay on the picture.
  painter.drawRect(area.adjusted(0, 0, -1, -1));
}

void NewPuzzleDialog::dragEnterEvent(QDragEnterEvent* event) {
  // A drag left unaccepted here never reaches dropEvent.
  if (!firstLocalFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void NewPuzzleDialog::dropEvent(QDropEvent* event) {
  const QString file = firstLocalFile(event->mimeData());
  if (file.isEmpty()) return;
  event->acceptProposedAction();
  // Once the drop is done: a refusal's message has a loop of its own.
  const std::string path = QFile::encodeName(file).toStdString();
  // With the dialog as context, the call is dropped if the dialog is destroyed first; the path is
  // copied because this function has returned by then.
  QTimer::singleShot(0, this, [this, path] { choose(path); });
}
