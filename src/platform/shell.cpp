#include "platform/shell.h"

#include <QCursor>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QThread>
#include <QUrl>
#include <QWidget>
#include <chrono>

namespace {

int g_cursor = Shell::kArrowCursor;

Qt::CursorShape shapeOf(int cursorId) {
  switch (cursorId) {
    case Shell::kHourglassCursor:
      return Qt::WaitCursor;
    case Shell::kMoveCursor:
      return Qt::SizeAllCursor;
    default:
      return Qt::ArrowCursor;
  }
}

}  // namespace

void Shell::messageBox(QWidget* owner, const QString& text, const QString& caption) {
  QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, owner);
  box.exec();
}

bool Shell::openWithDefaultAction(const QString& fileOrAddress) {
  if (fileOrAddress.isEmpty()) return false;
  const QUrl address(fileOrAddress, QUrl::StrictMode);
  // A scheme of one letter is a drive, not an address.
  if (address.isValid() && address.scheme().size() > 1) return QDesktopServices::openUrl(address);
  const QFileInfo file(fileOrAddress);
  if (!file.exists()) return false;
  return QDesktopServices::openUrl(QUrl::fromLocalFile(file.absoluteFilePath()));
}

int Shell::setCursor(int cursorId) {
  const int previous = g_cursor;
  g_cursor = cursorId;
  // The arrow is every window's own cursor: no override, so a text field shows its I-beam, and
  // nothing is loaded from the cursor theme before the first hourglass or move.
  if (cursorId == kArrowCursor) {
    while (QGuiApplication::overrideCursor())
      QGuiApplication::restoreOverrideCursor();
    return previous;
  }
  if (QGuiApplication::overrideCursor()) {
    QGuiApplication::changeOverrideCursor(QCursor(shapeOf(cursorId)));
  } else {
    QGuiApplication::setOverrideCursor(QCursor(shapeOf(cursorId)));
  }
  return previous;
}

int Shell::currentCursor() {
  return g_cursor;
}

QPoint Shell::pointerPosition() {
  return QCursor::pos();
}

void Shell::setPointerPosition(QPoint screenPoint) {
  QCursor::setPos(screenPoint);
}

QSize Shell::screenSize() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->size() : QSize(800, 600);
}

Shell::FrameMetrics Shell::frameMetrics(const QWidget* shownWindow) {
  FrameMetrics metrics;
  if (shownWindow && shownWindow->isVisible()) {
    const QRect outer = shownWindow->frameGeometry();
    const QRect inner = shownWindow->geometry();
    const int side = inner.left() - outer.left();
    const int bottom = outer.bottom() - inner.bottom();
    // Without a window manager there is no frame at all; that is measured too.
    metrics.frameWidth = side;
    metrics.frameHeight = bottom;
    metrics.captionHeight = inner.top() - outer.top() - bottom;
    if (metrics.captionHeight < 0) metrics.captionHeight = 0;
  }
  return metrics;
}

uint32_t Shell::tickCount() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

void Shell::sleep(int milliseconds) {
  if (milliseconds > 0) QThread::msleep(static_cast<unsigned long>(milliseconds));
}
