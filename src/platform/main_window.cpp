#include "platform/main_window.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QMoveEvent>
#include <QTimer>
#include <QUrl>
#include <QWindow>

namespace {

constexpr Qt::WindowStates kLargeStates = Qt::WindowMaximized | Qt::WindowFullScreen;
// Long enough for a frame at the maximised size to reach the compositor.
constexpr int kRestoreDelayMs = 100;

}  // namespace

QString firstLocalFile(const QMimeData* data) {
  if (!data || !data->hasUrls()) return {};
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile() && !url.toLocalFile().isEmpty()) return url.toLocalFile();
  }
  return {};
}

MainWindow::MainWindow(WindowSystem& windows) : MessageWidget(nullptr, 0, windows) {
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  QPalette p = palette();
  p.setColor(QPalette::Window, QColor(192, 192, 192));
  setPalette(p);
  setAutoFillBackground(true);
  setFocusPolicy(Qt::StrongFocus);
  // The toolbar strip and the play area take no drops of their own, so a drop on them
  // reaches this window.
  setAcceptDrops(true);
}

void MainWindow::setClientSize(int width, int height) {
  setFixedSize(width, height);
  // On Wayland the title bar is Qt's own, with a maximise box even on a fixed window, and a
  // compositor may grant it: it then demands the maximised size, and a window that cannot take
  // that size loses its connection. So there the window may grow, and goes back to its one
  // size when the compositor hands the window back.
  if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

void MainWindow::changeEvent(QEvent* event) {
  if (event->type() == QEvent::ActivationChange) {
    dispatch(Message{isActiveWindow() ? kMsgSetFocus : kMsgKillFocus, 0, 0});
  }
  // Asked back through the window rather than the widget, which would put its old size back at
  // once while the compositor still holds the window to the maximised size; and only once the
  // window has shown itself at that size, since weston passes over a request that comes before.
  if (event->type() == QEvent::WindowStateChange && (windowState() & kLargeStates)) {
    QTimer::singleShot(kRestoreDelayMs, this, [this] {
      if (QWindow* window = windowHandle(); window && (window->windowStates() & kLargeStates))
        window->setWindowStates(window->windowStates() & ~kLargeStates);
    });
  }
  MessageWidget::changeEvent(event);
}

void MainWindow::moveEvent(QMoveEvent* event) {
  if (isVisible()) dispatch(Message{kMsgMove, 0, packPoint(event->pos().x(), event->pos().y())});
  MessageWidget::moveEvent(event);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (!firstLocalFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void MainWindow::dragMoveEvent(QDragMoveEvent* event) {
  if (!firstLocalFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
  const QString file = firstLocalFile(event->mimeData());
  if (file.isEmpty()) return;
  event->acceptProposedAction();
  // Posted, so that the drag's source hears that the drop is done before the game opens a
  // dialog for the file.
  m_droppedFiles.append(file);
  postMessage(this, Message{kMsgDropFiles, 0, 0});
}

QString MainWindow::takeDroppedFile() {
  return m_droppedFiles.isEmpty() ? QString() : m_droppedFiles.takeFirst();
}
